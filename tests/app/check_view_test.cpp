// The findings window, the register map window and the check before
// anything is written for the device, driven through the main window.
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QTableView>
#include <map>
#include <set>
#include <sstream>

#include "../check/check_fixture.h"
#include "check/configuration_check.h"
#include "check/map_format.h"
#include "check/register_map.h"
#include "check_view/check_before_write_form.h"
#include "check_view/check_config_form.h"
#include "check_view/findings_model.h"
#include "check_view/register_map_form.h"
#include "check_view/register_map_model.h"
#include "editors/forms/frame_define_form.h"
#include "editors/forms/par_gen_form.h"
#include "editors/forms/table_form.h"
#include "main_window_fixture.h"
#include "support/configuration_document.h"
#include "support/files.h"

namespace plexor::app::testing {
namespace {

using check::FindingKind;
using check_view::TFCheckConfig;
using test_support::Attributes;
using test_support::table_document;

// Every row gets the index 0x2200 and read-only access, so a test varies just the register
// address, the sub-index and the size in bytes.
Attributes server_row(const char* address, const char* sub, const char* size) {
    return {{"Address", address}, {"HiWord", "1"},   {"LoWord", "2"}, {"R_W", "ReadOnly"},
            {"Index", "0x2200"},  {"SubIndex", sub}, {"nByte", size}, {"Mnemonic", ""}};
}

// The COB-ID is passed as the text stored in the file, so a test can write one number in two
// notations: "0x181" and "385" are both 385.
Attributes receive_row(const char* cob_id) {
    return {{"cobid", cob_id}, {"id_dev_orig", "1"}, {"dimension", "4"}, {"posind", "0"},
            {"n_tpdo", "0"},   {"TimeOut", "0"},     {"Mnemonic", ""}};
}

// nrpdo is fixed at 1, so the rows of a map built with this follow each other as registers of
// receive PDO 1. Positions of "0" make a register that no byte reaches.
Attributes map_row(const char* index, const char* positions) {
    return {{"index", index}, {"subindex", "0"}, {"nrpdo", "1"}, {"poscomp", positions}};
}

// The clean configuration of the check's tests with one fault of each kind:
// a node ID the communication parameters refuse (editor), a guarded node the
// compact image cannot read (build), register 10 in the SDO client and the
// receive map (register conflict), COB-ID 0x181 twice (COB-ID conflict), a
// receive map register that no byte reaches (dangling) and a sub-index 0 of
// two bytes (EDS).
std::map<std::string, std::string> one_of_each_kind() {
    auto documents = check::testing::clean_documents();
    // 200 is a readable number but lies above 127, the highest node ID CANopen has.
    documents["ParGen.xml"] = test_support::element_document(
        "GeneralParameter", {{"Device_Type", "0"}, {"CAN_ID", "200"}, {"CAN_MB_Start", "0"}});
    // 0xZZ carries the hexadecimal prefix without a hexadecimal digit after it, so it cannot be
    // turned into a number.
    documents["NodeGuard.xml"] = table_document(
        "Node_Guarding",
        {{{"NodeID", "0xZZ"}, {"GuardTime", "1000"}, {"LifeTimeFactor", "4"}, {"Mnemonic", ""}}});
    // Three rows for one PDO: the second repeats register 10 and the third is the one without
    // bytes. Their row numbers double as register numbers within the frame, which the test of the
    // findings window counts on.
    documents["sdopdo.xml"] =
        table_document("sdopdo", {map_row("40", "18"), map_row("10", "18"), map_row("43", "0")});
    documents["rpdodef.xml"] = table_document("rpdodef", {receive_row("0x181"), receive_row("385")});
    documents["sdo_server.xml"] =
        table_document("SDO_Server", {server_row("20", "1", "2"), server_row("21", "0", "2")});
    return documents;
}

// Only warnings: the two PDOs on one COB-ID.
std::map<std::string, std::string> only_warnings() {
    // The other documents stay clean, so the report holds this one finding, which a test below
    // counts.
    auto documents = check::testing::clean_documents();
    documents["rpdodef.xml"] = table_document("rpdodef", {receive_row("0x181"), receive_row("385")});
    return documents;
}

// The unreadable node ID is the one fault, in row 1 of NodeGuard.xml. Such an error stops the
// writing, whereas a warning leaves the choice to the user.
std::map<std::string, std::string> only_errors() {
    auto documents = check::testing::clean_documents();
    documents["NodeGuard.xml"] = table_document(
        "Node_Guarding",
        {{{"NodeID", "0xZZ"}, {"GuardTime", "1000"}, {"LifeTimeFactor", "4"}, {"Mnemonic", ""}}});
    return documents;
}

class CheckViewTest : public MainWindowTest {
  protected:
    // The main window with configuration "Plant" open, its documents `documents`.
    void start_with(const std::map<std::string, std::string>& documents) {
        make_configuration("Plant", std::nullopt);
        start();
        open_through_dialog("Plant");
        // Written after the configuration is opened, so the windows under test must read the
        // folder when they are used. Files that the map does not name keep their content, which
        // matters when a test writes several sets in turn.
        for (const auto& [file, text] : documents)
            write_text(project() / file, text);
    }
    fs::path project() const { return exe_dir / "PROJECTS" / "Plant"; }

