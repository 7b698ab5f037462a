// Finding the cells that hold a text: row by row, either way, wrapping.
#include "editors/model/sdo_server_table.h"
#include "editors/model/table_search.h"
#include "table_test_support.h"

namespace plexor::editors::testing {
namespace {

using namespace sdo_server;

TEST(TableSearch, FindCell_NextOrPreviousMatchFromAPlace) {
    TableGrid grid(sdo_server_table());
    grid.reset();
    fill(grid, {
                   {"10", "", "", "", "", "", "", "Motor speed"},
                   {"11", "", "", "", "", "", "", "motor torque"},
                   {"12", "", "", "", "0x2000", "", "", "\xC3\x9C" "bertemperatur"},
               });
    grid.set_hidden(Index, true);
    const int last = grid.rows();

    struct Case {
        const char* text;
        CellPlace from;
        bool forward;
        std::optional<CellPlace> found;
    };
    const Case cases[] = {
        {"motor", {1, Address}, true, CellPlace{1, Mnemonic}},
        {"motor", {1, Mnemonic}, true, CellPlace{2, Mnemonic}},
        {"MOTOR", {2, Mnemonic}, true, CellPlace{1, Mnemonic}},    // wraps past the last row
        {"motor", {1, Mnemonic}, false, CellPlace{2, Mnemonic}},   // wraps before row 1
        {"Motor", {2, Mnemonic}, false, CellPlace{1, Mnemonic}},
        {"torque", {2, Mnemonic}, true, CellPlace{2, Mnemonic}},   // the only match is met last
        {"1", {1, Address}, true, CellPlace{2, Address}},          // row numbers not searched
        {"10", {last, Mnemonic}, true, CellPlace{1, Address}},
        {"\xC3\xBC" "ber", {1, Address}, true, CellPlace{3, Mnemonic}},  // ü finds Ü
        {"0x2000", {1, Address}, true, std::nullopt},              // hidden column
        {"absent", {1, Address}, true, std::nullopt},
        {"", {1, Address}, true, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(find_cell(grid, c.text, c.from, c.forward), c.found)
            << c.text << " from " << c.from.row << "," << c.from.column << " "
            << (c.forward ? "forward" : "back");
    }
}

// A sorted view searches its rows top to bottom as shown: rows 3, 1, 2, then
// the rest.
TEST(TableSearch, FindCell_InTheOrderTheRowsAreShown) {
    TableGrid grid(sdo_server_table());
    grid.reset();
    fill(grid, {
                   {"10", "", "", "", "", "", "", "pump a"},
                   {"11", "", "", "", "", "", "", "pump b"},
                   {"12", "", "", "", "", "", "", "pump c"},
               });
    std::vector<int> shown{3, 1, 2};
    for (int row = 4; row <= grid.rows(); ++row)
        shown.push_back(row);

    EXPECT_EQ(find_cell(grid, "pump", {3, Mnemonic}, true, shown), (CellPlace{1, Mnemonic}));
    EXPECT_EQ(find_cell(grid, "pump", {2, Mnemonic}, true, shown), (CellPlace{3, Mnemonic}));
    EXPECT_EQ(find_cell(grid, "pump", {3, Mnemonic}, false, shown), (CellPlace{2, Mnemonic}));
    EXPECT_EQ(find_cell(grid, "pump", {1, Address}, false, shown), (CellPlace{3, Mnemonic}));
}

}  // namespace
}  // namespace plexor::editors::testing
