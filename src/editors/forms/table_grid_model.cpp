#include "editors/forms/table_grid_model.h"

#include <QColor>

namespace plexor::editors {

namespace {

// Column 0 is the grid's fixed column: drawn like a header.
const QColor kFixedColumnColour(0xf0, 0xf0, 0xf0);

QColor colour_of(Tint tint) {
    return QColor(tint.red, tint.green, tint.blue);
}

bool is_checked(const std::string& text) {
    return ascii_upper(text) == "Y";
}

}  // namespace

TableGridModel::TableGridModel(TableGrid& grid, QObject* parent)
    : QAbstractTableModel(parent), grid_(grid) {}

int TableGridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : grid_.rows();
}

int TableGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : grid_.columns();
}

CellEditor TableGridModel::editor_of(int column) const {
    return grid_.description().columns[static_cast<std::size_t>(column)].editor;
}

QVariant TableGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    const int column = index.column();
    const CellEditor editor = editor_of(column);
    const std::string& text = grid_.cell(grid_row(index), column);
    switch (role) {
        case Qt::DisplayRole:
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
            if (editor == CellEditor::RowNumber)
                return kFixedColumnColour;
            return colour_of(grid_.description().columns[static_cast<std::size_t>(column)].tint);
        case Qt::TextAlignmentRole:
            if (editor == CellEditor::RowNumber)
                return QVariant(Qt::AlignCenter);
            return QVariant(Qt::AlignLeft | Qt::AlignVCenter);
        default:
            return {};
    }
}

bool TableGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || editor_of(index.column()) == CellEditor::RowNumber)
        return false;
    std::string& cell = grid_.cell(grid_row(index), index.column());
    if (role == Qt::EditRole) {
        std::string text = value.toString().toStdString();
        if (!fits_in_cell(text))
            return false;
        cell = std::move(text);
    } else if (role == Qt::CheckStateRole && editor_of(index.column()) == CellEditor::Check) {
        cell.assign(1, value.value<Qt::CheckState>() == Qt::Checked ? 'Y' : 'N');
    } else {
        return false;
    }
    emit dataChanged(index, index);
    return true;
}

Qt::ItemFlags TableGridModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    switch (editor_of(index.column())) {
        case CellEditor::RowNumber:
            return Qt::ItemIsEnabled;
        case CellEditor::Check:
            return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable;
        case CellEditor::Text:
        case CellEditor::List:
            break;
    }
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

QVariant TableGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    const bool column = orientation == Qt::Horizontal && section >= 0 && section < grid_.columns();
    if (column && role == Qt::DisplayRole && section < headers_.size())
        return headers_[section];
    if (column && role == Qt::TextAlignmentRole && editor_of(section) == CellEditor::RowNumber)
        return QVariant(Qt::AlignCenter);
    if (orientation == Qt::Vertical && role == Qt::DisplayRole)
        return section + 1;
    return {};
}

void TableGridModel::set_headers(const QStringList& headers) {
    headers_ = headers;
    emit headerDataChanged(Qt::Horizontal, 0, grid_.columns() - 1);
}

void TableGridModel::rows_changed(int first_row, int last_row) {
    emit dataChanged(index(first_row - 1, 0), index(last_row - 1, grid_.columns() - 1));
}

}  // namespace plexor::editors
