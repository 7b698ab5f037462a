#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "common/message.h"
#include "editors/model/table_grid.h"

namespace plexor::editors {

// Rows of cells as spreadsheets exchange them: cells joined by tabs, each
// row ended by a newline. `columns` lists the grid columns of the range, in
// order (the view leaves out the hidden ones).
std::string copied_text(const TableGrid& grid, int first_row, int last_row,
                        std::span<const int> columns);

// The number of lines a paste of `text` fills (a final line break starts
// none).
int pasted_lines(std::string_view text);

// The text holds more than one cell: a tab, or a line break before its last
// line. Such text is pasted as a range even into an open cell editor.
bool holds_range(std::string_view text);

// What a paste did: the rectangle it filled and what did not fit.
struct PasteResult {
    int rows = 0;
    int columns = 0;
    int rows_left_out = 0;       // lines past row R
    int columns_left_out = 0;    // cells past the last column, in the widest line
    int first_row_too_long = 0;  // the first row with a cell not taken, too long for one; 0: none
};

// Pastes tab-separated lines from `first_row` down, the cells of each line
// into `columns` in order (the editable columns from the current one
// rightward). Lines past row R and cells past the last column are left out;
// so is a cell's text too long for a cell (the cell keeps what it held).
// A line break ends a line whether it is "\n" or "\r\n"; a final line break
// does not start another line.
PasteResult paste_text(TableGrid& grid, int first_row, std::span<const int> columns,
                       std::string_view text);

// The notice of a paste that did not fit whole, in plain words ("3 of the 8
// pasted rows did not fit below row 1500 and were not pasted"); a warning,
// since the rest was pasted. Nothing when it all fitted.
std::optional<Message> paste_left_out(const PasteResult& result, const TableGrid& grid,
                                      const language::LangTable& lang);
// The notice for text of the paste that was too long for a cell.
std::optional<Message> paste_too_long(const PasteResult& result, const TableDescription& table,
                                      const language::LangTable& lang);

// `text` with %1, %2, ... replaced by `values` in order, so that a
// translation can put each value where its language wants it.
std::string with_values(std::string_view text, std::span<const std::string> values);

}  // namespace plexor::editors
