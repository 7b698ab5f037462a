#pragma once

#include <QStringList>
#include <QStyledItemDelegate>

namespace plexor::editors {

// Any cell of the grid: drawn as usual, and framed in red while its value
// fails its column's check, so that the mark shows on every tint, in every
// language and at every scale.
class GridCellDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

  protected:
    static void paint_mark(QPainter* painter, const QStyleOptionViewItem& option,
                           const QModelIndex& index);
};

// A list cell: a drop-down of the column's items. A cell holding text that
// is not an item keeps it until the user picks one.
class ListCellDelegate final : public GridCellDelegate {
  public:
    ListCellDelegate(QStringList items, QObject* parent);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;

  private:
    QStringList items_;
};

// A check cell: a check box in the middle of the cell, turned by a click or
// the space bar; the cell holds "Y" or "N".
class CheckCellDelegate final : public GridCellDelegate {
  public:
    using GridCellDelegate::GridCellDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
};

}  // namespace plexor::editors
