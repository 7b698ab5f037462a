/*
 * Keeps a table's cells in one flat array, row after row, and moves whole rows within it. Column 0
 * holds the row's number and stays put when rows move, while the other cells and the origin travel
 * together. A blank key cell in column 1 ends the used rows, and the search for data left below
 * builds on that.
 */
#include "editors/model/table_grid.h"

#include <algorithm>
#include <utility>

#include "documents/device_type.h"

namespace plexor::editors {

// Members are initialized in the order the class declares them, so rows_ and columns_ must stay
// declared before the vectors sized from them.
TableGrid::TableGrid(const TableDescription& description)
    : description_(&description),
      rows_(description.rows),
      columns_(description.column_count()),
      cells_(static_cast<std::size_t>(rows_) * static_cast<std::size_t>(columns_)),
      origins_(static_cast<std::size_t>(rows_), 0),
      hidden_(static_cast<std::size_t>(columns_), 0) {
    widths_.reserve(static_cast<std::size_t>(columns_));
    for (const TableColumn& column : description.columns)
        widths_.push_back(column.width);
    reset();
}

// With 8 columns, row 3 begins at cell (3 - 1) * 8 = 16.
std::span<const std::string> TableGrid::row_cells(int row) const {
    return {cells_.data() + index(row, 0), static_cast<std::size_t>(columns_)};
}

std::span<std::string> TableGrid::row_cells(int row) {
    return {cells_.data() + index(row, 0), static_cast<std::size_t>(columns_)};
}

void TableGrid::set_hidden(int column, bool hidden) {
    hidden_[static_cast<std::size_t>(column)] = hidden ? 1 : 0;
}

void TableGrid::set_width(int column, int width) {
    widths_[static_cast<std::size_t>(column)] = width;
}

// Hidden flags and widths are left as they are; only cells and origins start afresh.
void TableGrid::reset() {
    for (int row = 1; row <= rows_; ++row) {
        std::span<std::string> cells = row_cells(row);
        cells[0] = std::to_string(row);
        for (std::size_t column = 1; column < cells.size(); ++column)
            cells[column].clear();
    }
    std::fill(origins_.begin(), origins_.end(), 0);
}

void TableGrid::apply_device_type(std::int32_t device_type) {
    if (!description_->device_type_columns)
        return;
    const DeviceTypeColumns& rule = *description_->device_type_columns;
    // Each listed column is set for either outcome, so applying another device type later also
    // reverses what the former one hid.
    const bool type_1 = device_type_of(device_type) == DeviceType::DipSwitch;
    for (const int column : rule.only_for_type_1)
        set_hidden(column, !type_1);
    for (const int column : rule.hidden_for_type_1)
        set_hidden(column, type_1);
    set_width(rule.sized_column, type_1 ? rule.width_type_1 : rule.width_other);
}

// With keys in rows 1, 2 and 4 the result is 2: row 4 does not count, because row 3 ends the run.
int TableGrid::used_rows() const {
    for (int row = 1; row <= rows_; ++row) {
        if (is_blank(cell(row, 1)))
            return row - 1;
    }
    return rows_;
}

// The limit is in bytes, so a character that takes several bytes uses up more of it.
bool fits_in_cell(std::string_view text) {
    return text.size() <= documents::kMostCellBytes;
}

Message too_long_for_cell(const TableDescription& table, int row, const language::LangTable& lang) {
    const int slot = table.too_long_slot();
    return error_message(slot, lang.text(slot) + std::to_string(row));
}

int TableGrid::blank_row_above_data() const {
    // When all rows are used this is R + 1, the loop does not run and the result is 0.
    const int blank = used_rows() + 1;
    for (int row = blank; row <= rows_; ++row) {
        for (int column = 1; column < columns_; ++column) {
            const std::string& text = cell(row, column);
            const bool check =
                description_->columns[static_cast<std::size_t>(column)].editor == CellEditor::Check;
            // A check cell counts as data only when ticked, so an "N" in an otherwise empty row
            // does not block OK. The row returned is the blank one, not the one where data was
            // found: keys in rows 1, 2 and 4 give 3.
            if (check ? ascii_upper(text) == "Y" : !is_blank(text))
                return blank;
        }
    }
    return 0;
}

// Deleting row 2 of a, b, c, d leaves a, c, d and an empty row. For row R itself the loop does not
// run and the row is just emptied.
void Grid_Delete_Row(int row, TableGrid& grid) {
    // Swapping carries the deleted cells down to row R, which is then emptied.
    for (int r = row; r < grid.rows(); ++r) {
        std::span<std::string> upper = grid.row_cells(r);
        std::span<std::string> lower = grid.row_cells(r + 1);
        // Starting at the second cell keeps the row numbers in place.
        std::swap_ranges(upper.begin() + 1, upper.end(), lower.begin() + 1);
        grid.set_origin(r, grid.origin(r + 1));
    }
    std::span<std::string> last = grid.row_cells(grid.rows());
    std::for_each(last.begin() + 1, last.end(), [](std::string& text) { text.clear(); });
    grid.set_origin(grid.rows(), 0);
}

// Works from the bottom up so that no row is overwritten before it has moved: inserting at row 2
// of a, b, c, d gives a, an empty row, b, c. Row d is lost, so a caller that wants to undo this
// must save row R first.
void Grid_Insert_Row(int row, TableGrid& grid) {
    // Swapping carries row R's cells up to `row`, which is then emptied.
    for (int r = grid.rows() - 1; r >= row; --r) {
        std::span<std::string> upper = grid.row_cells(r);
        std::span<std::string> lower = grid.row_cells(r + 1);
        std::swap_ranges(upper.begin() + 1, upper.end(), lower.begin() + 1);
        grid.set_origin(r + 1, grid.origin(r));
    }
    std::span<std::string> opened = grid.row_cells(row);
    std::for_each(opened.begin() + 1, opened.end(), [](std::string& text) { text.clear(); });
    // Origin 0 marks the new row as not loaded, so it does not pass for the row that stood here.
    grid.set_origin(row, 0);
}

}  // namespace plexor::editors
