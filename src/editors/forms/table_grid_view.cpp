#include "editors/forms/table_grid_view.h"

#include <QHeaderView>

#include "editors/forms/table_delegates.h"

namespace plexor::editors {

namespace {

constexpr int kRowHeight = 22;

QStringList items_of(const TableColumn& column) {
    QStringList items;
    for (const std::string_view item : column.items)
        items.append(QString::fromUtf8(item.data(), static_cast<qsizetype>(item.size())));
    return items;
}

}  // namespace

TableGridView::TableGridView(TableGridModel& model, QWidget* parent)
    : QTableView(parent), model_(model) {
    setObjectName(QString::fromUtf8("ASG"));
    setModel(&model_);
    // Rows never change height: the view needs no per-row measuring, so a
    // 1500-row table shows as fast as a short one.
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(kRowHeight);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsMovable(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    setWordWrap(false);
    setTabKeyNavigation(true);

    const std::vector<TableColumn>& columns = model_.grid().description().columns;
    for (std::size_t c = 0; c < columns.size(); ++c) {
        const int column = static_cast<int>(c);
        if (columns[c].editor == CellEditor::List)
            setItemDelegateForColumn(column, new ListCellDelegate(items_of(columns[c]), this));
        else if (columns[c].editor == CellEditor::Check)
            setItemDelegateForColumn(column, new CheckCellDelegate(this));
    }
    apply_columns();
}

void TableGridView::commit_edit() {
    if (state() != QAbstractItemView::EditingState)
        return;
    if (QWidget* editor = indexWidget(currentIndex())) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

int TableGridView::current_grid_row() const {
    const QModelIndex current = currentIndex();
    return current.isValid() ? TableGridModel::grid_row(current) : 1;
}

void TableGridView::apply_columns() {
    const TableGrid& grid = model_.grid();
    for (int column = 0; column < grid.columns(); ++column) {
        setColumnWidth(column, grid.width(column));
        setColumnHidden(column, grid.hidden(column));
    }
    // The scroll bars follow the new widths before the first paint.
    updateGeometries();
}

void TableGridView::go_to_start() {
    setCurrentIndex(model_.index(0, 1));
    scrollToTop();
}

}  // namespace plexor::editors
