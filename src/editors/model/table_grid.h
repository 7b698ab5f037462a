#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/message.h"

#include "editors/model/table_description.h"

namespace plexor::editors {

// The fixed-size grid of one table: rows 1 to R of text cells, column 0
// holding the row number, plus each column's hidden flag and width. A hidden
// column keeps its cells: they load, move with their row and save like any
// other.
class TableGrid {
  public:
    explicit TableGrid(const TableDescription& description);

    const TableDescription& description() const { return *description_; }
    int rows() const { return rows_; }
    int columns() const { return columns_; }

    // Row 1 to R, column 0 to C - 1.
    const std::string& cell(int row, int column) const { return cells_[index(row, column)]; }
    std::string& cell(int row, int column) { return cells_[index(row, column)]; }
    // Every cell of a row, column 0 first.
    std::span<const std::string> row_cells(int row) const;
    std::span<std::string> row_cells(int row);

    bool hidden(int column) const { return hidden_[static_cast<std::size_t>(column)] != 0; }
    void set_hidden(int column, bool hidden);
    int width(int column) const { return widths_[static_cast<std::size_t>(column)]; }
    void set_width(int column, int width);

    // Column 0 gets the row numbers, every other cell (hidden ones too) is
    // emptied.
    void reset();
    // Shows, hides and sizes the columns that depend on the device type.
    void apply_device_type(std::int32_t device_type);

    // The rows from 1 up to, not including, the first row whose key cell
    // (column 1) is blank; R when there is none.
    int used_rows() const;
    // The first row after the used ones when a row from there down still
    // holds data (any cell not blank, a check cell ticked): OK would drop
    // that data, so it refuses this row. 0 when nothing follows the used rows.
    int blank_row_above_data() const;

    // The 1-based row of the loaded document a row's frame was read from, 0
    // for a row that was not loaded (opened by Insert Row, or empty on
    // loading). It moves with the row's cells, so that what another document
    // ties to a row by its position (the frame definitions) can follow the
    // row when it moves. Whatever restores a row's cells (an undo) restores
    // its origin with them.
    int origin(int row) const { return origins_[static_cast<std::size_t>(row - 1)]; }
    void set_origin(int row, int origin) { origins_[static_cast<std::size_t>(row - 1)] = origin; }

  private:
    std::size_t index(int row, int column) const {
        return static_cast<std::size_t>(row - 1) * static_cast<std::size_t>(columns_) +
               static_cast<std::size_t>(column);
    }

    const TableDescription* description_;
    int rows_;
    int columns_;
    std::vector<std::string> cells_;
    std::vector<int> origins_;
    std::vector<char> hidden_;
    std::vector<int> widths_;
};

// Whether `text` fits into a cell: no longer than the readers take back
// (documents::kMostCellBytes), so that what OK writes can be opened again,
// and the grid stays quick to draw.
bool fits_in_cell(std::string_view text);
// The message for text too long for a cell, first met in `row`.
Message too_long_for_cell(const TableDescription& table, int row, const language::LangTable& lang);

// Removes `row`: every row below moves up one (all columns but the row
// number, hidden ones included, and the origin) and row R is emptied.
void Grid_Delete_Row(int row, TableGrid& grid);
// Opens an empty row at `row` (origin 0): it and every row below move down
// one, and what row R held is lost.
void Grid_Insert_Row(int row, TableGrid& grid);

}  // namespace plexor::editors
