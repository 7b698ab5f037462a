#pragma once

#include <optional>
#include <string_view>

#include "editors/model/table_editor.h"
#include "editors/model/table_grid.h"

namespace plexor::editors {

// The next cell after `from` (or, with `forward` false, the one before it)
// whose text contains `text`, letters of either case alike. Cells are taken
// row by row, left to right, over every row of the grid, and the search wraps
// at either end, so `from` itself is met last. The row numbers and the hidden
// columns are not searched. Nothing for an empty `text` or when no cell holds
// it.
std::optional<CellPlace> find_cell(const TableGrid& grid, std::string_view text, CellPlace from,
                                   bool forward);

}  // namespace plexor::editors
