// Set Client SDO's object list (F4): picking fills Index, SubIndex and NByte
// as one edit.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "editors/forms/object_pick_dialog.h"
#include "editors/forms/sdo_client_form.h"
#include "form_test_support.h"
#include "language/lang_table.h"

namespace plexor::editors {
namespace {

namespace fs = std::filesystem;
using app::testing::q;
using namespace sdo_client;

// Checks that picking an object from a node's dictionary fills three cells of a Set Client SDO row
// in one undoable step. SetUp writes a dictionary for node 2 and an sdo.xml with two rows, then
// shows the form. press_f4() stores a script and sends the key; the script plays the user inside
// the list dialog while it is open, and the test afterwards compares the cells, the undo state and
// the message line. The script must be in place before the key or click that opens the list.
constexpr std::string_view kNodeEds =
    "[DeviceInfo]\nProductName=Drive X\n"
    "[1000]\nParameterName=Device type\nDataType=0x0007\nAccessType=ro\n"
    "[1008]\nParameterName=Device name\nDataType=0x0009\nAccessType=const\n"
    "[2000]\nParameterName=Drive\nObjectType=0x9\nSubNumber=3\n"
    "[2000sub0]\nParameterName=Highest sub-index\nDataType=0x0005\nAccessType=ro\n"
    "[2000sub1]\nParameterName=Speed\nDataType=0x0006\nAccessType=rw\n"
    "[2000sub2]\nParameterName=Operating hours\nDataType=0x0007\nAccessType=ro\n";

class ObjectPickTest : public ::testing::Test, protected app::testing::FakeGuiServices {
  protected:
    void SetUp() override {
        std::string pattern =
            (fs::path(::testing::TempDir()) / "plexor_object_pick_XXXXXX").string();
        // mkdtemp replaces the XXXXXX in the buffer itself, which is why pattern is a writable
        // string and holds the real folder name afterwards.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        ws.Project_Dir = pattern;
        workspace::Set_Files(ws);
        language::Load_Default_Language(ws.Lang_Table);
        // Node 2 gets a dictionary and node 3, used by the second row below, gets none. The two
        // rows so cover both outcomes of F4.
        app::testing::write_text(ws.Project_Dir / "nodes" / "2.eds", std::string(kNodeEds));
        app::testing::write_text(
            ws.Project_Dir / "sdo.xml",
            "<sdo><row conf=\"65\" IndexA=\"10\" SubindexA=\"0\" devIDB=\"2\" IndexB=\"0x1000\" "
            "SubindexB=\"0\" nbyteB=\"4\" mnemonico=\"Type\"/><row conf=\"65\" IndexA=\"11\" "
            "SubindexA=\"0\" devIDB=\"3\" IndexB=\"0x1000\" SubindexB=\"0\" nbyteB=\"4\" "
            "mnemonico=\"Other\"/></sdo>\n");
        form = std::make_unique<TFSDOClient>(gui::FormContext{ws, services, nullptr});
        form->show();
        QApplication::setActiveWindow(form.get());
        QApplication::processEvents();
    }
    void TearDown() override {
        // The form goes before its folder is deleted and before ws, to which it was given a
        // reference.
        form.reset();
        fs::remove_all(ws.Project_Dir);
    }

    // The three cells a pick fills, of grid row `row`.
    std::vector<std::string> object_cells(int row) const {
        // Grid row 1 is the first row of sdo.xml, for node 2, and row 2 the second, for node 3.
        // Row 3 has no entry in the file.
        const TableGrid& grid = form->editor().grid();
        return {grid.cell(row, Index), grid.cell(row, SubIndex), grid.cell(row, NByte)};
    }
    // F4 on the Index cell of `row`, the list played by `script`.
    void press_f4(int row, std::function<void(ObjectPickDialog&)> script) {
        // The list shown before leaves no window active, as it closes offscreen.
        QApplication::setActiveWindow(form.get());
        form->show_cell(row, Index);
        // The script is captured by copy because dialogs.script outlives this call and its
        // parameter. The cast is unchecked, so the key may open no other kind of dialog here.
        dialogs.script = [script](QDialog& dialog) {
            script(static_cast<ObjectPickDialog&>(dialog));
        };
        QTest::keyClick(&form->grid_view(), Qt::Key_F4);
    }
    QString message_line() const { return form->findChild<QLabel*>(q("L_Row_Errors"))->text(); }

