/*
 * Checks how the project's XML documents become the tables that the EDS builder takes in. Each
 * loading test writes its documents into a temporary folder of its own, runs the loader on that
 * folder and compares the result, or the start of the error message. The sorting test needs no
 * files, since it works on values already in memory. Together they fix which number notations are
 * accepted, what is cut off or kept, and that an absent document counts as empty and not as an
 * error.
 */
#include <gtest/gtest.h>

#include "eds/eds_loaders.h"
#include "eds_test_support.h"
#include "support/files.h"
#include "support/temp_folder.h"

namespace plexor::eds {
namespace {

using test::sdo_server_row;
using test_support::TempFolder;
using test_support::write_file;
using test_support::write_table_document;

// 0x2001, $2001 and 8193 are three notations of one index, so three of the four rows meet in a
// single object. It comes first because its first row does, and subindex 3 stays twice, with sizes
// 4 and 2, in row order.
TEST(Load_App_Vars, IndexesInOrderOfFirstRow) {
    const TempFolder project;
    write_table_document(project.path() / "sdo_server.xml", "SDO_Server",
                         {sdo_server_row("0x2001", "1", "1"), sdo_server_row("0x2000", "2", "2"),
                          sdo_server_row("$2001", "3", "4"), sdo_server_row("8193", "3", "2")});

    const AppVarsResult result = Load_App_Vars(project.path(), {});

    ASSERT_FALSE(result.error) << result.error->message;
    const AppVars expected{
        {0x2001, {{1, 1, false, ""}, {3, 4, false, ""}, {3, 2, false, ""}}},
        {0x2000, {{2, 2, false, ""}}},
    };
    EXPECT_EQ(result.app_vars, expected);
}

TEST(Load_App_Vars, MissingDocumentGivesNoObjects) {
    const TempFolder project;

    const AppVarsResult result = Load_App_Vars(project.path(), {});

    EXPECT_FALSE(result.error);
    EXPECT_TRUE(result.app_vars.empty());
}

// The two entries with subindex 5 keep their order, size 1 before size 4, and 0x2100 stays ahead
// of 0x2000 because the objects themselves are not sorted.
TEST(Sort_App_Var_Subs, AscendingAndStable) {
    const AppVars loaded{
        {0x2100, {{5, 1, false, ""}, {1, 2, false, ""}, {5, 4, false, ""}, {3, 1, false, ""}}},
        {0x2000, {{9, 1, false, ""}, {0, 2, false, ""}}},
    };

    const AppVars sorted = Sort_App_Var_Subs(loaded);

    const AppVars expected{
        {0x2100, {{1, 2, false, ""}, {3, 1, false, ""}, {5, 1, false, ""}, {5, 4, false, ""}}},
        {0x2000, {{0, 2, false, ""}, {9, 1, false, ""}}},
    };
    EXPECT_EQ(sorted, expected);
}

// Eighteen rows give a count of 18, yet 16 entries are stored. The last of them is 0x181 + 15 =
// 0x190.
TEST(Load_PDO_Tables, CountsAsTheyStandFirstSixteenKept) {
    const TempFolder project;
    write_table_document(project.path() / "rpdodef.xml", "rpdodef",
                         test::pdo_rows("cobid", "dimension", 18, 8, 0x181));
    write_table_document(project.path() / "Transmit_Pdo.xml", "Trasmit_PDO",
                         {{{"COB-ID", "0x10281"}, {"Dimension", "264"}}});

    const PdoTablesResult result = Load_PDO_Tables(project.path());

    ASSERT_FALSE(result.error) << result.error->message;
    EXPECT_EQ(result.tables.rx.count, 18);
    EXPECT_EQ(result.tables.rx.written(), 16);
    EXPECT_EQ(result.tables.rx.entries[15].COB_ID, 0x190);
    EXPECT_EQ(result.tables.tx.count, 1);
    // Low 16 bits of the COB-ID, low 8 bits of the dimension.
    EXPECT_EQ(result.tables.tx.entries[0].COB_ID, 0x0281);
    // 264 is 0x108, and its low byte is 8.
    EXPECT_EQ(result.tables.tx.entries[0].Dimension, 8);
}

// Element names do not matter and the XML comment is not counted as a row. A leading space and a
// plus sign are accepted in numbers.
TEST(Load_PDO_Tables, RowsAreTheElementsOfTheFirstNode) {
    const TempFolder project;
    write_file(project.path() / "rpdodef.xml",
               "<anything><item cobid=\"0x201\" dimension=\"2\"/><!-- note -->"
               "<row cobid=\" 0x202\" dimension=\"+3\"/></anything>");

    const PdoTablesResult result = Load_PDO_Tables(project.path());

    ASSERT_FALSE(result.error) << result.error->message;
    EXPECT_EQ(result.tables.rx.count, 2);
    EXPECT_EQ(result.tables.rx.entries[1].COB_ID, 0x202);
    EXPECT_EQ(result.tables.rx.entries[1].Dimension, 3);
    EXPECT_EQ(result.tables.tx.count, 0);
}

TEST(Load_PDO_Tables, FaultNamesDocumentRowAndAttribute) {
    struct Case {
        const char* file;
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"rpdodef.xml", "<rpdodef><row cobid=\"0x201\" dimension=\"8\"/><row dimension=\"8\"/>",
         "rpdodef.xml cannot be read: line 1, column "},
        {"rpdodef.xml",
         "<rpdodef><row cobid=\"0x201\" dimension=\"8\"/><row dimension=\"8\"/></rpdodef>",
         "rpdodef.xml, row 2: attribute \"cobid\" is missing"},
        {"Transmit_Pdo.xml", "<T><row COB-ID=\"0x181\" Dimension=\"0xZZ\"/></T>",
         "Transmit_Pdo.xml, row 1: attribute \"Dimension\" has \"0xZZ\", which is not an integer"},
        {"Transmit_Pdo.xml", "<T><row COB-ID=\"\" Dimension=\"1\"/></T>",
         "Transmit_Pdo.xml, row 1: attribute \"COB-ID\" has \"\", which is not an integer"},
    };
    // A fresh folder for each case keeps the faulty document of one case from being loaded in the
    // next.
    for (const Case& c : cases) {
        const TempFolder project;
        write_file(project.path() / c.file, c.text);

        const PdoTablesResult result = Load_PDO_Tables(project.path());

        ASSERT_TRUE(result.error) << c.text;
        // Only the start is compared, because the first case leaves the column and the parser's
        // own wording open.
        EXPECT_TRUE(result.error->message.starts_with(c.expected)) << result.error->message;
    }
}

}  // namespace
}  // namespace plexor::eds
