/*
 * Orders table rows by one column without moving them. Each cell becomes a key of kind and value,
 * and both `compare_cells` and `sorted_rows` rank cells through `compare_keys`, so the two agree
 * on ascending order. `sorted_rows` sorts a list of row numbers and treats blank cells itself,
 * ahead of the direction.
 */
#include "editors/model/table_sort.h"

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <optional>
#include <string>

#include "common/int_text.h"
#include "editors/model/table_search.h"

namespace plexor::editors {

namespace {

// What a cell sorts by: its kind first, then its number or its folded text.
struct SortKey {
    // The order of the enumerators is the sort order of the kinds.
    enum Kind { Number, Text, Blank } kind = Blank;
    std::int64_t number = 0;
    std::string text;
};

// Looks at the prefix alone; `key_of` asks after the text has parsed as a number.
bool is_hexadecimal(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return false;
    const std::string_view digits = text.substr(first);
    return digits.starts_with('$') || digits.starts_with('x') || digits.starts_with('X') ||
           digits.starts_with("0x") || digits.starts_with("0X");
}

SortKey key_of(std::string_view text) {
    if (is_blank(text))
        return {};
    if (const std::optional<std::int32_t> value = parse_int_text(text)) {
        // "0xFFFFFFFF" parsed to the 32-bit value -1 sorts as 4294967295, while a decimal "-1"
        // stays -1. The 64-bit key has room for both.
        const std::int64_t number =
            is_hexadecimal(text) ? static_cast<std::int64_t>(static_cast<std::uint32_t>(*value))
                                 : static_cast<std::int64_t>(*value);
        return {SortKey::Number, number, {}};
    }
    return {SortKey::Text, 0, folded(text)};
}

int compare_keys(const SortKey& a, const SortKey& b) {
    if (a.kind != b.kind)
        return a.kind < b.kind ? -1 : 1;
    if (a.kind == SortKey::Number)
        return a.number < b.number ? -1 : (a.number > b.number ? 1 : 0);
    return a.text.compare(b.text);
}

}  // namespace

int compare_cells(std::string_view a, std::string_view b) {
    const int order = compare_keys(key_of(a), key_of(b));
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

std::vector<int> sorted_rows(const TableGrid& grid, int column, SortDirection direction) {
    std::vector<int> rows(static_cast<std::size_t>(grid.rows()));
    std::iota(rows.begin(), rows.end(), 1);
    if (column < 0 || column >= grid.columns())
        return rows;
    const int used = grid.used_rows();
    // Each used row's key, read once: a 1500-row table sorts at a click.
    std::vector<SortKey> keys;
    keys.reserve(static_cast<std::size_t>(used));
    for (int row = 1; row <= used; ++row)
        keys.push_back(key_of(grid.cell(row, column)));
    const auto key = [&keys](int row) -> const SortKey& {
        return keys[static_cast<std::size_t>(row - 1)];
    };
    const bool descending = direction == SortDirection::Descending;
    std::stable_sort(rows.begin(), rows.begin() + used, [&](int a, int b) {
        const SortKey& first = key(a);
        const SortKey& second = key(b);
        const bool blank_a = first.kind == SortKey::Blank;
        const bool blank_b = second.kind == SortKey::Blank;
        // Two blank cells compare as equal, which the strict ordering of std::stable_sort
        // requires.
        if (blank_a || blank_b)
            return !blank_a && blank_b;
        const int order = compare_keys(first, second);
        // Turning the test round, not the sorted list, keeps equal cells in row order. Cells "10",
        // blank, "9", "abc" in rows 1 to 4 give 3, 1, 4, 2 ascending and 4, 1, 3, 2 descending.
        return descending ? order > 0 : order < 0;
    });
    return rows;
}

}  // namespace plexor::editors