    workspace::Workspace ws;
    std::unique_ptr<TFSDOClient> form;
};

TEST_F(ObjectPickTest, Choosing_FillsTheThreeCellsAsOneEdit) {
    press_f4(1, [](ObjectPickDialog& pick) {
        EXPECT_TRUE(pick.isVisible());
        // The list opens at the row's object; strings are not offered.
        EXPECT_EQ(pick.chosen()->index, 0x1000);
        // Four are left: 0x1000 and the sub-indexes 0, 1 and 2 of 0x2000. The string 0x1008, of
        // type 0x0009, is the one dropped.
        EXPECT_EQ(pick.objects_view().rowCount(), 4);
        QTest::keyClicks(&pick.search_line(), q("hours"));
        QTest::keyClick(&pick.search_line(), Qt::Key_Return);
    });
    ASSERT_EQ(dialogs.shown.size(), 1u);
    // NByte comes from the object's data type: 0x0007 is a 32-bit unsigned number, so 4 bytes.
    // Sub-index 1 below is of type 0x0006, 16 bits, and gives 2.
    EXPECT_EQ(object_cells(1), (std::vector<std::string>{"0x2000", "2", "4"}));

    // Another pick, the arrows moving in the list from the search line.
    press_f4(1, [](ObjectPickDialog& pick) {
        // The row now holds 0x2000 sub-index 2 and the list opens there, so after the filter one
        // Up reaches sub-index 1.
        QTest::keyClicks(&pick.search_line(), q("2000"));
        QTest::keyClick(&pick.search_line(), Qt::Key_Up);
        QTest::keyClick(&pick.search_line(), Qt::Key_Return);
    });
    EXPECT_EQ(object_cells(1), (std::vector<std::string>{"0x2000", "1", "2"}));

    // One undo must bring back all three cells of a pick. If each cell were an edit of its own,
    // the first Ctrl+Z would restore NByte or another single cell and leave a mixed row.
    QTest::keyClick(&form->grid_view(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(object_cells(1), (std::vector<std::string>{"0x2000", "2", "4"}));
    QTest::keyClick(&form->grid_view(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(object_cells(1), (std::vector<std::string>{"0x1000", "0", "4"}));
    EXPECT_FALSE(form->editor().modified());
}

TEST_F(ObjectPickTest, PickObjectButton_OpensTheListToo) {
    // The current cell is the Mnemonic, not the Index, so the button has to work from another
    // column of the row.
    form->show_cell(1, Mnemonic);
    dialogs.script = [](QDialog& dialog) {
        auto& pick = static_cast<ObjectPickDialog&>(dialog);
        QTest::keyClicks(&pick.search_line(), q("2000 1"));
        QTest::keyClick(&pick.search_line(), Qt::Key_Return);
    };
    QPushButton* button = form->findChild<QPushButton*>(q("Btn_Pick"));
    ASSERT_NE(button, nullptr);
    // The ampersand that marks the keyboard shortcut is part of a Qt button's text and is taken
    // out before comparing.
    EXPECT_EQ(button->text().remove(QLatin1Char('&')), q("Pick Object"));
    button->click();
    EXPECT_EQ(object_cells(1), (std::vector<std::string>{"0x2000", "1", "2"}));
}

TEST_F(ObjectPickTest, EscapeOrNoMatch_LeavesTheRowAsItWas) {
    press_f4(1, [](ObjectPickDialog& pick) {
        QTest::keyClicks(&pick.search_line(), q("2000.1"));
        QTest::keyClick(&pick.search_line(), Qt::Key_Escape);
    });
    press_f4(1, [](ObjectPickDialog& pick) {
        QTest::keyClicks(&pick.search_line(), q("no such object"));
        // With nothing matching there is nothing to choose, so OK is disabled and Return must not
        // fill the row either.
        EXPECT_FALSE(pick.findChild<QPushButton*>(q("Btn_OK"))->isEnabled());
        QTest::keyClick(&pick.search_line(), Qt::Key_Return);
    });
    EXPECT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(object_cells(1), (std::vector<std::string>{"0x1000", "0", "4"}));
    // Equal cells alone would not show an edit that wrote the same values again; an empty undo
    // list does.
    EXPECT_FALSE(form->editor().can_undo());
}

TEST_F(ObjectPickTest, NodeWithoutDictionary_OpensNothingAndSaysWhy) {
    // The script fails the test if it is ever played, which catches a list opened for a node
    // without a dictionary.
    press_f4(2, [](ObjectPickDialog&) { ADD_FAILURE() << "no list for node 3"; });
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(message_line().toStdString(),
              "Node 3 has no dictionary: import its EDS or DCF file in Node Dictionaries to pick "
              "its objects with F4");
    EXPECT_EQ(object_cells(2), (std::vector<std::string>{"0x1000", "0", "4"}));

    press_f4(3, [](ObjectPickDialog&) { ADD_FAILURE() << "no list for a row without a node"; });
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_TRUE(message_line().startsWith(q("Enter the row's Device ID first")));
}

// Saves the list in the three shipped languages when PLEXOR_RENDER_DIR is
// set, for a look.
TEST_F(ObjectPickTest, Render_InTheShippedLanguages) {
    const char* out = std::getenv("PLEXOR_RENDER_DIR");
    if (out == nullptr)
        GTEST_SKIP() << "PLEXOR_RENDER_DIR is not set";
    for (const char* language : {"English", "Deutsch", "Italiano"}) {
        // Each round starts again from the default texts. English uses them as they are, the other
        // two read their .lng file over them.
        language::Load_Default_Language(ws.Lang_Table);
        if (std::string(language) != "English") {
            ASSERT_TRUE(language::Read_Language_File(
                ws.Lang_Table,
                fs::path(PLEXOR_SHIPPED_LANGUAGE_DIR) / (std::string(language) + ".lng")));
        }
        press_f4(1, [&](ObjectPickDialog& pick) {
            // The language table has changed since the form was made, so the texts are set again
            // before the picture is taken.
            pick.Set_Lang();
            QApplication::processEvents();
            pick.grab().save(q(out) + q("/object_pick_") + q(language) + q(".png"));
        });
        form->Set_Lang();
        QApplication::processEvents();
        form->grab().save(q(out) + q("/sdo_client_") + q(language) + q(".png"));
    }
}

}  // namespace
}  // namespace plexor::editors