    TFCheckConfig& findings_window() { return *window->form<TFCheckConfig>(); }
};

// Where an editor stood when it was shown for a finding.
struct OpenedAt {
    // The document for the three kinds of editor that where_opened knows, otherwise the dialog's
    // object name.
    std::string form;
    int row = 0;          // table row, or frame (1-based)
    int item = 0;         // register of the frame (1-based)
    std::string field;    // the field of the current column, or the focused control
};

// Asks the editor itself where it stands, so that a test can compare this with a finding's place.
// Qt and the models count from 0 and the places from 1, hence the added 1; what a kind of editor
// has no notion of stays 0 or empty.
OpenedAt where_opened(QDialog& dialog) {
    OpenedAt at;
    at.form = dialog.objectName().toStdString();
    if (auto* table = dynamic_cast<editors::TableForm*>(&dialog)) {
        at.form = std::string(table->edited_document());
        const QModelIndex current = table->grid_view().currentIndex();
        at.row = current.row() + 1;
        const editors::TableDescription& description = table->editor().description();
        // A grid column is not a field number: the description maps one to the other, and a column
        // marked kNoField belongs to no field, which leaves the name empty.
        const int field = description.columns[static_cast<std::size_t>(current.column())].field;
        if (field != editors::kNoField)
            at.field = description.document->fields[static_cast<std::size_t>(field)].name;
    } else if (auto* define = dynamic_cast<editors::FrameDefineForm*>(&dialog)) {
        at.form = std::string(define->edited_document());
        at.row = define->model().selected_frame() + 1;
        at.item = define->model().selected_register() + 1;
    } else if (auto* par_gen = dynamic_cast<editors::TFParGen*>(&dialog)) {
        at.form = std::string(par_gen->edited_document());
        if (QWidget* focused = dialog.focusWidget())
            at.field = focused->objectName().toStdString();
    }
    return at;
}

TEST_F(CheckViewTest, FindingsWindow_ListsEveryKindAndOpensEachAtItsPlace) {
    start_with(one_of_each_kind());
    std::vector<check::Finding> listed;
    std::vector<OpenedAt> opened;
    std::set<FindingKind> kinds;
    // The script runs for the findings window and again, nested inside it, for the editor that a
    // double click opens. Returning from the nested run closes that editor.
    dialogs.script = [&](QDialog& dialog) {
        auto* findings = dynamic_cast<TFCheckConfig*>(&dialog);
        if (!findings) {
            opened.push_back(where_opened(dialog));
            return;
        }
        // Copied before the first editor opens, because the window checks again when an editor
        // closes and its report may then be a new one.
        listed = findings->report().findings;
        QTableView& view = findings->findings_view();
        const int rows = view.model()->rowCount();
        for (int row = 0; row < rows; ++row) {
            // Looked up anew in each turn for the same reason: an index kept from before a renewed
            // check need not be valid.
            const QModelIndex cell = view.model()->index(row, check_view::FindingsModel::Text);
            // A row outside the visible part has no place in the viewport to click on.
            view.scrollTo(cell);
            // A double click is a press, a release and a second press.
            const QPoint point = view.visualRect(cell).center();
            QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, point);
            QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, point);
        }
    };

