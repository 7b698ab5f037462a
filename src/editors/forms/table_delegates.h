#pragma once

#include <QStringList>
#include <QStyledItemDelegate>

namespace plexor::editors {

// A list cell: a drop-down of the column's items. A cell holding text that
// is not an item keeps it until the user picks one.
class ListCellDelegate final : public QStyledItemDelegate {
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
class CheckCellDelegate final : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
};

}  // namespace plexor::editors
