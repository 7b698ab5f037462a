// Step 1: creating and opening a configuration through its dialogs.
#include <QAbstractButton>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include "main_window_fixture.h"

namespace plexor::app::testing {
namespace {

// Drives the New and Open dialogs of the main window and checks what they leave in the labels, in
// ws and under PROJECTS. A test puts its steps into dialogs.script, or uses open_through_dialog,
// and then the button click runs the dialog to its end. That is why the script has to be set
// before the click and the expectations come straight after it. Configurations that must already
// exist are made before start(). Refusals are read from the recorded messages.
TEST_F(MainWindowTest, NewConfiguration_ThroughDialog_BecomesActiveAndReopensAtNextStart) {
    start();
    dialogs.script = [](QDialog& dialog) {
        dialog.findChild<QLineEdit*>(q("E_New_Proj"))->setText(q("Line1"));
        QTest::keyClick(dialog.findChild<QLineEdit*>(q("E_New_Proj")), Qt::Key_Return);
    };

    button("Btn_New").click();

    EXPECT_TRUE(messages.messages.empty());
    EXPECT_EQ(text_of("L_Name_Conf"), "Opened Configuration of the Converter : ");
    EXPECT_EQ(text_of("L_Name_Conf_L2"), "Line1");
    EXPECT_TRUE(fs::is_directory(exe_dir / "PROJECTS" / "Line1" / "bin"));
    EXPECT_TRUE(button("Btn_PDO_Tra_Def").isHidden());

    // The first window is closed and destroyed before the second start, so the name read
    // afterwards cannot come from a label that was merely left over.
    window->close();
    window.reset();
    start();
    EXPECT_EQ(text_of("L_Name_Conf_L2"), "Line1");
    EXPECT_TRUE(ws.has_project());
}

TEST_F(MainWindowTest, NewConfiguration_RefusedName_ShowsMessageAndStaysOpen) {
    struct Case {
        const char* name;
        int slot;
        // Text expected after the language table's entry for the slot. For the empty name the
        // whole message is text(107) followed by ": the name is empty"; an empty why means the
        // table text alone.
        std::string why;
    } cases[] = {
        {"", 107, ": the name is empty"},
        {"Line1", 106, ""},   // already exists
        {"Line1 ", 106, ""},  // the same name once trimmed, not a second one
        {"no/such/place", 105, ": the character / is not allowed in a name"},
    };
    make_configuration("Line1", std::nullopt);
    TFPlexoreFirmWare& main = start();

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages.messages.clear();
        // Starts as false, so a script that never ran fails the case too.
        bool stayed_open = false;
        dialogs.script = [&](QDialog& dialog) {
            auto* edit = dialog.findChild<QLineEdit*>(q("E_New_Proj"));
            edit->setText(q(c.name));
            dialog.findChild<QAbstractButton*>(q("Btn_OK"))->click();
            // Has to be noted inside the script, while the dialog is still open. The field must
            // hold the name exactly as entered, so "Line1 " keeps its trailing space.
            stayed_open = dialog.isVisible() && edit->text() == q(c.name);
            // Cancel ends the refused dialog, which lets the click on Btn_New return and the next
            // case begin.
            dialog.findChild<QAbstractButton*>(q("Btn_Cancel"))->click();
        };

        button("Btn_New").click();

        // Fatal on purpose, because the following lines index messages[0].
        ASSERT_EQ(messages.messages.size(), 1u);
        EXPECT_EQ(messages.messages[0].slot, c.slot);
        EXPECT_EQ(messages.messages[0].kind, MessageKind::Error);
        EXPECT_EQ(messages.messages[0].text, ws.Lang_Table.text(c.slot) + c.why);
        EXPECT_TRUE(stayed_open);
        EXPECT_FALSE(ws.has_project());
        EXPECT_EQ(text_of("L_Name_Conf"), "None Configuration Opened ");
    }
    (void)main;
}

TEST_F(MainWindowTest, OpenConfiguration_ChosenEntry_BecomesActive) {
    make_configuration("Alpha", std::nullopt);
    make_configuration("Beta", std::nullopt);
    start();

    open_through_dialog("Beta");

    EXPECT_EQ(text_of("L_Name_Conf"), "Opened Configuration of the Converter : ");
    EXPECT_EQ(text_of("L_Name_Conf_L2"), "Beta");
    EXPECT_EQ(ws.Project_Name, "Beta");
}

TEST_F(MainWindowTest, OpenConfiguration_EntryChosenByKeyboard_BecomesActive) {
    make_configuration("Alpha", std::nullopt);
    make_configuration("Beta", std::nullopt);
    start();
    QString highlighted;
    dialogs.script = [&](QDialog& dialog) {
        auto* list = dialog.findChild<QListWidget*>(q("ListBox1"));
        list->setFocus();
        QTest::keyClick(list, Qt::Key_End);
        // Taken from the list instead of written as "Beta", so the test does not depend on the
        // order in which the entries are listed.
        highlighted = list->currentItem()->text();
        // A control-click that clears the selection leaves the chosen name.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier,
                          list->visualItemRect(list->currentItem()).center());
        dialog.findChild<QAbstractButton*>(q("Btn_OK"))->click();
    };

    button("Btn_Open").click();

    // Without this, a script that never ran would compare an empty name with an empty Project_Name
    // and pass.
    EXPECT_FALSE(highlighted.isEmpty());
    EXPECT_EQ(ws.Project_Name, highlighted.toStdString());
}

TEST_F(MainWindowTest, OpenConfiguration_ActiveOnePreselected_EmptyListLeavesNone) {
    make_configuration("line2", std::nullopt);
    start();
    open_through_dialog("line2");
    QString preselected;
    dialogs.script = [&](QDialog& dialog) {
        auto* list = dialog.findChild<QListWidget*>(q("ListBox1"));
        // With no current item the name stays empty, and the comparison after the click fails
        // instead of a null item being read.
        preselected = list->currentItem() ? list->currentItem()->text() : QString();
        fs::remove_all(exe_dir / "PROJECTS" / "line2");
        dialog.findChild<QAbstractButton*>(q("Btn_OK"))->click();
    };

    button("Btn_Open").click();
    EXPECT_EQ(preselected, q("line2"));
    // The folder vanished while the dialog was open, so the next showing is
    // empty and OK leaves no configuration.
    dialogs.script = [](QDialog& dialog) {
        EXPECT_EQ(dialog.findChild<QListWidget*>(q("ListBox1"))->count(), 0);
        dialog.findChild<QAbstractButton*>(q("Btn_OK"))->click();
    };
    button("Btn_Open").click();

    EXPECT_FALSE(ws.has_project());
    EXPECT_EQ(text_of("L_Name_Conf"), "None Configuration Opened ");
    EXPECT_EQ(text_of("L_Name_Conf_L2"), "Use Step1 to open or create new configuration");
}

}  // namespace
}  // namespace plexor::app::testing