    button("Btn_Check_Config").click();

    for (const check::Finding& finding : listed)
        kinds.insert(finding.kind);
    EXPECT_EQ(kinds.size(), 6u);
    ASSERT_EQ(opened.size(), listed.size());
    // The list shows errors first, each group in the check's order.
    std::vector<check::Finding> expected = listed;
    // The sort must be stable to keep the check's order within a severity; errors come first
    // because their severity has the lower value.
    std::stable_sort(expected.begin(), expected.end(), [](const auto& a, const auto& b) {
        return a.severity < b.severity;
    });
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const Place& place = expected[i].place;
        SCOPED_TRACE(check::testing::where(place));
        EXPECT_EQ(opened[i].form, place.document);
        // The communication parameters are a form without rows, so the place is a control: the
        // node ID's field.
        if (place.document == "ParGen.xml") {
            EXPECT_EQ(opened[i].field, "E_ID_CANopen");
        } else if (place.document == "sdopdo.xml") {
            // Row 3 of the map is the third register of receive PDO 1.
            EXPECT_EQ(opened[i].row, 1);
            // For instance the dangling register in map row 3 is expected as frame 1, register 3.
            EXPECT_EQ(opened[i].item, place.row);
        } else {
            EXPECT_EQ(opened[i].row, place.row);
            EXPECT_EQ(opened[i].field, place.field);
        }
    }
}

TEST_F(CheckViewTest, FindingsWindow_CheckedAgainWhenTheEditorCloses) {
    start_with(only_warnings());
    std::size_t before = 0;
    std::size_t after = 0;
    dialogs.script = [&](QDialog& dialog) {
        auto* findings = dynamic_cast<TFCheckConfig*>(&dialog);
        // This branch is the editor, run from within open_finding below. It changes the file
        // directly, and returning closes the editor.
        if (!findings) {
            // The user corrects the second PDO's COB-ID and leaves with OK.
            write_text(project() / "rpdodef.xml",
                       table_document("rpdodef", {receive_row("0x181"), receive_row("0x182")}));
            return;
        }
        before = findings->report().findings.size();
        // Comes back after the editor has closed and the check has run again, so the next line
        // already sees the new report. COB-IDs 0x181 and 385 gave one finding; 0x181 and 0x182
        // give none.
        findings->open_finding(0);
        after = findings->report().findings.size();
    };

    button("Btn_Check_Config").click();

    EXPECT_EQ(before, 1u);
    EXPECT_EQ(after, 0u);
}

// The gauges count what the editors let the user fill; where the device
// holds more, the hint says both.
TEST_F(CheckViewTest, FindingsWindow_GaugesShowWhatTheEditorsTake) {
    start_with(only_warnings());
    std::map<std::string, std::pair<int, std::string>> gauges;
    dialogs.script = [&](QDialog& dialog) {
        // Each gauge is filed under the first 14 characters of its description: "rpdodef.xml: the
        // ..." becomes "rpdodef.xml: t", and the 10 characters of "sdopdo.xml" stay whole.
        for (auto* gauge : dialog.findChildren<QProgressBar*>())
            gauges[gauge->accessibleDescription().toStdString().substr(0, 14)] = {
                gauge->maximum(), gauge->toolTip().toStdString()};
    };

    button("Btn_Check_Config").click();

    const auto editor_takes = [](const char* document, int rows, int device) {
        return std::string(document) + ": the editor takes " + std::to_string(rows) +
               " rows, the device holds " + std::to_string(device);
    };
    // The maximum is the smaller figure, what the editor takes: 16 rows where the device holds 32.
    // A gauge that is not there would read as 0 and an empty hint, since operator[] adds the
    // entry.
    EXPECT_EQ(gauges["rpdodef.xml: t"], std::make_pair(16, editor_takes("rpdodef.xml", 16, 32)));
    EXPECT_EQ(gauges["NodeGuard.xml:"], std::make_pair(32, editor_takes("NodeGuard.xml", 32, 64)));
    EXPECT_EQ(gauges["sdo.xml: the e"], std::make_pair(1500, editor_takes("sdo.xml", 1500, 1536)));
    EXPECT_EQ(gauges["emcydef.xml: t"], std::make_pair(100, editor_takes("emcydef.xml", 100, 128)));
    // The maps have no table editor: the device's figure alone.
    EXPECT_EQ(gauges["sdopdo.xml"].first, 512);
}

