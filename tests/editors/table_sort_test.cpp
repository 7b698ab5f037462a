// The order of a sorted view: numbers by value, text in either case alike,
// blanks last, the rows after the used ones left where they are.
#include <numeric>

#include "editors/model/sdo_server_table.h"
#include "editors/model/table_sort.h"
#include "table_test_support.h"

namespace plexor::editors::testing {
namespace {

using namespace sdo_server;

TEST(TableSort, CompareCells_NumbersByValueBeforeTextBlanksLast) {
    struct Case {
        const char* a;
        const char* b;
        int order;
    };
    const Case cases[] = {
        {"2", "10", -1},     // numbers, not their digits
        {"0x181", "12", 1},  // hexadecimal by value
        {"$10", "16", 0},
        {"x1F", "0X1e", 1},
        {"0x80000181", "100", 1},  // a COB-ID's top bit: unsigned, not -2147483263
        {"-1", "0", -1},
        {" 7", "8", -1},      // leading blanks are integer text
        {"12", "abc", -1},    // numbers before text
        {"1a", "12", 1},      // not integer text: text
        {"Pump", "pump", 0},  // either case alike
        {"pump", "Valve", -1},
        {"\xC3\x9C"
         "ber",
         "\xC3\xBC"
         "ber",
         0},             // Ü and ü
        {"", "abc", 1},  // blank after text
        {"", "0", 1},    // and after numbers
        {" ", "", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(compare_cells(c.a, c.b), c.order) << '"' << c.a << "\" vs \"" << c.b << '"';
        EXPECT_EQ(compare_cells(c.b, c.a), -c.order) << '"' << c.b << "\" vs \"" << c.a << '"';
    }
}

TEST(TableSort, SortedRows_UsedRowsSortedTailInRowOrderGridUntouched) {
    TableGrid grid(sdo_server_table());
    grid.reset();
    fill(grid, {
                   {"0x20", "", "", "", "", "", "", "valve"},
                   {"3", "", "", "", "", "", "", ""},
                   {"12", "", "", "", "", "", "", "Pump"},
                   {"3", "", "", "", "", "", "", "pump"},
                   {"motor", "", "", "", "", "", "", "Alarm"},
                   {"", "", "", "", "", "", "", ""},
                   {"1", "", "", "", "", "", "", "left below a blank row"},
               });
    const int last = grid.rows();
    const auto first_rows = [&](int column, SortDirection direction) {
        const std::vector<int> rows = sorted_rows(grid, column, direction);
        EXPECT_EQ(static_cast<int>(rows.size()), last);
        // The tail, from the first blank row, in row order.
        std::vector<int> tail(static_cast<std::size_t>(last - 5));
        std::iota(tail.begin(), tail.end(), 6);
        EXPECT_TRUE(std::equal(tail.begin(), tail.end(), rows.begin() + 5));
        return std::vector<int>(rows.begin(), rows.begin() + 5);
    };

    struct Case {
        int column;
        SortDirection direction;
        std::vector<int> rows;
    };
    const Case cases[] = {
        // Equal values keep their row order in both directions.
        {Address, SortDirection::Ascending, {2, 4, 3, 1, 5}},
        {Address, SortDirection::Descending, {5, 1, 3, 2, 4}},
        // The blank Mnemonic of row 2 stays last either way.
        {Mnemonic, SortDirection::Ascending, {5, 3, 4, 1, 2}},
        {Mnemonic, SortDirection::Descending, {1, 3, 4, 5, 2}},
        // A column of blanks, and the row numbers: row order.
        {Index, SortDirection::Descending, {1, 2, 3, 4, 5}},
        {N, SortDirection::Ascending, {1, 2, 3, 4, 5}},
        {N, SortDirection::Descending, {5, 4, 3, 2, 1}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(first_rows(c.column, c.direction), c.rows)
            << "column " << c.column
            << (c.direction == SortDirection::Ascending ? " ascending" : " descending");
    }
    EXPECT_EQ(grid.cell(1, Address), "0x20");
    EXPECT_EQ(grid.cell(5, N), "5");
}

}  // namespace
}  // namespace plexor::editors::testing
