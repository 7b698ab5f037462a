#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "editors/model/table_editor.h"
#include "editors/model/table_grid.h"

namespace plexor::editors {

// `text` in lower case for ASCII and for the Latin-1 letters À to Þ, which
// covers the letters the shipped languages and typical device names use:
// how the tables find and sort text in either letter case alike.
std::string folded(std::string_view text);

// The next cell after `from` (or, with `forward` false, the one before it)
// whose text contains `text`, letters of either case alike. Cells are taken
// row by row, left to right, over every row of the grid, and the search wraps
// at either end, so `from` itself is met last. `rows` is the order the rows
// are shown in (every grid row once, as a sorted view has them); empty for
// row order. The row numbers and the hidden columns are not searched. Nothing
// for an empty `text` or when no cell holds it.
std::optional<CellPlace> find_cell(const TableGrid& grid, std::string_view text, CellPlace from,
                                   bool forward, std::span<const int> rows = {});

}  // namespace plexor::editors