TEST_F(CheckViewTest, FindingsWindow_FiltersAndCopies) {
    start_with(one_of_each_kind());
    dialogs.script = [&](QDialog& dialog) {
        auto* findings = dynamic_cast<TFCheckConfig*>(&dialog);
        ASSERT_NE(findings, nullptr);
        QAbstractItemModel& shown = *findings->findings_view().model();
        const int all = shown.rowCount();
        auto* severity = dialog.findChild<QComboBox*>(q("CB_Severity"));
        auto* kind = dialog.findChild<QComboBox*>(q("CB_Kind"));
        severity->setCurrentIndex(2);  // warnings
        const std::size_t warnings = findings->report().count(check::Severity::Warning);
        EXPECT_EQ(shown.rowCount(), static_cast<int>(warnings));
        // Entry 0 of the box stands for no filter, so the kinds begin at 1. Combined with the
        // severity filter one row is left, the pair of PDOs on 0x181.
        kind->setCurrentIndex(1 + static_cast<int>(FindingKind::CobIdConflict));
        EXPECT_EQ(shown.rowCount(), 1);
        // Copies the rows that the two filters leave, not the whole report.
        dialog.findChild<QAbstractButton*>(q("Btn_Copy"))->click();
        const QStringList lines =
            QApplication::clipboard()->text().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        ASSERT_EQ(lines.size(), 2);  // the heads and the one finding
        // The editor, row and column as the user sees them; the file and
        // attribute behind them in the tooltip.
        // The sentence names its places in the same words; its tooltip adds
        // them as stored.
        EXPECT_EQ(lines[1], q("Warning\tCOB-ID used twice\tSet Receive PDO\t1\tCob-ID\tCOB-ID "
                              "0x181 is used by Set Receive PDO, row 1, Cob-ID and Set Receive "
                              "PDO, row 2, Cob-ID"));
        EXPECT_EQ(shown.index(0, 2).data(Qt::ToolTipRole).toString(),
                  q("rpdodef.xml row 1 (cobid)"));
        EXPECT_TRUE(shown.index(0, check_view::FindingsModel::Text)
                        .data(Qt::ToolTipRole)
                        .toString()
                        .endsWith(q("\nCOB-ID 0x181 is used by rpdodef.xml row 1 (cobid) and "
                                    "rpdodef.xml row 2 (cobid)")));
        severity->setCurrentIndex(0);
        kind->setCurrentIndex(0);
        EXPECT_EQ(shown.rowCount(), all);
    };

    button("Btn_Check_Config").click();
}

// A finding double-clicked before EDS File leaves without writing and opens
// its editor at that place.
TEST_F(CheckViewTest, BeforeWriting_DoubleClickOpensTheFindingsEditor) {
    start_with(only_errors());
    // With an answer ready, the missing file below can only mean that the writing was never
    // reached.
    eds.answer = exe_dir / "out.eds";
    std::vector<OpenedAt> opened;
    dialogs.script = [&](QDialog& dialog) {
        if (dialog.objectName() != q("TFCheckBeforeWrite")) {
            opened.push_back(where_opened(dialog));
            return;
        }
        auto* list = dialog.findChild<QTableView*>(q("LV_Findings"));
        ASSERT_NE(list, nullptr);
        const QModelIndex first = list->model()->index(0, 0);
        // Emits the view's signal directly in place of the mouse events. The check's dialog then
        // has to close by itself, as the script clicks no button.
        emit list->doubleClicked(first);
    };

    button("Btn_EDS_File").click();

    EXPECT_FALSE(fs::exists(exe_dir / "out.eds"));
    EXPECT_EQ(eds.asked, 0);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].form, "NodeGuard.xml");
    EXPECT_EQ(opened[0].row, 1);
    EXPECT_EQ(opened[0].field, "NodeID");
}

