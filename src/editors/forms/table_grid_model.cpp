/*
 * Adapts the core table grid to Qt's model interface, translating between model rows, which count
 * from 0 in the order shown, and grid rows, which count from 1 in the order kept. Reads go
 * straight to the grid; an edit goes through the table editor, which may refuse it with a message,
 * and an accepted one is announced by rows_changed. Sorting only rebuilds the two row maps that
 * grid_row and index_of read, so both maps must change together.
 */
#include "editors/forms/table_grid_model.h"

#include <QColor>
#include <QTimer>

#include "editors/model/table_sort.h"

namespace plexor::editors {

namespace {

// Column 0 is the grid's fixed column: drawn like a header.
const QColor kFixedColumnColour(0xf0, 0xf0, 0xf0);
// A failing cell: a light red no column is tinted with, under the red frame
// the view draws around it.
const QColor kFailingColour(0xff, 0xd0, 0xd0);

QColor colour_of(Tint tint) {
    return QColor(tint.red, tint.green, tint.blue);
}

// Either case of the letter counts as checked; a cell holding anything else, such as N, shows an
// empty box.
bool is_checked(const std::string& text) {
    return ascii_upper(text) == "Y";
}

}  // namespace

TableGridModel::TableGridModel(TableEditor& editor, MessageSink& messages, QObject* parent)
    : QAbstractTableModel(parent), editor_(editor), messages_(messages) {}

// A valid parent is a cell, and the cells of a table have no children, so the count is 0 there;
// columnCount does the same.
int TableGridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : grid().rows();
}

int TableGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : grid().columns();
}

CellEditor TableGridModel::editor_of(int column) const {
    return grid().description().columns[static_cast<std::size_t>(column)].editor;
}

// The first failure found for the column wins if a cell has several. Callers here use the pointer
// within the same call and do not keep it.
const RowFailure* TableGridModel::failure_at(int row, int column) const {
    for (const RowFailure& failure : editor_.failures_of(row)) {
        if (failure.column == column)
            return &failure;
    }
    return nullptr;
}

bool TableGridModel::failing(int row, int column) const {
    return failure_at(row, column) != nullptr;
}

QVariant TableGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    const int column = index.column();
    // Translated once here; the grid and the failure lookups below take grid rows, not model rows.
    const int row = grid_row(index);
    const CellEditor editor = editor_of(column);
    const std::string& text = grid().cell(row, column);
    switch (role) {
        case Qt::DisplayRole:
            // A check column shows its box alone: the letter behind it is still given for EditRole
            // but not drawn as text.
            if (editor == CellEditor::Check)
                return {};
            return QString::fromStdString(text);
        case Qt::EditRole:
            return QString::fromStdString(text);
        case Qt::CheckStateRole:
            if (editor != CellEditor::Check)
                return {};
            return is_checked(text) ? Qt::Checked : Qt::Unchecked;
        case Qt::BackgroundRole:
            // The order decides the colour: the fixed column keeps its grey even in a failing row,
            // and a failing cell hides its column's tint.
            if (editor == CellEditor::RowNumber)
                return kFixedColumnColour;
            if (failing(row, column))
                return kFailingColour;
            return colour_of(grid().description().columns[static_cast<std::size_t>(column)].tint);
        case Qt::ToolTipRole:
            if (const RowFailure* failure = failure_at(row, column))
                return QString::fromStdString(failure->message.text);
            return {};
        case kFailingRole:
            return failing(row, column);
        case Qt::TextAlignmentRole:
            if (editor == CellEditor::RowNumber)
                return QVariant(Qt::AlignCenter);
            return QVariant(Qt::AlignLeft | Qt::AlignVCenter);
        default:
            return {};
    }
}

bool TableGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    // The row number is derived from the row's place and is not the user's to write, so it is
    // turned down before the editor is asked.
    if (!index.isValid() || editor_of(index.column()) == CellEditor::RowNumber)
        return false;
    const int row = grid_row(index);
    std::string text;
    if (role == Qt::EditRole) {
        text = value.toString().toStdString();
    } else if (role == Qt::CheckStateRole && editor_of(index.column()) == CellEditor::Check) {
        // Any state other than Checked is written as N, so a click leaves one of two letters in
        // the cell, whatever it held before.
        text.push_back(value.value<Qt::CheckState>() == Qt::Checked ? 'Y' : 'N');
    } else {
        return false;
    }
    if (std::optional<Message> refused = editor_.set_cell(row, index.column(), text)) {
        // Shown once the edit has ended: a box while the cell editor is still
        // closing would take its focus from under it.
        QTimer::singleShot(0, this,
                           [this, message = std::move(*refused)] { messages_.show(message); });
        return false;
    }
    rows_changed(row, row);
    return true;
}

