// The engine all six tables share: loading, used rows, saving, row moves and
// what the form's buttons do, shown on the smaller tables.
#include "editors/model/emcy_access_table.h"
#include "editors/model/node_guard_table.h"
#include "editors/model/pdo_receive_table.h"
#include "editors/model/pdo_transmit_table.h"
#include "editors/model/sdo_client_table.h"
#include "editors/model/sdo_server_table.h"
#include "editors/model/table_document.h"
#include "table_test_support.h"

namespace plexor::editors::testing {
namespace {

// One blank row of the tables with four columns, key and mnemonic included.
const Cells kEmpty4{"", "", "", ""};

// Adds nothing to the shared fixture; it gives the tests of load, save and row moves a suite name
// of their own.
class TableEngine : public TableTest {};

// Loading takes the children of the root by position and ignores their element names. Attribute
// text is kept as it stands, apart from XML escapes, and a missing attribute gives an empty cell.
TEST_F(TableEngine, Load_ChildrenByPositionAttributesAsTheyStand) {
    write(ws.Project_Files.File_Emcy_Def,
          "<anything>"
          "<row ID_EMCY=' 5' EMCY_Error_Code='0x10' Error_Register='1' Mnemonic='a &amp; b'/>"
          "<!-- a comment is a row too -->"
          "<frame ID_EMCY='7' Mnemonic=''/>"
          "</anything>");
    TableGrid grid(emcy_access_table());
    // A load must replace the whole grid, so text in a row the document does not reach has to be
    // gone afterwards.
    grid.cell(5, 1) = "left from an earlier showing";

    const TableLoad load = load_table(grid, ws.Project_Files.File_Emcy_Def, 0);

    EXPECT_EQ(load.status, LoadStatus::Loaded);
    EXPECT_EQ(load.rows_not_loaded, 0);
    EXPECT_EQ(cells_of(grid, 1), (Cells{" 5", "0x10", "1", "a & b"}));
    // The comment takes up row 2 as a blank row, which pushes the frame element to row 3.
    EXPECT_EQ(cells_of(grid, 2), kEmpty4);
    EXPECT_EQ(cells_of(grid, 3), (Cells{"7", "", "", ""}));
    EXPECT_EQ(cells_of(grid, 5), kEmpty4);
    // Column 0 holds the row number as text, and data columns start at 1.
    EXPECT_EQ(grid.cell(1, 0), "1");
    EXPECT_EQ(grid.cell(100, 0), "100");
    // Counting stops at the first blank key: row 2 is blank, so the 7 in row 3 is loaded but not
    // counted as used.
    EXPECT_EQ(grid.used_rows(), 1);
}

// Both failures leave an empty table but report different statuses, so a caller can tell a
// document that does not exist yet from one that cannot be parsed.
TEST_F(TableEngine, Load_MissingOrMalformedDocument_EmptyTable) {
    TableGrid grid(node_guard_table());
    grid.cell(1, 1) = "5";
    EXPECT_EQ(load_table(grid, ws.Project_Files.File_NodeGuard, 0).status, LoadStatus::Missing);
    EXPECT_EQ(grid.used_rows(), 0);

    write(ws.Project_Files.File_NodeGuard, "<Node_Guarding><row NodeID='5'></Node_Guarding>");
    // Filled again, since the first load emptied it; otherwise the final check would hold even if
    // the malformed load left the grid untouched.
    grid.cell(1, 1) = "5";
    const TableLoad load = load_table(grid, ws.Project_Files.File_NodeGuard, 0);

    EXPECT_EQ(load.status, LoadStatus::Malformed);
    EXPECT_FALSE(load.parse_error.empty());
    EXPECT_EQ(grid.used_rows(), 0);
}

// save_table does not validate: "x1" is written as a factor because checking is left to the
// editor's OK. Saving stops at the first blank key, so the row with key 9 is not written.
TEST_F(TableEngine, Save_UsedRowsAsTypedConstantsAndVersionComment) {
    TableGrid grid(node_guard_table());
    fill(grid, {{" 0x7F", "$FFFF", "x1", "Pump <1>"},
                {"5", "100", "3", ""},
                kEmpty4,
                {"9", "9", "9", "after the blank key"}});

    ASSERT_TRUE(save_table(grid, ws.Project_Files.File_NodeGuard).ok);

    // Blanks inside a value survive, and of the angle brackets only the opening one is escaped,
    // which is all XML requires in an attribute. The version comment follows the root element.
    EXPECT_EQ(read(ws.Project_Files.File_NodeGuard),
              "<Node_Guarding>\n"
              "  <row NodeID=\" 0x7F\" GuardTime=\"$FFFF\" LifeTimeFactor=\"x1\" "
              "Mnemonic=\"Pump &lt;1>\" />\n"
              "  <row NodeID=\"5\" GuardTime=\"100\" LifeTimeFactor=\"3\" Mnemonic=\"\" />\n"
              "</Node_Guarding>\n"
              "<!--SW_VERSION = 2.205-->\n");
}

// A full document of each table: what the editor writes, it reads back and
// writes again byte for byte.
TEST_F(TableEngine, LoadSaveLoad_SameBytesForEveryTable) {
    struct Case {
        const TableDescription& table;
        Cells row;
        // Passed both before filling and when loading, as the columns of the PDO tables depend on
        // it. The transmit row is tried as type 1.
        int device_type;
    };
    const Case cases[] = {
        {sdo_client_table(), {"0x10", "2", "1", "ReadWrite", "5", "0x2000", "1", "4", "m"}, 0},
        {sdo_server_table(), {"16", "4", "3", "readwrite", "$2000", "1", "2", "m"}, 0},
        {node_guard_table(), {"1", "2", "3", "m"}, 0},
        {emcy_access_table(), {"1", "0xFF00", "0x81", "m"}, 0},
        {pdo_receive_table(), {"0x181", "8", "5", "m"}, 0},
        {pdo_transmit_table(), {"0x181", "8", "10", "Y", "N", "1000", "m"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table.document->file);
        const fs::path file = ws.Project_Dir / c.table.document->file;
        TableGrid grid(c.table);
        grid.apply_device_type(c.device_type);
        // The same row is repeated to fill the table. The repeated keys do not matter here,
        // because saving does not look for duplicates.
        std::vector<Cells> rows(static_cast<std::size_t>(grid.rows()), c.row);
        fill(grid, rows);
        ASSERT_TRUE(save_table(grid, file).ok);
        const std::string first = read(file);

        // A second, new grid, so that whatever is saved the second time can only have come from
        // the file.
        TableGrid again(c.table);
        load_table(again, file, c.device_type);
        ASSERT_TRUE(save_table(again, file).ok);

        EXPECT_EQ(read(file), first);
        // Equal bytes would not show a value lost in the first save. Comparing the last row with
        // the original input does, and also shows that the table was read to its end.
        EXPECT_EQ(cells_of(again, again.rows()), c.row);
    }
}

// Rows 1 to 5 keyed "1" to "5", row 32 keyed "32"; the key column after the
// operation, rows 1 to 6 and 31, 32.
TEST_F(TableEngine, DeleteAndInsert_ShiftRowsKeepNumbering) {
    struct Case {
        const char* what;
        bool insert;
        int row;
        // Eight keys in the order rows 1 to 6, then 31 and 32. After deleting row 3, the keys 4
        // and 5 stand in rows 3 and 4, and key 32 has moved to row 31.
        std::vector<std::string> keys;
    };
    // The number of rows is fixed at 32. A delete leaves the last row blank, and an insert pushes
    // the last row out: inserting at 3 moves 3, 4 and 5 down one and loses key 32.
    const Case cases[] = {
        {"delete middle", false, 3, {"1", "2", "4", "5", "", "", "32", ""}},
        {"delete R empties it", false, 32, {"1", "2", "3", "4", "5", "", "", ""}},
        {"delete a blank row", false, 6, {"1", "2", "3", "4", "5", "", "32", ""}},
        {"insert middle drops row R", true, 3, {"1", "2", "", "3", "4", "5", "", ""}},
        {"insert at R empties it", true, 32, {"1", "2", "3", "4", "5", "", "", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TableGrid grid(node_guard_table());
        for (int row = 1; row <= 5; ++row) {
            grid.cell(row, 1) = std::to_string(row);
            // The mnemonic is derived from the key, so a row whose cells did not move together
            // shows up as a mismatch.
            grid.cell(row, 4) = "m" + std::to_string(row);
        }
        grid.cell(32, 1) = "32";
        grid.cell(32, 4) = "m32";

        c.insert ? Grid_Insert_Row(c.row, grid) : Grid_Delete_Row(c.row, grid);

        const std::vector<std::string> keys{grid.cell(1, 1),  grid.cell(2, 1), grid.cell(3, 1),
                                            grid.cell(4, 1),  grid.cell(5, 1), grid.cell(6, 1),
                                            grid.cell(31, 1), grid.cell(32, 1)};
        EXPECT_EQ(keys, c.keys);
        for (int row = 1; row <= grid.rows(); ++row) {
            // The numbers in column 0 belong to the place and must not travel with the data.
            EXPECT_EQ(grid.cell(row, 0), std::to_string(row));
            const std::string& key = grid.cell(row, 1);
            EXPECT_EQ(grid.cell(row, 4), key.empty() ? "" : "m" + key) << "row " << row;
        }
    }
}

// Tests of the form's buttons on the node guard table. The editor is usable before FormShow, so
// tests that need no document fill its grid directly.
class TableEditorTest : public TableTest {
  protected:
    TableEditor editor{node_guard_table(), ws};
    // Answers yes to questions unless built with false, and keeps the messages in the order shown.
    CollectingSink messages;
};

// OK writes the whole table or nothing: row 1 is valid, but the guard time of 0 in row 2 keeps it
// from being written too. The cells stay for the user to correct.
TEST_F(TableEditorTest, Ok_BadRowShowsMessageWritesNothingKeepsCells) {
    editor.FormShow(messages);
    fill(editor.grid(), {{"5", "100", "3", "a"}, {"6", "0", "3", "b"}});

    EXPECT_FALSE(editor.Btn_OKClick(messages));

    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0],
              error_message(1313, "Error row 2!! Guard Time must be between 1 and 65535 ms"));
    EXPECT_FALSE(fs::exists(ws.Project_Files.File_NodeGuard));
    EXPECT_EQ(cells_of(editor.grid(), 2), (Cells{"6", "0", "3", "b"}));
}

TEST_F(TableEditorTest, Ok_DocumentCannotBeWritten_PathAndReasonFormKeepsCells) {
    // Opening a directory as a file for writing fails, which gives a write error without depending
    // on access rights.
    fs::create_directory(ws.Project_Files.File_NodeGuard);  // a folder where the file belongs
    // The row has to be valid, or OK would refuse it before it tried to write.
    fill(editor.grid(), {{"5", "100", "3", "a"}});

    EXPECT_FALSE(editor.Btn_OKClick(messages));

    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].kind, MessageKind::Error);
    EXPECT_NE(messages.messages[0].text.find(ws.Project_Files.File_NodeGuard.string()),
              std::string::npos);
    EXPECT_EQ(cells_of(editor.grid(), 1), (Cells{"5", "100", "3", "a"}));
}

// Saving a table with no used rows still writes a document, with an empty root element, so the
// deleted row does not come back at the next load.
TEST_F(TableEditorTest, DeleteOnlyUsedRowThenOk_DocumentWithoutRows) {
    write(ws.Project_Files.File_NodeGuard,
          "<Node_Guarding><row NodeID='5' GuardTime='1' LifeTimeFactor='1'/></Node_Guarding>");
    editor.FormShow(messages);

    ASSERT_TRUE(editor.Btn_DelRowClick(1, messages));
    ASSERT_TRUE(editor.Btn_OKClick(messages));

    const Message question{MessageKind::Question, 1315, "Are you sure to delete the Row number 1"};
    // Comparing the whole list shows that the question was the only message: neither the load nor
    // OK added one.
    EXPECT_EQ(messages.messages, std::vector<Message>{question});
    EXPECT_EQ(read(ws.Project_Files.File_NodeGuard),
              "<Node_Guarding />\n<!--SW_VERSION = 2.205-->\n");
}

// The question is asked before anything moves, and answering no makes the click return false.
TEST_F(TableEditorTest, DeleteAnsweredNo_NothingMoves) {
    CollectingSink says_no(false);
    fill(editor.grid(), {{"5", "100", "3", "a"}, {"6", "100", "3", "b"}});

    EXPECT_FALSE(editor.Btn_DelRowClick(1, says_no));

    EXPECT_EQ(cells_of(editor.grid(), 1), (Cells{"5", "100", "3", "a"}));
}

// Edits live in the grid until OK. Showing the form again reads the file, which still holds 5 and
// 6, so the typed 99 and the deletion are both dropped.
TEST_F(TableEditorTest, FormShow_CancelledEditsAndDeletionsGone) {
    write(ws.Project_Files.File_NodeGuard,
          "<Node_Guarding><row NodeID='5' GuardTime='1' LifeTimeFactor='1'/>"
          "<row NodeID='6' GuardTime='1' LifeTimeFactor='1'/></Node_Guarding>");
    editor.FormShow(messages);
    editor.grid().cell(2, 1) = "99";
    editor.Btn_DelRowClick(1, messages);

    editor.FormShow(messages);

    EXPECT_EQ(editor.grid().cell(1, 1), "5");
    EXPECT_EQ(editor.grid().cell(2, 1), "6");
}

TEST_F(TableEditorTest, FormShow_MoreRowsThanTheTable_FirstRowsLoadedUserTold) {
    std::string document = "<Node_Guarding>";
    // Keys 1 to 35 against a table of 32 rows: the first 32 are loaded and 3 are left over.
    for (int i = 1; i <= 35; ++i)
        document += "<row NodeID='" + std::to_string(i) + "' GuardTime='1' LifeTimeFactor='1'/>";
    write(ws.Project_Files.File_NodeGuard, document + "</Node_Guarding>");

    editor.FormShow(messages);

    EXPECT_EQ(editor.grid().used_rows(), 32);
    EXPECT_EQ(editor.grid().cell(32, 1), "32");
    ASSERT_EQ(messages.messages.size(), 1u);
    const std::string& text = messages.messages[0].text;
    EXPECT_NE(text.find(ws.Project_Files.File_NodeGuard.string()), std::string::npos);
    EXPECT_EQ(messages.messages[0].slot, 1316);
    // The count of rows left out, 35 - 32 = 3, stands in brackets directly after the path.
    EXPECT_NE(text.find(ws.Project_Files.File_NodeGuard.string() + " (3)"), std::string::npos)
        << text;
}

// The user is told which file could not be read, and the form still opens with an empty table.
TEST_F(TableEditorTest, FormShow_MalformedDocument_ToldAndEmpty) {
    write(ws.Project_Files.File_NodeGuard, "<Node_Guarding><row");

    editor.FormShow(messages);

    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_NE(messages.messages[0].text.find(ws.Project_Files.File_NodeGuard.string()),
              std::string::npos);
    EXPECT_EQ(editor.grid().used_rows(), 0);
}

}  // namespace
}  // namespace plexor::editors::testing