// EDS File and Update Device with errors, with warnings answered No and
// Yes, and with nothing found.
TEST_F(CheckViewTest, BeforeWriting_ErrorsStopWarningsAskNothingFoundIsSilent) {
    struct Case {
        const char* name;
        std::map<std::string, std::string> documents;
        const char* answer;  // the button of the check's dialog; none: no dialog
        bool written;
    };
    const Case cases[] = {
        {"errors", only_errors(), "Btn_OK", false},
        {"warnings, No", only_warnings(), "Btn_Cancel", false},
        {"warnings, Yes", only_warnings(), "Btn_OK", true},
        {"nothing found", check::testing::clean_documents(), nullptr, true},
    };
    start_with({});
    eds.answer = exe_dir / "out.eds";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& [file, text] : c.documents)
            write_text(project() / file, text);
        for (const char* action : {"Btn_EDS_File", "Btn_CreateBin"}) {
            SCOPED_TRACE(action);
            // Removes what the previous run wrote, or a case that writes nothing would find the
            // old output. bin is made again empty because the images go into it.
            fs::remove(*eds.answer);
            fs::remove_all(project() / "bin");
            fs::create_directories(project() / "bin");
            std::vector<std::string> shown;
            dialogs.script = [&](QDialog& dialog) {
                shown.push_back(dialog.objectName().toStdString());
                // Other dialogs, such as the one Update Device shows after the images, are
                // recorded and need no click.
                if (dynamic_cast<check_view::TFCheckBeforeWrite*>(&dialog) != nullptr) {
                    auto* cancel = dialog.findChild<QAbstractButton*>(q("Btn_Cancel"));
                    // With errors there is no choice to make.
                    EXPECT_EQ(cancel->isVisible(), std::string(c.name) != "errors");
                    dialog.findChild<QAbstractButton*>(q(c.answer))->click();
                }
            };

            button(action).click();

            // Each action has its own proof of writing: the chosen file for EDS File, bank.bin for
            // Update Device.
            const bool wrote = std::string(action) == "Btn_EDS_File"
                                   ? fs::exists(*eds.answer)
                                   : fs::exists(project() / "bin" / "bank.bin");
            EXPECT_EQ(wrote, c.written);
            const bool asked = !shown.empty() && shown.front() == "TFCheckBeforeWrite";
            EXPECT_EQ(asked, c.answer != nullptr);
        }
    }
    // The last script refers to locals of the loop that no longer exist.
    dialogs.script = {};
}

// An export proposes <configuration>.<suffix>, first in the configuration's
// folder, then in the folder written to last, and says where it wrote.
TEST_F(CheckViewTest, RegisterMap_ExportProposesTheNameInTheLastFolderAndSaysWhereItWrote) {
    start_with(check::testing::clean_documents());
    check_view::TFRegisterMap& map_form = findings_window().register_map();
    const std::string name = ws.Project_Name;
    std::vector<fs::path> proposed;
    fs::create_directories(exe_dir / "exports");
    // Stands in for the file dialog: it notes the proposal and answers map.csv whatever the
    // format. The Markdown export therefore overwrites that file, and the test is about the
    // proposals, not the content.
    map_form.set_file_chooser([&](const check_view::MapFormat&, QWidget*, const fs::path& offered) {
        proposed.push_back(offered);
        return std::optional<fs::path>(exe_dir / "exports" / "map.csv");
    });
    dialogs.script = [&](QDialog&) {
        auto* written = map_form.findChild<QLabel*>(q("L_Written"));
        ASSERT_NE(written, nullptr);
        EXPECT_EQ(written->text(), QString());

        map_form.export_as(*check::map_format_named("csv"));
        map_form.export_as(*check::map_format_named("markdown"));

        // The first proposal is in the configuration's folder, the second in exports, where the
        // first export went. Only the folder is remembered: the name is made afresh as
        // configuration plus suffix.
        EXPECT_EQ(proposed, (std::vector<fs::path>{project() / (name + ".csv"),
                                                   exe_dir / "exports" / (name + ".md")}));
        EXPECT_TRUE(fs::exists(exe_dir / "exports" / "map.csv"));
        EXPECT_EQ(written->text().toStdString(),
                  "Written: " + (exe_dir / "exports" / "map.csv").string());
    };

    dialogs.run(map_form);
}

