/*
 * Draws the grid's cells and turns user input into model edits through Qt's delegate interface.
 * Painting puts the cell's content down first and the red frame last, when the model answers true
 * for kFailingRole. A list cell is edited in a combo box that is filled from the model and written
 * back as soon as an item is picked. A check cell is turned without an editor: editorEvent writes
 * the opposite state straight to the model. Its painting and its hit test share box_rect, so the
 * box drawn is the box that reacts.
 */
#include "editors/forms/table_delegates.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "editors/forms/table_grid_model.h"

namespace plexor::editors {

void GridCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    QStyledItemDelegate::paint(painter, option, index);
    paint_mark(painter, option, index);
}

// Must run after the cell's content, whose background would otherwise cover the frame.
void GridCellDelegate::paint_mark(QPainter* painter, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) {
    if (!index.data(TableGridModel::kFailingRole).toBool())
        return;
    // The view uses one painter for many cells, so the pen and brush set here must not leak into
    // the next.
    painter->save();
    // Two device-independent pixels inside the cell: never lost to rounding
    // at a fractional scale, never drawn over the neighbouring cells.
    QPen pen(QColor(0xd0, 0x00, 0x00));
    pen.setWidthF(2.0);
    pen.setJoinStyle(Qt::MiterJoin);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    // A pen is centred on its path: inset by 1, a 2 wide line on a cell 100 wide covers 0 to 2 and
    // 98 to 100.
    painter->drawRect(QRectF(option.rect).adjusted(1.0, 1.0, -1.0, -1.0));
    painter->restore();
}

ListCellDelegate::ListCellDelegate(QStringList items, QObject* parent)
    : GridCellDelegate(parent), items_(std::move(items)) {}

QWidget* ListCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                        const QModelIndex&) const {
    auto* combo = new QComboBox(parent);
    combo->addItems(items_);
    // Picking an item is the whole edit.
    auto* self = const_cast<ListCellDelegate*>(this);
    // The signal comes only from the user's choice, so setEditorData's setCurrentIndex commits
    // nothing. Commit goes before close, while the combo still holds the value to be read.
    connect(combo, &QComboBox::activated, self, [self, combo] {
        emit self->commitData(combo);
        emit self->closeEditor(combo);
    });
    return combo;
}

void ListCellDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    auto* combo = static_cast<QComboBox*>(editor);
    // Text that is not an item gives -1, which leaves the combo without a selection; setModelData
    // relies on that to write nothing.
    combo->setCurrentIndex(items_.indexOf(index.data(Qt::EditRole).toString()));
}

void ListCellDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                    const QModelIndex& index) const {
    const auto* combo = static_cast<QComboBox*>(editor);
    // No item chosen: the cell keeps what it held, an unknown text included.
    if (combo->currentIndex() >= 0)
        model->setData(index, combo->currentText(), Qt::EditRole);
}

namespace {

QStyle* style_of(const QStyleOptionViewItem& option) {
    return option.widget ? option.widget->style() : QApplication::style();
}

// Where the box stands: the style's indicator size, centred in the cell.
QRect box_rect(const QStyleOptionViewItem& option) {
    QStyleOptionViewItem box(option);
    box.features |= QStyleOptionViewItem::HasCheckIndicator;
    // Only the size is taken from the style. A 14 by 14 indicator in a cell 100 by 20 lands 43
    // from the left and 3 from the top.
    const QRect indicator = style_of(option)->subElementRect(QStyle::SE_ItemViewItemCheckIndicator,
                                                             &box, option.widget);
    return QStyle::alignedRect(option.direction, Qt::AlignCenter, indicator.size(), option.rect);
}

}  // namespace

void CheckCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
    QStyleOptionViewItem cell(option);
    initStyleOption(&cell, index);
    const QWidget* widget = option.widget;
    QStyle* style = style_of(option);
    const Qt::CheckState state = cell.checkState;
    // The background and selection as for any cell, the box drawn centred.
    cell.features &= ~QStyleOptionViewItem::HasCheckIndicator;
    style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);

    QStyleOptionViewItem box(cell);
    box.features |= QStyleOptionViewItem::HasCheckIndicator;
    box.rect = box_rect(option);
    box.state &= ~QStyle::State_HasFocus;
    // The style reads on or off from these flags; a partially checked state is drawn as off.
    box.state |= state == Qt::Checked ? QStyle::State_On : QStyle::State_Off;
    style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &box, painter, widget);
    paint_mark(painter, option, index);
}

bool CheckCellDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                    const QStyleOptionViewItem& option, const QModelIndex& index) {
    // Returning false leaves the event to the view's ordinary handling.
    if (!(index.flags() & Qt::ItemIsUserCheckable))
        return false;
    switch (event->type()) {
        case QEvent::MouseButtonRelease: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() != Qt::LeftButton ||
                !box_rect(option).contains(mouse->position().toPoint()))
                return false;
            break;
        }
        case QEvent::MouseButtonDblClick:
            // Each click of a double click turns the box; the double click
            // itself must not start an editor.
            return true;
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key != Qt::Key_Space && key != Qt::Key_Select)
                return false;
            break;
        }
        default:
            return false;
    }
    const bool checked = index.data(Qt::CheckStateRole).value<Qt::CheckState>() == Qt::Checked;
    // Anything but Checked becomes Checked. The result is the model's, so a refused write reports
    // the event as not handled.
    return model->setData(index, checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
}

}  // namespace plexor::editors
