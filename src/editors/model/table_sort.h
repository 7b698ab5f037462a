#pragma once

#include <string_view>
#include <vector>

#include "editors/model/table_grid.h"

namespace plexor::editors {

enum class SortDirection { Ascending, Descending };

// How two cells of one column compare in a sorted view, ascending: integer
// text by its value (hexadecimal text by its unsigned 32-bit value, as a
// COB-ID with its top bit set reads) before any other text, other text in
// either letter case alike, blank cells after both. Negative, zero or
// positive as `a` comes before, with or after `b`.
int compare_cells(std::string_view a, std::string_view b);

// The grid rows in the order a view sorted by `column` shows them: the used
// rows by their cells of `column` (descending turns the order of the values
// round, blank cells stay last, equal cells keep their row order), then the
// rows after the used ones in row order. The grid is not touched: its rows
// keep their numbers and are written in row order.
std::vector<int> sorted_rows(const TableGrid& grid, int column, SortDirection direction);

}  // namespace plexor::editors
