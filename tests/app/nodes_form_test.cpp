// The nodes' dictionaries window, reached from Step 3 of the main window.
#include <gtest/gtest.h>

#include <QTableWidget>
#include <filesystem>
#include <vector>

#include "app/nodes_form.h"
#include "main_window_fixture.h"
#include "support/files.h"

namespace plexor::app::testing {
namespace {

// Checks that the nodes window lists the nodes a project names and imports or removes their
// dictionary files. open_nodes() writes a project P with its tables and one dictionary, opens it
// in the main window and clicks Btn_Nodes. The tests then call import_for or remove_for on a row
// and look at the table, the recorded messages and the files on disk. Two values play the user:
// chosen is the file picked, messages.answer the reply to a question, and both have to be set
// before the call that uses them.
constexpr std::string_view kDriveEds =
    "[DeviceInfo]\nProductName=Drive X\n\n[MandatoryObjects]\nSupportedObjects=1\n1=0x1000\n\n"
    "[1000]\nParameterName=Device type\nDataType=0x0007\nAccessType=ro\n";
// Read with one warning: the object it lists has no section.
constexpr std::string_view kLooseEds =
    "[DeviceInfo]\nProductName=Valve\n\n[MandatoryObjects]\nSupportedObjects=2\n1=0x1000\n"
    "2=0x1001\n\n[1000]\nParameterName=Device type\nDataType=0x0007\nAccessType=ro\n";

class NodesFormTest : public MainWindowTest {
  protected:
    // Node 5 is named twice in sdo.xml and once in NodeGuard.xml, node 3 by NodeGuard.xml alone,
    // and node 9 has just a file. The list has to merge these into 3, 5, 9 without a duplicate.
    TFNodes& open_nodes() {
        make_configuration("P", 1);
        write_text(
            project() / "sdo.xml",
            "<sdo><row devIDB=\"5\"/><row devIDB=\"5\"/></sdo>\n<!--SW_VERSION = 2.205-->\n");
        write_text(project() / "NodeGuard.xml",
                   "<Node_Guarding><row NodeID=\"3\"/><row NodeID=\"5\"/></Node_Guarding>\n");
        write_text(project() / "nodes" / "9.eds", std::string(kDriveEds));
        write_text(sources / "loose.eds", std::string(kLooseEds));
        write_text(sources / "broken.eds", "[1000]\nParameterName=Device type\n");
        TFPlexoreFirmWare& main = start();
        open_through_dialog("P");
        TFNodes& form = *main.form<TFNodes>();
        // The lambda reads chosen when the form asks for a file, so a test can set it after
        // open_nodes() has returned. An empty optional plays a cancelled choice.
        form.set_file_chooser([this](QWidget*) { return chosen; });
        // Drops whatever opening the project recorded, so that the check after the click sees the
        // nodes window alone.
        dialogs.shown.clear();
        button("Btn_Nodes").click();
        EXPECT_EQ(dialogs.shown, std::vector<QDialog*>{&form});
        form.refresh();
        return form;
    }
    fs::path project() const { return exe_dir / "PROJECTS" / "P"; }
    std::string cell(TFNodes& form, int row, int column) {
        return form.nodes_view().item(row, column)->text().toStdString();
    }
    // Rows follow the order of listed_nodes(): with 3, 5, 9 listed, node 9 is row 2. A node that
    // is not listed gives the list's size, one past the last row.
    int row_of(TFNodes& form, std::uint8_t node) {
        const auto& nodes = form.listed_nodes();
        return static_cast<int>(std::find(nodes.begin(), nodes.end(), node) - nodes.begin());
    }

    fs::path sources = fresh_exe_dir("sources");
    std::optional<fs::path> chosen;
};

TEST_F(NodesFormTest, Lists_TheNodesTheTablesNameAndThoseWithAFile) {
    TFNodes& form = open_nodes();
    EXPECT_EQ(form.listed_nodes(), (std::vector<std::uint8_t>{3, 5, 9}));
    EXPECT_EQ(cell(form, 0, 1), "node guarding");
    EXPECT_EQ(cell(form, 0, 2), "none");
    EXPECT_EQ(cell(form, 1, 1), "SDO client, node guarding");
    EXPECT_EQ(cell(form, 2, 1), "not in the tables");
    EXPECT_EQ(cell(form, 2, 2), "nodes/9.eds");
    EXPECT_EQ(cell(form, 2, 3), "Drive X");
    EXPECT_EQ(cell(form, 2, 4), "1");
}

TEST_F(NodesFormTest, Import_CopiesTheFileAndShowsItsWarnings) {
    TFNodes& form = open_nodes();
    chosen = sources / "loose.eds";
    messages.messages.clear();
    form.import_for(row_of(form, 5));

    // The copy is named after the node, not after its source, and keeps the bytes as they were,
    // the entry with the warning included.
    EXPECT_EQ(test_support::read_file(project() / "nodes" / "5.eds"), kLooseEds);
    EXPECT_EQ(cell(form, row_of(form, 5), 3), "Valve");
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].kind, MessageKind::Warning);
    EXPECT_EQ(messages.messages[0].slot, 2118);
    // The 7 after the path is the line of 2=0x1001 in kLooseEds, with the blank line counted.
    EXPECT_EQ(
        messages.messages[0].text,
        "The file was imported. It has 1 warning(s):\n" + chosen->string() +
            ":7: [MandatoryObjects] lists 0x1001, which has no object section; it is left out");
}

TEST_F(NodesFormTest, Import_RefusedFileCopiesNothing) {
    TFNodes& form = open_nodes();
    chosen = sources / "broken.eds";
    messages.messages.clear();
    form.import_for(row_of(form, 3));

    EXPECT_FALSE(fs::exists(project() / "nodes" / "3.eds"));
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0],
              error_message(2117, "Error! The file was not imported: " + chosen->string() +
                                      ":1: the section [1000] lacks a key it needs: DataType "
                                      "AccessType"));
    // A cancelled choice does nothing at all.
    chosen.reset();
    messages.messages.clear();
    form.import_for(row_of(form, 3));
    EXPECT_TRUE(messages.messages.empty());
}

TEST_F(NodesFormTest, Remove_AsksFirst) {
    TFNodes& form = open_nodes();
    // Answered No first: the question must appear and the file must survive it.
    messages.answer = false;
    messages.messages.clear();
    form.remove_for(row_of(form, 9));
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].kind, MessageKind::Question);
    EXPECT_EQ(messages.messages[0].text, "Remove the dictionary of node 9?");
    EXPECT_TRUE(fs::exists(project() / "nodes" / "9.eds"));

    messages.answer = true;
    // The refusal left node 9 listed, so its row can be looked up again for the second try.
    form.remove_for(row_of(form, 9));
    EXPECT_FALSE(fs::exists(project() / "nodes" / "9.eds"));
    // Not named by the tables and without a file, node 9 is gone from the list.
    EXPECT_EQ(form.listed_nodes(), (std::vector<std::uint8_t>{3, 5}));
}

}  // namespace
}  // namespace plexor::app::testing
