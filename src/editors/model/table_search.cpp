/*
 * Finds text in a table grid in either letter case. `find_cell` folds the sought text once and
 * numbers all cells in one run, row after row as shown, so that a search in either direction is a
 * walk over those numbers modulo their count. Each searched cell is folded by the same rules.
 */
#include "editors/model/table_search.h"

#include <algorithm>
#include <string>

namespace plexor::editors {

// À to Þ are two bytes in UTF-8, C3 80 to C3 9E, whose small forms are 0x20
// higher (bar the multiplication sign, C3 97).
std::string folded(std::string_view text) {
    std::string out(text);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const auto byte = static_cast<unsigned char>(out[i]);
        if (byte >= 'A' && byte <= 'Z') {
            out[i] = static_cast<char>(byte + 0x20);
        } else if (byte == 0xC3 && i + 1 < out.size()) {
            const auto next = static_cast<unsigned char>(out[i + 1]);
            // É, C3 89, becomes C3 A9; ß, C3 9F, lies past the range and stays.
            if (next >= 0x80 && next <= 0x9E && next != 0x97)
                out[i + 1] = static_cast<char>(next + 0x20);
            ++i;
        }
    }
    return out;
}

std::optional<CellPlace> find_cell(const TableGrid& grid, std::string_view text, CellPlace from,
                                   bool forward, std::span<const int> rows) {
    const int columns = grid.columns();
    const long cells = static_cast<long>(grid.rows()) * columns;
    if (text.empty() || cells == 0)
        return std::nullopt;
    const std::string sought = folded(text);
    const bool shown_order = rows.size() == static_cast<std::size_t>(grid.rows());
    const int from_row = std::clamp(from.row, 1, grid.rows());
    // The place of `from` among the rows as shown, 1 for the top one.
    int from_place = from_row;
    if (shown_order)
        from_place =
            static_cast<int>(std::find(rows.begin(), rows.end(), from_row) - rows.begin()) + 1;
    const int from_column = std::clamp(from.column, 0, columns - 1);
    const long start = static_cast<long>(from_place - 1) * columns + from_column;
    // Adding `cells - 1` modulo `cells` goes back by one without a negative remainder. With 3 rows
    // of 4 columns and `from` at row 2, column 1, `start` is 5: forward meets 6 first, backward (5
    // + 11) % 12 = 4.
    const long step = forward ? 1 : cells - 1;
    for (long n = 1; n <= cells; ++n) {
        const long at = (start + n * step) % cells;
        const int place = static_cast<int>(at / columns);
        const int row = shown_order ? rows[static_cast<std::size_t>(place)] : place + 1;
        const int column = static_cast<int>(at % columns);
        if (column == 0 || grid.hidden(column))
            continue;
        const std::string& cell = grid.cell(row, column);
        // Folding keeps the byte length, so a shorter cell cannot match and needs no folded copy.
        if (cell.size() >= sought.size() && folded(cell).find(sought) != std::string::npos)
            return CellPlace{row, column};
    }
    return std::nullopt;
}

}  // namespace plexor::editors