// A row of the map opens the editor of its use at that place.
TEST_F(CheckViewTest, RegisterMap_DoubleClickOpensTheUsesEditor) {
    start_with(check::testing::clean_documents());
    check_view::TFRegisterMap& map_form = findings_window().register_map();
    std::vector<OpenedAt> opened;
    dialogs.script = [&](QDialog& dialog) {
        if (&dialog != &map_form) {
            opened.push_back(where_opened(dialog));
            return;
        }
        map_form.filter_field().setText(q("speed"));  // the SDO client's mnemonic
        ASSERT_EQ(map_form.map_view().model()->rowCount(), 1);
        emit map_form.map_view().doubleClicked(map_form.map_view().model()->index(0, 0));
    };

    dialogs.run(map_form);

    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].form, "sdo.xml");
    EXPECT_EQ(opened[0].row, 1);
}

TEST_F(CheckViewTest, RegisterMap_TableAndExportsAgreeWithTheCommand) {
    auto documents = check::testing::clean_documents();
    // Register 10 appears here and in the SDO client, so the map has exactly one register used
    // twice; row 43 of the other set is left out.
    documents["sdopdo.xml"] = table_document("sdopdo", {map_row("40", "18"), map_row("10", "18")});
    start_with(documents);
    check_view::TFRegisterMap& map_form = findings_window().register_map();
    dialogs.script = [&](QDialog& dialog) {
        ASSERT_EQ(&dialog, &map_form);
        // Computed from the same folder by the functions of the check, so window and command are
        // compared over one set of documents.
        const check::RegisterMap expected = check::Register_Map(project(), ws.Lang_Table);
        const std::string title = check::map_title(project());
        const struct {
            std::string_view format;
            std::string text;
        } exports[] = {
            {"csv", check::map_csv(expected)},
            {"html", check::map_html(expected, title)},
            {"markdown", check::map_markdown(expected, title)},
        };
        for (const auto& e : exports) {
            const fs::path file = exe_dir / "map.out";
            ASSERT_TRUE(map_form.export_to(*check::map_format_named(e.format), file));
            EXPECT_EQ(test_support::read_file(file), e.text);
        }

        // Each row of the table is the command's CSV line: address, 4xxxx,
        // the source's place and the mnemonic; the two uses of register 10
        // highlighted.
        QAbstractItemModel& table = *map_form.map_view().model();
        std::istringstream csv(check::map_csv(expected));
        std::string line;
        std::getline(csv, line);
        int row = 0;
        while (std::getline(csv, line)) {
            ASSERT_LT(row, table.rowCount());
            const auto cell = [&](int column) {
                return table.index(row, column).data().toString().toStdString();
            };
            // Comparing the start and the end of the line avoids taking apart quoted CSV fields in
            // between. The last column is yes or no and has to agree with the highlighting.
            EXPECT_TRUE(line.starts_with(cell(0) + "," + cell(1) + ",")) << line;
            EXPECT_TRUE(line.ends_with(table.index(row, 0)
                                               .data(check_view::RegisterMapModel::DuplicateRole)
                                               .toBool()
                                           ? ",yes"
                                           : ",no"))
                << line;
            ++row;
        }
        // The loop shows that no CSV line lacks a row; this shows that no row lacks a line.
        EXPECT_EQ(row, table.rowCount());

        map_form.only_used_twice().setChecked(true);
        EXPECT_EQ(table.rowCount(), 2);
        EXPECT_EQ(table.index(0, 0).data().toInt(), 10);
        map_form.only_used_twice().setChecked(false);
        map_form.filter_field().setText(q("speed"));  // the SDO client's mnemonic
        EXPECT_EQ(table.rowCount(), 1);
        // The place in the editor's words, the file behind it in the tooltip.
        const QModelIndex place = table.index(0, check_view::RegisterMapModel::Place);
        EXPECT_EQ(place.data().toString(), q("Set Client SDO, row 1, Address"));
        EXPECT_TRUE(place.data(Qt::ToolTipRole).toString().startsWith(q("sdo.xml row 1\n")));
        map_form.filter_field().clear();

        map_form.open_in_browser();
        ASSERT_EQ(browser.opened.size(), 1u);
        EXPECT_TRUE(browser.opened[0].starts_with("file:///")) << browser.opened[0];
        // No browser: the user is told, not left waiting for a window.
        const std::size_t told = messages.messages.size();
        // From here on the recorder reports that the browser did not start; told was taken
        // beforehand so that just this message counts.
        browser.starts = false;
        map_form.open_in_browser();
        ASSERT_EQ(messages.messages.size(), told + 1);
        EXPECT_EQ(messages.messages.back().text, "Error! The browser could not be started.");
    };

    dialogs.run(map_form);
}

