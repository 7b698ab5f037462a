// Copying and pasting ranges of cells as tab-separated text.
#include "editors/model/table_clipboard.h"
#include "editors/model/pdo_transmit_table.h"
#include "language/lang_table.h"
#include "table_test_support.h"

namespace plexor::editors::testing {
namespace {

// Built on the first call and then shared by the tests, which read it through a const reference.
const language::LangTable& english() {
    // The loader fills a table passed to it, so the lambda gives it a modifiable one and lets the
    // shared table be const.
    static const language::LangTable table = [] {
        language::LangTable built;
        language::Load_Default_Language(built);
        return built;
    }();
    return table;
}

// Columns 3 and 5 are not in the list, so "10" and "N" are missing from the text. Empty cells keep
// their tabs, which is why the second line ends in two.
TEST(TableClipboard, Copy_VisibleColumnsOfTheRangeTabSeparated) {
    TableGrid grid(pdo_transmit_table());
    fill(grid, {{"0x181", "8", "10", "Y", "N", "", "a b"}, {"0x182", "1", "14", "", "", "", ""}});
    const int columns[] = {1, 2, 4, 7};

    EXPECT_EQ(copied_text(grid, 1, 2, columns), "0x181\t8\tY\ta b\n0x182\t1\t\t\n");
}

// Accepts CR LF line ends but copies back with LF alone. The empty first field of the second line
// still takes its place, so "12" lands in column 3 and not in column 2.
TEST(TableClipboard, Paste_FillsRangeAndCopiesBack) {
    TableGrid grid(pdo_transmit_table());
    const int columns[] = {2, 3, 7};

    const PasteResult result = paste_text(grid, 3, columns, "8\t10\tx\r\n\t12\r\n");

    EXPECT_EQ(result.rows, 2);
    EXPECT_EQ(result.columns, 3);
    EXPECT_FALSE(paste_left_out(result, grid, english()));
    EXPECT_EQ(cells_of(grid, 3), (Cells{"", "8", "10", "", "", "", "x"}));
    EXPECT_EQ(cells_of(grid, 4), (Cells{"", "", "12", "", "", "", ""}));
    EXPECT_EQ(copied_text(grid, 3, 4, columns), "8\t10\tx\n\t12\t\n");
}

// The table has 16 rows, so of four lines starting at row 15 two fit. The widest line has four
// fields for two columns, which leaves two out. What fits is still pasted, and the notice gives
// both counts.
TEST(TableClipboard, Paste_PastRowROrLastColumn_CutAndSaysSo) {
    TableGrid grid(pdo_transmit_table());
    const int columns[] = {6, 7};

    const PasteResult result = paste_text(grid, 15, columns, "1\t2\t3\t4\n5\n6\n7\n");

    EXPECT_EQ(result.rows, 2);
    EXPECT_EQ(result.rows_left_out, 2);
    EXPECT_EQ(result.columns_left_out, 2);
    EXPECT_EQ(grid.cell(15, 6), "1");
    EXPECT_EQ(grid.cell(15, 7), "2");
    EXPECT_EQ(grid.cell(16, 6), "5");
    const std::optional<Message> notice = paste_left_out(result, grid, english());
    ASSERT_TRUE(notice);
    EXPECT_EQ(*notice, warning_message(1127,
                                       "2 of the 4 pasted rows did not fit below row 16 and were "
                                       "not pasted\n2 of the 4 pasted columns did not fit beside "
                                       "the last column and were not pasted"));
}

// A line break at the end does not make a single value a range, but one tab does, even with
// nothing around it.
TEST(TableClipboard, HoldsRange_MoreThanOneCell) {
    const struct {
        const char* text;
        bool range;
    } cases[] = {
        {"42", false},  {"42\n", false}, {"42\r\n", false},    {"", false},
        {"4\t2", true}, {"4\n2", true},  {"4\r\n2\r\n", true}, {"\t", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(holds_range(c.text), c.range) << c.text;
}

// %1 stands for the first value. A percent sign without a digit, as in "100%", and a number beyond
// the values given, such as %4 with three values, stay as they are.
TEST(TableClipboard, WithValues_PlacesEachValueWhereTheTextSays) {
    const std::string values[] = {"3", "8", "1500"};

    EXPECT_EQ(with_values("%3: %1 / %2, 100%", values), "1500: 3 / 8, 100%");
    EXPECT_EQ(with_values("%4 stays", values), "%4 stays");
}

// Empty text counts as no rows, not as one empty cell, so the existing content is not cleared.
TEST(TableClipboard, Paste_EmptyTextChangesNothing) {
    TableGrid grid(pdo_transmit_table());
    grid.cell(1, 1) = "keep";
    const int columns[] = {1};

    const PasteResult result = paste_text(grid, 1, columns, "");

    EXPECT_EQ(result.rows, 0);
    EXPECT_EQ(grid.cell(1, 1), "keep");
}

}  // namespace
}  // namespace plexor::editors::testing
