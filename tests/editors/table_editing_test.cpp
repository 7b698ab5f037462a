// Editing a table as the user does: every edit undoable, list and check cells
// holding only their items, the failing cells known as they are typed, and no
// data dropped by a blank row.
#include <functional>

#include "editors/model/node_guard_table.h"
#include "editors/model/pdo_transmit_table.h"
#include "editors/model/sdo_server_table.h"
#include "table_test_support.h"

namespace plexor::editors::testing {
namespace {

// Every cell of every row, for comparing whole grids.
std::vector<std::string> snapshot(const TableGrid& grid) {
    // Cells are appended row by row from row 1, blank rows included, so two snapshots are equal
    // when each cell holds the same text at the same place.
    std::vector<std::string> cells;
    for (int row = 1; row <= grid.rows(); ++row) {
        const auto texts = grid.row_cells(row);
        cells.insert(cells.end(), texts.begin(), texts.end());
    }
    return cells;
}

// Tests that drive a TableEditor through its form calls. GoogleTest builds a new fixture for each
// test, so undo history, grid and collected messages never carry over from one test to the next.
class TableEditing : public TableTest {
  protected:
    // Puts three rows on disk and loads them through FormShow, so the editor starts unmodified
    // with nothing to undo. The addresses 10, 11 and 12 differ, which lets a test create a
    // duplicate by typing one of them again.
    void load_server_rows() {
        write(ws.Project_Files.File_Sdo_Server,
              "<Sdo_Server>"
              "<row Address='10' HiWord='1' LoWord='2' R_W='ReadOnly' Index='0x2000' "
              "SubIndex='1' nByte='2' Mnemonic='a'/>"
              "<row Address='11' HiWord='1' LoWord='2' R_W='ReadWrite' Index='0x2001' "
              "SubIndex='1' nByte='2' Mnemonic='b'/>"
              "<row Address='12' HiWord='1' LoWord='2' R_W='ReadOnly' Index='0x2002' "
              "SubIndex='1' nByte='4' Mnemonic='c'/>"
              "</Sdo_Server>");
        server.FormShow(messages);
        ASSERT_TRUE(messages.messages.empty());
        ASSERT_EQ(server.grid().used_rows(), 3);
    }