Qt::ItemFlags TableGridModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    switch (editor_of(index.column())) {
        case CellEditor::RowNumber:
            // Enabled but neither selectable nor editable, so the row number stays out of a
            // selection.
            return Qt::ItemIsEnabled;
        case CellEditor::Check:
            // Without the editable flag no text editor opens on a check cell; it changes through
            // CheckStateRole in setData.
            return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable;
        case CellEditor::Text:
        case CellEditor::List:
            break;
    }
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

QVariant TableGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Checked first because editor_of indexes the column list unchecked. The heads and hints are
    // tested against their own lengths too, since either list may be shorter than the grid is
    // wide.
    const bool column = orientation == Qt::Horizontal && section >= 0 && section < grid().columns();
    if (column && role == Qt::DisplayRole && section < headers_.size())
        return headers_[section];
    if (column && role == Qt::ToolTipRole && section < hints_.size() && !hints_[section].isEmpty())
        return hints_[section];
    if (column && role == Qt::TextAlignmentRole && editor_of(section) == CellEditor::RowNumber)
        return QVariant(Qt::AlignCenter);
    // A first click on a heading sorts ascending.
    if (column && role == Qt::InitialSortOrderRole)
        return QVariant::fromValue(Qt::AscendingOrder);
    if (orientation == Qt::Vertical && role == Qt::DisplayRole)
        return section + 1;
    return {};
}

void TableGridModel::set_headers(const QStringList& headers, const QStringList& hints) {
    headers_ = headers;
    hints_ = hints;
    emit headerDataChanged(Qt::Horizontal, 0, grid().columns() - 1);
}

// An empty order_ stands for row order, so model row 4 is grid row 5 without a map.
int TableGridModel::grid_row(int model_row) const {
    return order_.empty() ? model_row + 1 : order_[static_cast<std::size_t>(model_row)];
}

// The inverse of grid_row; grid_row must lie between 1 and the row count, as the map is read
// without a check.
QModelIndex TableGridModel::index_of(int grid_row, int column) const {
    const int model_row = model_row_of_.empty()
                              ? grid_row - 1
                              : model_row_of_[static_cast<std::size_t>(grid_row - 1)];
    return index(model_row, column);
}

void TableGridModel::sort(int column, Qt::SortOrder order) {
    // Row order asked for while already in row order: no layout signals, so the views do no work.
    if (column < 0 && order_.empty())
        return;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Read after the signal above, because views may create persistent indexes in answer to it.
    // Their grid rows are noted while the old maps still hold.
    const QModelIndexList before = persistentIndexList();
    std::vector<int> rows_before;
    rows_before.reserve(static_cast<std::size_t>(before.size()));
    for (const QModelIndex& index : before)
        rows_before.push_back(grid_row(index));
    if (column < 0) {
        order_.clear();
        model_row_of_.clear();
    } else {
        order_ = sorted_rows(
            grid(), column,
            order == Qt::AscendingOrder ? SortDirection::Ascending : SortDirection::Descending);
        // Inverts order_, which must hold each grid row exactly once. With order_ {3, 1, 2} the
        // map becomes {1, 2, 0}: grid row 1 is shown at model row 1, grid row 3 at model row 0.
        model_row_of_.assign(order_.size(), 0);
        for (std::size_t model_row = 0; model_row < order_.size(); ++model_row)
            model_row_of_[static_cast<std::size_t>(order_[model_row] - 1)] =
                static_cast<int>(model_row);
    }
    // Each saved grid row is looked up in the new maps. The list must stay parallel to before, as
    // Qt pairs the two by position.
    QModelIndexList after;
    after.reserve(before.size());
    for (qsizetype i = 0; i < before.size(); ++i)
        after.append(index_of(rows_before[static_cast<std::size_t>(i)], before[i].column()));
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void TableGridModel::rows_changed(int first_row, int last_row) {
    const int last_column = grid().columns() - 1;
    if (sorted()) {
        // The grid rows are spread over the view: every row is told.
        first_row = 1;
        last_row = rowCount();
    }
    // In row order a grid row is its model row plus 1, hence the subtraction; rows 5 to 7 become
    // model rows 4 to 6.
    emit dataChanged(index(first_row - 1, 0), index(last_row - 1, last_column));
    // Names only the roles that failures affect, so a view need not treat the text as changed.
    // Column 0 is left out, its background being fixed.
    emit dataChanged(index(0, 1), index(rowCount() - 1, last_column),
                     {Qt::BackgroundRole, Qt::ToolTipRole, kFailingRole});
}

}  // namespace plexor::editors