TEST_F(CheckViewTest, Models_PassTheModelTester) {
    start_with(one_of_each_kind());
    const check::CheckReport report = check::Check_Configuration(project(), ws.Lang_Table);
    const check::RegisterMap map = check::Register_Map(project(), ws.Lang_Table);
    // The models receive pointers, so the report and both maps are declared ahead of them and
    // outlive them.
    const check::RegisterMap empty;

    check_view::FindingsModel findings(ws.Lang_Table, nullptr);
    check_view::FindingsFilter filter(nullptr);
    filter.setSourceModel(&findings);
    // A tester follows its model's signals and ends the program at an inconsistency. It is
    // attached while the model is empty so that it watches the filling, filtering and sorting that
    // follow.
    QAbstractItemModelTester findings_tester(&findings,
                                             QAbstractItemModelTester::FailureReportingMode::Fatal);
    QAbstractItemModelTester filter_tester(&filter,
                                           QAbstractItemModelTester::FailureReportingMode::Fatal);
    findings.set_findings(&report.findings);
    filter.sort(0);
    // The dangling register is no error, so the two filters together leave nothing, and lifting
    // both brings all findings back.
    filter.set_kind(FindingKind::Dangling);
    filter.set_severity(check::Severity::Error);
    EXPECT_EQ(filter.rowCount(), 0);
    filter.set_severity(std::nullopt);
    filter.set_kind(std::nullopt);
    EXPECT_EQ(filter.rowCount(), static_cast<int>(report.findings.size()));

    check_view::RegisterMapModel uses(ws.Lang_Table, nullptr);
    check_view::RegisterMapFilter map_filter(nullptr);
    map_filter.setSourceModel(&uses);
    QAbstractItemModelTester uses_tester(&uses,
                                         QAbstractItemModelTester::FailureReportingMode::Fatal);
    QAbstractItemModelTester map_filter_tester(
        &map_filter, QAbstractItemModelTester::FailureReportingMode::Fatal);
    uses.set_map(&map);
    map_filter.sort(1, Qt::DescendingOrder);
    map_filter.set_only_duplicates(true);
    map_filter.set_text(q("sdo"));
    // Swaps the map for an empty one while sorting, text and duplicates filters are active, so the
    // rows vanish beneath a filter that is in use.
    uses.set_map(&empty);
    EXPECT_EQ(map_filter.rowCount(), 0);
}

}  // namespace
}  // namespace plexor::app::testing