    // The workspace comes from the base class and so exists before this editor is built on it.
    TableEditor server{sdo_server_table(), ws};
    CollectingSink messages;
};

// states[k] is the grid after k edits, with states[0] as loaded. Six edits give seven snapshots,
// which the test walks back to 0 and then forward to 6.
TEST_F(TableEditing, UndoRedo_EverySortOfEditBackToTheLoadedGridAndForwardAgain) {
    load_server_rows();
    std::vector<std::vector<std::string>> states{snapshot(server.grid())};
    // The order of this list pairs with the tab-separated fields: "20\t3" puts 20 in Address and 3
    // in HiByte of row 3, and the second line fills row 4, which was blank until then.
    const int pasted_columns[] = {sdo_server::Address, sdo_server::HiByte};
    const int cleared_columns[] = {sdo_server::Mnemonic};
    // The order matters, since each edit works on the grid the earlier ones left. The delete at
    // row 1 moves the pasted rows up, and the insert at row 2 then moves them down again.
    const std::function<void()> edits[] = {
        [&] { EXPECT_FALSE(server.set_cell(2, sdo_server::Mnemonic, "typed")); },
        [&] { server.paste(3, pasted_columns, "20\t3\n21\t4\n"); },
        [&] {
            server.clear_cells(RowSpan{1, 3}, cleared_columns);
        },
        [&] { EXPECT_TRUE(server.Btn_DelRowClick(1, messages)); },
        [&] { server.Btn_InsRowClick(2); },
        [&] { EXPECT_FALSE(server.set_cell(1500, sdo_server::RW, "readwrite")); },
    };
    for (const auto& edit : edits) {
        edit();
        states.push_back(snapshot(server.grid()));
        // An edit that changed nothing would leave two equal snapshots, and the undo check below
        // could then pass without proving anything. The first edit is reported as 1, because
        // states then holds two entries.
        ASSERT_NE(states.back(), states[states.size() - 2]) << "edit " << states.size() - 1;
    }
    EXPECT_TRUE(server.modified());

    // Undoing edit 6 must give states[5], and so on down to states[0]. Stopping at step > 0 also
    // keeps the unsigned counter from wrapping round.
    for (std::size_t step = states.size() - 1; step > 0; --step) {
        ASSERT_TRUE(server.undo()) << step;
        EXPECT_EQ(snapshot(server.grid()), states[step - 1]) << "undoing edit " << step;
    }
    // With the six edits undone a seventh undo has nothing to return, and the grid equals the
    // document again, so it no longer counts as modified.
    EXPECT_FALSE(server.undo());
    EXPECT_FALSE(server.modified());

    for (std::size_t step = 1; step < states.size(); ++step) {
        ASSERT_TRUE(server.redo()) << step;
        EXPECT_EQ(snapshot(server.grid()), states[step]) << "redoing edit " << step;
    }
    EXPECT_FALSE(server.redo());
    EXPECT_TRUE(server.modified());
}

// Undo and redo return the span of rows they changed. Setting one cell touches its own row, while
// inserting at row 3 shifts everything from there to the last row, 1500.
TEST_F(TableEditing, Undo_ReportsTheRowsItTouched) {
    load_server_rows();
    server.set_cell(2, sdo_server::Mnemonic, "x");
    server.Btn_InsRowClick(3);

    // The latest edit is undone first: the insert, then the cell. Redo runs the other way, so the
    // first one redone is the cell edit in row 2.
    EXPECT_EQ(server.undo(), (RowSpan{3, 1500}));
    EXPECT_EQ(server.undo(), (RowSpan{2, 2}));
    EXPECT_EQ(server.redo(), (RowSpan{2, 2}));
}

// The modified state is followed relative to the last load or successful OK, not to the number of
// edits made.
TEST_F(TableEditing, Modified_OnlyWhileTheGridDiffersFromTheDocument) {
    load_server_rows();
    EXPECT_FALSE(server.modified());

    // Setting the same text must not leave an undo step, or the user would press undo and see
    // nothing happen.
    server.set_cell(1, sdo_server::Mnemonic, "a");  // what it already holds
    EXPECT_FALSE(server.modified());
    EXPECT_FALSE(server.can_undo());

    server.set_cell(1, sdo_server::Mnemonic, "z");
    EXPECT_TRUE(server.modified());
    // OK makes the grid with "z" the written state but keeps the undo history, which is why the
    // undo below can step back to "a", a grid the document no longer matches.
    ASSERT_TRUE(server.Btn_OKClick(messages));
    EXPECT_FALSE(server.modified());

    // Undone past the written state, then a new edit: the written state can
    // no longer come back, so the grid stays modified whatever is undone.
    server.undo();
    EXPECT_TRUE(server.modified());
    // A new edit drops the redo steps, and with them the way back to "z". Undoing "y" then gives
    // "a" again, which still differs from the file.
    server.set_cell(2, sdo_server::Mnemonic, "y");
    EXPECT_FALSE(server.can_redo());
    server.undo();
    EXPECT_TRUE(server.modified());

    // Showing the form again reloads the document and empties the history, so the editor is back
    // at a clean start.
    server.FormShow(messages);
    EXPECT_FALSE(server.modified());
    EXPECT_FALSE(server.can_undo());
}

// List and check cells compare typed text without regard to case or surrounding blanks and store
// the item's own spelling: " READONLY " becomes "ReadOnly". An empty text is accepted, while part
// of an item, such as "Read", or an item with something added is refused. Free text keeps its
// blanks.
TEST_F(TableEditing, ListAndCheckCells_TakeOnlyTheirItemsInTheirSpelling) {
    TableEditor transmit(pdo_transmit_table(), ws);
    const struct {
        // A reference, so that a case edits the editor itself and the grid checked afterwards is
        // the one that was changed.
        TableEditor& editor;
        int column;
        const char* typed;
        const char* stored;  // nullptr: refused, the cell keeps "kept"
    } cases[] = {
        {server, sdo_server::RW, "readwrite", "ReadWrite"},
        {server, sdo_server::RW, " READONLY ", "ReadOnly"},
        {server, sdo_server::RW, "", ""},
        {server, sdo_server::RW, "Read", nullptr},
        {server, sdo_server::RW, "ReadWrite2", nullptr},
        {transmit, pdo_transmit::OnChange, "y", "Y"},
        {transmit, pdo_transmit::OnTimer, "n", "N"},
        {transmit, pdo_transmit::OnChange, "yes", nullptr},
        {server, sdo_server::Mnemonic, " any text ", " any text "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // Written straight into the grid, because set_cell would refuse "kept" in a list column.
        // It makes a refused edit distinguishable from one that cleared the cell.
        c.editor.grid().cell(1, c.column) = "kept";

        const std::optional<Message> refused = c.editor.set_cell(1, c.column, c.typed);

        EXPECT_EQ(c.editor.grid().cell(1, c.column), c.stored ? c.stored : "kept");
        EXPECT_EQ(refused.has_value(), c.stored == nullptr);
    }
    const std::optional<Message> refused = server.set_cell(1, sdo_server::RW, "rw");
    ASSERT_TRUE(refused);
    // The refusal names the column by its heading, lists the items it accepts and quotes the text
    // as typed.
    EXPECT_EQ(*refused, error_message(632,
                                      "R/W accepts only ReadOnly, ReadWrite: \"rw\" was not "
                                      "taken"));
    EXPECT_EQ(transmit.set_cell(1, pdo_transmit::OnChange, "x")->text,
              "On Change accepts only Y, N: \"x\" was not taken");
}

// A refused cell does not stop a paste: the other fields of the same line are still taken, and the
// whole paste is undone in one step.
TEST_F(TableEditing, Paste_RefusedListCellsKeepTheirTextTheRestIsOneUndoStep) {
    load_server_rows();
    const int columns[] = {sdo_server::RW, sdo_server::Index};

    // In row 2 "wrong" is refused for R/W, yet 0x3001 still goes into Index. The last line needs
    // no closing line break.
    const TableEditor::Pasted pasted = server.paste(1, columns, "readwrite\t0x3000\nwrong\t0x3001");

    EXPECT_EQ(server.grid().cell(1, sdo_server::RW), "ReadWrite");
    EXPECT_EQ(server.grid().cell(1, sdo_server::Index), "0x3000");
    EXPECT_EQ(server.grid().cell(2, sdo_server::RW), "ReadWrite");  // as loaded
    EXPECT_EQ(server.grid().cell(2, sdo_server::Index), "0x3001");
    ASSERT_EQ(pasted.notices.size(), 1u);
    EXPECT_EQ(pasted.notices[0].text,
              "R/W accepts only ReadOnly, ReadWrite: \"wrong\" was not taken");

    // One undo covers both rows: row 1 returns to ReadOnly and row 2 to 0x2001, which leaves the
    // grid as loaded.
    server.undo();
    EXPECT_EQ(server.grid().cell(1, sdo_server::RW), "ReadOnly");
    EXPECT_EQ(server.grid().cell(2, sdo_server::Index), "0x2001");
    EXPECT_FALSE(server.modified());
}

TEST_F(TableEditing, Paste_BelowTheLastRow_WarnsInPlainWords) {
    const int columns[] = {sdo_server::Address};

    // Eight lines from row 1499 on: 1 and 2 land in rows 1499 and 1500, and 3 to 8 have no row,
    // which makes the six reported. The line break at the end does not count as a ninth row.
    const TableEditor::Pasted pasted = server.paste(1499, columns, "1\n2\n3\n4\n5\n6\n7\n8\n");

    EXPECT_EQ(server.grid().cell(1500, sdo_server::Address), "2");
    ASSERT_EQ(pasted.notices.size(), 1u);
    EXPECT_EQ(pasted.notices[0],
              warning_message(630,
                              "6 of the 8 pasted rows did not fit below row 1500 and were "
                              "not pasted"));
}

// A blank key ends the used rows when saving, so rows below it would be lost. OK therefore refuses
// a blank row with data after it, and also a blank key whose own row holds other text.
TEST_F(TableEditing, Ok_BlankRowAboveRowsWithData_RefusedNamingItNothingWritten) {
    const struct {
        const char* name;
        std::function<void(TableEditor&)> fill;
        // The row OK must name, counted from 1.
        int refused_row;  // 0: written
    } cases[] = {
        {"row inserted above filled rows",
         [](TableEditor& e) {
             fill(e.grid(), {{"5", "100", "3", "a"}, {"6", "100", "3", "b"}});
             e.Btn_InsRowClick(1);
         },
         1},
        {"a gap in the middle",
         [](TableEditor& e) {
             // Row 2 is named, the gap itself, and not row 3 whose data it would cut off.
             fill(e.grid(), {{"5", "100", "3", "a"}, {}, {"7", "1", "1", ""}});
         },
         2},
        {"a blank key with a mnemonic",
         [](TableEditor& e) {
             // A key of blanks counts as empty, but the "m" in the same row would be dropped, so
             // row 2 is refused although nothing stands below it.
             fill(e.grid(), {{"5", "100", "3", "a"}, {" ", "", "", "m"}});
         },
         2},
        {"blank rows at the end only",
         [](TableEditor& e) {
             // A mnemonic made only of blanks is no data, so this row simply ends the table and
             // row 1 is written.
             fill(e.grid(), {{"5", "100", "3", "a"}, {"", "", "", " "}});
         },
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A file written by an earlier case would make the existence check below meaningless.
        fs::remove(ws.Project_Files.File_NodeGuard);
        TableEditor editor(node_guard_table(), ws);
        CollectingSink shown;
        c.fill(editor);

        const bool written = editor.Btn_OKClick(shown);

        EXPECT_EQ(written, c.refused_row == 0);
        EXPECT_EQ(fs::exists(ws.Project_Files.File_NodeGuard), written);
        if (c.refused_row != 0) {
            ASSERT_EQ(shown.messages.size(), 1u);
            EXPECT_EQ(
                shown.messages[0].text,
                "Error row " + std::to_string(c.refused_row) +
                    "!! The row is blank while rows below it hold data: fill it or delete it");
            // The refused place is the key column of the blank row, where the user has to type to
            // fill it.
            EXPECT_EQ(editor.refused_cell(), (CellPlace{c.refused_row, node_guard::DeviceID}));
        }
    }
}

// The first fault from the top wins: the guard time of 0 in row 1 is reported before the blank row
// 2, although both would stop OK.
TEST_F(TableEditing, Ok_FailingRowComesBeforeALaterBlankRow) {
    TableEditor editor(node_guard_table(), ws);
    fill(editor.grid(), {{"5", "0", "3", "a"}, {}, {"6", "1", "1", ""}});

    EXPECT_FALSE(editor.Btn_OKClick(messages));

    EXPECT_EQ(messages.messages.at(0).slot, 1313);
    EXPECT_EQ(editor.refused_cell(), (CellPlace{1, node_guard::GuardTime}));
}

// Every fault of a row at once, each at its cell; "already used" names the
// row that has the value, while OK's message stays the first fault alone.
TEST_F(TableEditing, FailuresOf_EveryFailingCellOfTheRow) {
    load_server_rows();
    // The edits are made in another order than the columns stand in. The expected list shows that
    // faults come in column order, whatever the order of typing.
    server.set_cell(3, sdo_server::Address, "10");  // row 1's address
    server.set_cell(3, sdo_server::NByte, "two");
    server.set_cell(3, sdo_server::SubIndex, "300");

    std::vector<std::pair<int, std::string>> faults;
    for (const RowFailure& failure : server.failures_of(3))
        faults.emplace_back(failure.column, failure.message.text);

    EXPECT_EQ(faults,
              (std::vector<std::pair<int, std::string>>{
                  {sdo_server::Address, "Error row 3!! Address is already used by row 1"},
                  {sdo_server::SubIndex, "Error row 3!! SubIndex must be between 0 and 255"},
                  {sdo_server::NByte, "Error row 3!! NByte must be 1 or 2 or 4"},
              }));
    // failure_in gives the first fault alone, in the shorter wording of OK, without the row that
    // already has the value.
    ASSERT_NE(server.failure_in(3), nullptr);
    EXPECT_EQ(server.failure_in(3)->message.text, "Error row 3!! Address is already used");
    // A duplicate is charged to the later row, so row 1, which had the address first, stays
    // without faults.
    EXPECT_TRUE(server.failures_of(1).empty());
    EXPECT_TRUE(server.failures_of(2).empty());

    // An address out of range is one fault, not also "already used".
    server.set_cell(2, sdo_server::Address, "70000");
    server.set_cell(3, sdo_server::Address, "70000");
    ASSERT_EQ(server.failures_of(3).size(), 3u);
    EXPECT_EQ(server.failures_of(3)[0].message.text,
              "Error row 3!! Address must be between 0 and 65535");
}

// Faults are known after each edit without OK being pressed, and undoing the edits that caused
// them removes them.
TEST_F(TableEditing, Failures_FollowTheEditsWithTheMessagesOfOk) {
    load_server_rows();
    EXPECT_EQ(server.failure_in(2), nullptr);

    server.set_cell(2, sdo_server::Address, "10");  // row 1's address

    const RowFailure* duplicate = server.failure_in(2);
    ASSERT_NE(duplicate, nullptr);
    EXPECT_EQ(duplicate->column, sdo_server::Address);
    EXPECT_EQ(duplicate->message.text, "Error row 2!! Address is already used");
    EXPECT_EQ(server.failure_in(1), nullptr);

    // Clearing the key replaces the duplicate fault with the blank-row fault at the same column,
    // as row 3 still holds data.
    server.clear_cells(RowSpan{2, 2}, std::vector<int>{sdo_server::Address});
    ASSERT_NE(server.failure_in(2), nullptr);
    EXPECT_EQ(server.failure_in(2)->column, sdo_server::Address);  // blank above row 3

    // The first undo brings back the duplicate 10, the second the loaded 11, so row 2 has no fault
    // left.
    server.undo();
    server.undo();
    EXPECT_EQ(server.failure_in(2), nullptr);
}

}  // namespace
}  // namespace plexor::editors::testing
