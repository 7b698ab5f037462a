/*
 * Drives the main window as a user would, clicking its controls and reading back captions,
 * messages and files. The fixture gives a test a fresh program folder and builds the window over a
 * workspace and recording services for messages, dialogs, the browser and the EDS file question. A
 * script set on the dialog service runs while a dialog is up and plays the user's part, so it must
 * be in place before the click that opens the dialog. The tests at the end leave the fixture: one
 * checks captions on a window that is not shown, three run real child processes to check the
 * updater's wait.
 */
#include <QLineEdit>
#include <QListWidget>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <chrono>

#include "app/external_program.h"
#include "form_test_support.h"
#include "language/lang_table.h"

namespace plexor::app::testing {
namespace {

// Holds what the window works with, because the tests change it after start, for example
// eds.answer or the settings in ws, and expect the window to see the change.
class MainWindowTest : public ::testing::Test {
  protected:
    void TearDown() override {
        // The window goes before its folder, so it is not left running over files that have been
        // removed.
        window.reset();
        fs::remove_all(exe_dir);
    }

    // Replacing ws with an empty workspace means a second start knows only what the first one left
    // on disk. A caller that starts twice resets window first, because the assignment here would
    // otherwise change the workspace under a living window.
    TFPlexoreFirmWare& start() {
        ws = workspace::Workspace{};
        window = std::make_unique<TFPlexoreFirmWare>(ws, exe_dir,
                                                     GuiServices{messages, dialogs, browser, eds});
        window->show();
        QApplication::processEvents();
        return *window;
    }

    QAbstractButton& button(const char* name) {
        auto* found = window->findChild<QAbstractButton*>(q(name));
        EXPECT_NE(found, nullptr) << name;
        return *found;
    }
    QLabel& label(const char* name) {
        auto* found = window->findChild<QLabel*>(q(name));
        EXPECT_NE(found, nullptr) << name;
        return *found;
    }
    std::string text_of(const char* name) { return label(name).text().toStdString(); }

    // Without a device type the configuration is a bare folder with no ParGen.xml. Calling it
    // again for the same name is allowed: the existing folders are accepted and the file is
    // written anew, which one test uses to change a type while an editor is open.
    void make_configuration(const std::string& name, std::optional<int> device_type) {
        fs::create_directories(exe_dir / "PROJECTS" / name / "bin");
        if (device_type) {
            write_text(exe_dir / "PROJECTS" / name / "ParGen.xml",
                       "<GeneralParameter><Device_Type>" + std::to_string(*device_type) +
                           "</Device_Type></GeneralParameter>\n<!--SW_VERSION = 2.205-->\n");
        }
    }

    // Opens `name` through the open dialog, as the user would.
    void open_through_dialog(const std::string& name) {
        // The click on Btn_Open returns after the dialog has closed, so the choice has to be made
        // from inside the script. An ASSERT that fails in it leaves the lambda, not the calling
        // test.
        dialogs.script = [&](QDialog& dialog) {
            auto* list = dialog.findChild<QListWidget*>(q("ListBox1"));
            ASSERT_NE(list, nullptr);
            const auto items = list->findItems(QString::fromStdString(name), Qt::MatchExactly);
            ASSERT_EQ(items.size(), 1);
            // Item views take mouse input through their viewport, and visualItemRect is given in
            // the viewport's coordinates, so the click lands on the entry without a conversion.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                              list->visualItemRect(items.front()).center());
            dialog.findChild<QAbstractButton*>(q("Btn_OK"))->click();
        };
        button("Btn_Open").click();
        dialogs.script = {};
    }

    fs::path exe_dir = fresh_exe_dir("main");
    workspace::Workspace ws;
    CollectingSink messages;
    ScriptedDialogs dialogs;
    RecordingBrowser browser;
    FixedEdsChoice eds;
    // Declared last and therefore destroyed first, since it refers to the workspace and services
    // above.
    std::unique_ptr<TFPlexoreFirmWare> window;
};

TEST_F(MainWindowTest, StepButtons_NoConfiguration_ProjectNotValid) {
    start();
    const char* steps[] = {"Btn_Prm_Gen",     "Btn_SDO_Client", "Btn_SDO_Server",  "Btn_EMCY_Rec",
                           "Btn_EMCY_Def",    "Btn_PDO_Rec",    "Btn_PDO_Rec_Def", "Btn_PDO_Tra",
                           "Btn_PDO_Tra_Def", "Btn_NodeGuard",  "Btn_EDS_File",    "Btn_CreateBin"};

    // click() acts on a hidden button as well, so Btn_PDO_Tra_Def is tested whether or not it is
    // on show.
    for (const char* name : steps) {
        SCOPED_TRACE(name);
        // Without this the count of one would hold for the first step and fail from the second on.
        messages.messages.clear();
        button(name).click();
        ASSERT_EQ(messages.messages.size(), 1u);
        EXPECT_EQ(messages.messages[0], error_message(18, "Error! Project not Valid"));
    }
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(eds.asked, 0);
}

TEST_F(MainWindowTest, StepOneInfoOptionsClose_NoConfiguration_Work) {
    TFPlexoreFirmWare& main = start();

    button("Btn_New").click();
    button("Btn_Open").click();
    button("Btn_Info").click();
    button("Btn_Opz").click();
    button("Btn_Close").click();

    EXPECT_TRUE(messages.messages.empty());
    // Comparing pointers in click order shows that the window ran its own forms, once each and in
    // the order of the buttons. Btn_Close adds no entry.
    const std::vector<QDialog*> expected{main.forms().New_Project.get(),
                                         main.forms().OpenConf.get(), main.forms().About.get(),
                                         main.forms().SoftOptions.get()};
    EXPECT_EQ(dialogs.shown, expected);
    EXPECT_FALSE(main.isVisible());
    EXPECT_TRUE(fs::exists(exe_dir / "Plexor.xml"));
}

TEST_F(MainWindowTest, Close_SettingsCannotBeWritten_ReportedAndStillCloses) {
    TFPlexoreFirmWare& main = start();
    // A folder of that name defeats the write even for a user whom file permissions would not
    // stop, such as root.
    fs::create_directory(exe_dir / "Plexor.xml");  // a folder where the file belongs

    button("Btn_Close").click();

    EXPECT_FALSE(main.isVisible());
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].kind, MessageKind::Error);
    EXPECT_NE(messages.messages[0].text.find("Plexor.xml"), std::string::npos);
}

TEST_F(MainWindowTest, FreshStart_ConfigurationLinesSayNoneOpened) {
    start();

    EXPECT_EQ(text_of("L_Name_Conf"), "None Configuration Opened ");
    EXPECT_EQ(text_of("L_Name_Conf_L2"), "Use Step1 to open or create new configuration");
    EXPECT_TRUE(fs::is_directory(exe_dir / "PROJECTS"));
}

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

    // Closing comes first because it saves the settings, then the window is destroyed before
    // start() replaces ws. The new workspace is empty at first, so Line1 can come back only from
    // disk.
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
    } cases[] = {
        {"", 107},
        {"Line1", 106},          // already exists
        {"no/such/place", 105},  // the folder cannot be made
    };
    make_configuration("Line1", std::nullopt);
    TFPlexoreFirmWare& main = start();

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages.messages.clear();
        // Starts false, so a dialog that was never shown fails the case too.
        bool stayed_open = false;
        dialogs.script = [&](QDialog& dialog) {
            auto* edit = dialog.findChild<QLineEdit*>(q("E_New_Proj"));
            edit->setText(q(c.name));
            dialog.findChild<QAbstractButton*>(q("Btn_OK"))->click();
            // Has to be read between the two clicks: Btn_OK must have left the dialog up with the
            // typed name in it, and Btn_Cancel then ends it so that the next case opens it again.
            stayed_open = dialog.isVisible() && edit->text() == q(c.name);
            dialog.findChild<QAbstractButton*>(q("Btn_Cancel"))->click();
        };

        button("Btn_New").click();

        ASSERT_EQ(messages.messages.size(), 1u);
        EXPECT_EQ(messages.messages[0].slot, c.slot);
        EXPECT_EQ(messages.messages[0].kind, MessageKind::Error);
        EXPECT_EQ(messages.messages[0].text, ws.Lang_Table.text(c.slot));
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
        // The name is read from the list instead of being assumed, so the test does not depend on
        // how the entries are ordered.
        highlighted = list->currentItem()->text();
        // A control-click that clears the selection leaves the chosen name.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier,
                          list->visualItemRect(list->currentItem()).center());
        dialog.findChild<QAbstractButton*>(q("Btn_OK"))->click();
    };

    button("Btn_Open").click();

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
        preselected = list->currentItem() ? list->currentItem()->text() : QString();
        // The list was filled before this removal and still offers line2, so OK is pressed on a
        // configuration that is gone.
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

TEST_F(MainWindowTest, DefinePdoButton_FollowsDeviceType) {
    // The cases alternate between shown and hidden, so each opening after the first has to change
    // the button. Types 1 and 2 show it; type 0 and a missing ParGen.xml hide it.
    const struct {
        const char* name;
        std::optional<int> device_type;
        bool shown;
    } cases[] = {{"Type1", 1, true},
                 {"Type0", 0, false},
                 {"Type2", 2, true},
                 {"NoParGen", std::nullopt, false}};
    for (const auto& c : cases) {
        make_configuration(c.name, c.device_type);
    }
    start();

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        open_through_dialog(c.name);
        EXPECT_EQ(!button("Btn_PDO_Tra_Def").isHidden(), c.shown);
    }
}

TEST_F(MainWindowTest, CommunicationEditorCancelled_DeviceTypeReadAgain) {
    make_configuration("P", 0);
    start();
    open_through_dialog("P");
    ASSERT_TRUE(button("Btn_PDO_Tra_Def").isHidden());
    dialogs.script = [&](QDialog& dialog) {
        // The type goes from 0 to 1 on disk while the editor is open. The editor is then
        // cancelled, so the button can appear only if the window reads ParGen.xml again after the
        // editor closes.
        make_configuration("P", 1);  // written behind the editor's back
        dialog.findChild<QAbstractButton*>(q("Btn_Cancel"))->click();
    };

    button("Btn_Prm_Gen").click();

    EXPECT_EQ(dialogs.shown.back(), window->forms().ParGen.get());
    EXPECT_FALSE(button("Btn_PDO_Tra_Def").isHidden());
}

TEST_F(MainWindowTest, LanguageSwitch_RecaptionsWindow_ConfigurationLinesKeepOldLanguage) {
    // The table leaves out STR0002, and the second step then keeps its English caption, Step 2.
    write_text(exe_dir / "LANGUAGE" / "Italiano.lng",
               "[Main]\r\nSTR0001 = Passo 1\r\nSTR0015 = Nuova Configurazione\r\n"
               "STR0012 = Informazioni\r\nSTR0009 = Nessuna configurazione\r\n"
               "STR0100 = Crea Nuova Configurazione\r\nSTR0403 = Annulla\r\n"
               "STR0032 = Aggiorna da USB\r\n");
    TFPlexoreFirmWare& main = start();

    // The table has to be switched first, as Change_Language puts the captions of the current
    // table on the forms.
    language::switch_language(ws.Lang_Table, ws.Language_Dir, ws.Software_Settings.language,
                              "Italiano");
    main.Change_Language();

    EXPECT_EQ(text_of("L_Step_1"), "Passo 1");
    EXPECT_EQ(text_of("L_Step_2"), "Step 2");
    EXPECT_EQ(button("Btn_New").text(), q("Nuova Configurazione"));
    EXPECT_EQ(button("Btn_Info").toolTip(), q("Informazioni"));
    // Slot 32 is a caption no visible control shows.
    EXPECT_EQ(button("Btn_Update_USB").text(), q("Aggiorna da USB"));
    EXPECT_TRUE(button("Btn_Update_USB").isHidden());
    // STR0009 has a new text in the file, yet the configuration line keeps the one it was given at
    // start.
    EXPECT_EQ(text_of("L_Name_Conf"), "None Configuration Opened ");
    EXPECT_EQ(main.forms().New_Project->windowTitle(), q("Crea Nuova Configurazione"));
    EXPECT_EQ(main.forms().ParGen->findChild<QAbstractButton*>(q("Btn_Cancel"))->text(),
              q("Annulla"));
    // Switching the table leaves the stored setting alone, although it was passed to the call.
    EXPECT_EQ(ws.Software_Settings.language, "English");
}

TEST_F(MainWindowTest, Layout_ControlsAtTheirPlaces) {
    const struct {
        const char* name;
        QRect rect;  // an empty size: only the position is fixed
    } places[] = {
        {"L_SW_Code", {16, 8, 0, 0}},
        {"L_SW_Desc", {16, 42, 0, 0}},
        {"LL_Update", {208, 19, 0, 0}},
        {"Btn_Info", {516, 8, 50, 50}},
        {"Btn_Opz", {574, 8, 50, 50}},
        {"Btn_Close", {632, 8, 50, 50}},
        {"L_Begin", {16, 84, 0, 0}},
        {"Shape2", {80, 70, 348, 36}},
        {"L_Name_Conf", {87, 75, 0, 0}},
        {"L_Name_Conf_L2", {87, 88, 0, 0}},
        {"L_Step_1", {16, 128, 0, 0}},
        {"L_Step_2", {16, 172, 0, 0}},
        {"L_Step_3", {16, 216, 0, 0}},
        {"L_Step_4", {16, 260, 0, 0}},
        {"L_Step_5", {16, 304, 0, 0}},
        {"L_Step_6", {16, 348, 0, 0}},
        {"L_Step_7", {16, 392, 0, 0}},
        {"L_Step_8", {16, 436, 0, 0}},
        {"L_Step_9", {16, 480, 0, 0}},
        {"Btn_New", {80, 112, 170, 36}},
        {"Btn_Open", {258, 112, 170, 36}},
        {"Btn_Prm_Gen", {80, 156, 170, 36}},
        {"Btn_SDO_Client", {80, 200, 170, 36}},
        {"Btn_SDO_Server", {258, 200, 170, 36}},
        {"Btn_EMCY_Rec", {80, 244, 170, 36}},
        {"Btn_EMCY_Def", {258, 244, 170, 36}},
        {"Btn_PDO_Rec", {80, 288, 170, 36}},
        {"Btn_PDO_Rec_Def", {258, 288, 170, 36}},
        {"Btn_PDO_Tra", {80, 332, 170, 36}},
        {"Btn_PDO_Tra_Def", {258, 332, 170, 36}},
        {"Btn_NodeGuard", {80, 376, 170, 36}},
        {"Btn_EDS_File", {80, 420, 170, 36}},
        {"Btn_CreateBin", {80, 464, 170, 36}},
        {"L_Quenlix", {565, 480, 0, 0}},
        {"Shape1", {10, 515, 674, 1}},
    };
    TFPlexoreFirmWare& main = start();

    EXPECT_EQ(main.size(), QSize(694, 616));
    EXPECT_EQ(main.minimumSize(), main.maximumSize());
    for (const auto& place : places) {
        SCOPED_TRACE(place.name);
        auto* widget = main.findChild<QWidget*>(q(place.name));
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->pos(), place.rect.topLeft());
        // QSize counts as empty when either side is below 1, so {0, 0} skips the check while
        // Shape1 with its height of 1 is still compared.
        if (!place.rect.size().isEmpty()) {
            EXPECT_EQ(widget->size(), place.rect.size());
        }
        // QRect::right() is the last column inside the widget, left + width - 1. A window 694 wide
        // ends at column 693; Btn_Close reaches 632 + 50 - 1 = 681. This also bounds the labels
        // whose size is not fixed above.
        EXPECT_LE(widget->geometry().right(), 693);
    }
    EXPECT_TRUE(label("LL_Update").isHidden());
    EXPECT_EQ(text_of("L_SW_Code"), "DA48213");
    EXPECT_EQ(main.windowTitle(),
              q("Quenlix - Configurator DA48213 - CANopen / Modbus TCP Slave "));
    EXPECT_FALSE(main.update_timer().isActive());
}

TEST_F(MainWindowTest, Quenlix_Click_OpensHomePage) {
    start();

    QTest::mouseClick(&label("L_Quenlix"), Qt::LeftButton);

    EXPECT_EQ(browser.opened,
              std::vector<std::string>{"http://www.quenlix.com/HOME/default.asp?frompg=DA48213"});
}

TEST_F(MainWindowTest, DoubleClick_BackgroundShowsOuterHeightLabelsDoNot) {
    TFPlexoreFirmWare& main = start();

    QTest::mouseDClick(&label("L_Step_1"), Qt::LeftButton);
    QTest::mouseDClick(&label("L_Name_Conf"), Qt::LeftButton);
    ASSERT_TRUE(messages.messages.empty());

    // At (600, 300) no listed control lies: the step buttons end at 258 + 170 - 1 = 427, and the
    // label at x 565 starts further down, at y 480. The click therefore reaches the window's
    // background.
    QTest::mouseDClick(&main, Qt::LeftButton, {}, QPoint(600, 300));

    ASSERT_EQ(messages.messages.size(), 1u);
    const Message& shown = messages.messages.back();
    EXPECT_EQ(shown.kind, MessageKind::Plain);
    // frameGeometry includes the frame the window system adds, so the height is at least the
    // window's own 616.
    EXPECT_EQ(shown.text, std::to_string(main.frameGeometry().height()));
    EXPECT_GE(std::stoi(shown.text), 616);
}

TEST_F(MainWindowTest, OptionsOk_SavesAndStartsTimerWhenBothFlagsSet) {
    start();
    ws.Software_Settings.enable_internet = true;
    ws.Software_Settings.enable_update = true;
    dialogs.script = [](QDialog& dialog) {
        dialog.findChild<QAbstractButton*>(q("Btn_OK"))->click();
    };

    button("Btn_Opz").click();

    EXPECT_TRUE(window->update_timer().isActive());
    EXPECT_EQ(window->update_timer().interval(), 60000);
    EXPECT_TRUE(fs::exists(exe_dir / "Plexor.xml"));
}

TEST_F(MainWindowTest, EdsFile_CancelledWritesNothing_ChosenFileWritten) {
    make_configuration("P", 1);
    start();
    open_through_dialog("P");

    // eds has no answer yet, which stands for the user cancelling the file question.
    button("Btn_EDS_File").click();
    EXPECT_EQ(eds.asked, 1);
    EXPECT_EQ(eds.asked_in, exe_dir / "PROJECTS" / "P");

    eds.answer = exe_dir / "out.eds";
    button("Btn_EDS_File").click();
    EXPECT_TRUE(messages.messages.empty());
    EXPECT_TRUE(fs::exists(exe_dir / "out.eds"));
}

TEST_F(MainWindowTest, UpdateDevice_WritesImagesThenDialogOfDeviceType) {
    const struct {
        const char* name;
        std::optional<int> device_type;
        bool ethernet;
    } cases[] = {
        {"Eth", 1, true}, {"Ser", 0, false}, {"None", std::nullopt, false}, {"Two", 2, false}};
    for (const auto& c : cases) {
        make_configuration(c.name, c.device_type);
    }
    TFPlexoreFirmWare& main = start();

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        open_through_dialog(c.name);
        bool images_before_dialog = false;
        // Set after open_through_dialog, which installs a script of its own and clears it. The
        // files are looked for while the dialog is up, because a check after the click could not
        // tell which came first.
        dialogs.script = [&](QDialog&) {
            images_before_dialog =
                fs::exists(exe_dir / "PROJECTS" / c.name / "bin" / "bank2.bin") &&
                fs::exists(exe_dir / "PROJECTS" / c.name / "bin" / "bank.bin");
        };
        button("Btn_CreateBin").click();
        dialogs.script = {};

        // The casts give both arms the common base type. Device type 1 leads to BootTCP; 0, 2 and
        // a missing ParGen.xml lead to BootSer.
        QDialog* expected = c.ethernet ? static_cast<QDialog*>(main.forms().BootTCP.get())
                                       : static_cast<QDialog*>(main.forms().BootSer.get());
        EXPECT_EQ(dialogs.shown.back(), expected);
        EXPECT_TRUE(images_before_dialog);
    }
}

TEST_F(MainWindowTest, UpdateDevice_ImageNotWritable_ReportedAndNoDialog) {
    make_configuration("Blocked", 1);
    fs::remove_all(exe_dir / "PROJECTS" / "Blocked" / "bin");
    // With a file in place of the folder, a path such as bin/bank2.bin cannot be created by
    // anyone.
    write_text(exe_dir / "PROJECTS" / "Blocked" / "bin", "a file where the folder belongs");
    start();
    open_through_dialog("Blocked");
    const std::size_t dialogs_before = dialogs.shown.size();
    messages.messages.clear();

    button("Btn_CreateBin").click();

    EXPECT_EQ(dialogs.shown.size(), dialogs_before);
    const bool reported =
        std::any_of(messages.messages.begin(), messages.messages.end(), [](const Message& m) {
            return m.kind == MessageKind::Error && m.text.find("bank2.bin") != std::string::npos;
        });
    EXPECT_TRUE(reported);
}

TEST(PlaceholderForms, Captions_FromTheirLanguageBlock) {
    const fs::path exe_dir = fresh_exe_dir("captions");
    workspace::Workspace ws;
    CollectingSink messages;
    ScriptedDialogs dialogs;
    RecordingBrowser browser;
    FixedEdsChoice eds;
    // The window is not shown here: the captions are in place once it is constructed.
    TFPlexoreFirmWare main(ws, exe_dir, GuiServices{messages, dialogs, browser, eds});
    const struct {
        QDialog* form;
        const char* caption;
        const char* ok_name;
        const char* ok;
        const char* cancel;
    } cases[] = {
        {main.forms().ParGen.get(), "Set Communication", "Btn_OK", "OK", "Cancel"},
        {main.forms().SDOClient.get(), "SDO Client Access", "Btn_OK", "OK", "Cancel"},
        {main.forms().EMCYDefine.get(), "Define Emergency Frames", "Btn_OK", "OK", "Cancel"},
        {main.forms().TPDODefine.get(), "Define Transmit PDO Frames", "Btn_OK", "OK", "Cancel"},
        {main.forms().BootSer.get(), "Update Device by Serial", "Btn_Next", "Next", "Cancel"},
        {main.forms().BootTCP.get(), "Update Firmware from Etherner (UDP)", "Btn_Next", "Next",
         "Cancel"},
        {main.forms().SoftOptions.get(), "Software Options", "Btn_OK", "OK", "Cancel"},
    };

    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        EXPECT_EQ(c.form->windowTitle(), q(c.caption));
        EXPECT_EQ(c.form->findChild<QLabel*>(q("L_SW_Code"))->text(), q("DA48213"));
        EXPECT_EQ(c.form->findChild<QAbstractButton*>(q(c.ok_name))->text(), q(c.ok));
        EXPECT_EQ(c.form->findChild<QAbstractButton*>(q("Btn_Cancel"))->text(), q(c.cancel));
    }
    EXPECT_EQ(main.forms().BootTCP->findChild<QLabel*>(q("L_SW_Desc"))->text(),
              q("Update Firmware from Etherner (UDP)"));
    fs::remove_all(exe_dir);
}

TEST(RunUpdater, ShortChild_ReturnsAndDialogCloses) {
    platform::PosixLauncher launcher;
    platform::SteadyClock clock;
    QWidget parent;

    run_updater(launcher, clock, "/bin/true", {}, platform::ProgramWindow::Shown, &parent);

    // The progress dialog has to be destroyed by the time the call returns; one that was merely
    // hidden would still be found as a child.
    EXPECT_EQ(parent.findChild<QProgressDialog*>(), nullptr);
}

TEST(RunUpdater, InputWhileWaiting_Dropped) {
    platform::PosixLauncher launcher;
    platform::SteadyClock clock;
    QWidget parent;
    auto* update = new QPushButton(q("Execute update firmware"), &parent);
    update->resize(200, 30);
    parent.show();
    QApplication::processEvents();
    int clicks = 0;
    QObject::connect(update, &QPushButton::clicked, [&] { ++clicks; });
    // A click and a key press waiting to be handled when the updater starts.
    const QPointF centre = QRectF(update->rect()).center();
    // postEvent queues the events and takes ownership of them, whereas QTest::mouseClick would
    // deliver them at once and count a click before the updater starts.
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QCoreApplication::postEvent(
            update, new QMouseEvent(type, centre, update->mapToGlobal(centre), Qt::LeftButton,
                                    Qt::LeftButton, Qt::NoModifier));
    }
    update->setFocus();
    QCoreApplication::postEvent(update, new QKeyEvent(QEvent::KeyPress, Qt::Key_Space, {}));
    QCoreApplication::postEvent(update, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Space, {}));

    run_updater(launcher, clock, "/bin/true", {}, platform::ProgramWindow::Shown, &parent);
    // Gives an event that outlived the wait its chance to arrive; if nothing had been dropped, the
    // mouse and the Space key could have counted 2.
    QApplication::processEvents();

    EXPECT_EQ(clicks, 0);
}

TEST(RunUpdater, ChildOutlivesLimit_ReturnsAtLimit) {
    platform::PosixLauncher launcher;
    platform::SteadyClock clock;
    const auto start = std::chrono::steady_clock::now();

    // The child would run for 3 s and the limit is 300 ms, so returning before 2500 ms shows that
    // the limit ended the wait and not the child's exit.
    run_updater(launcher, clock, "/bin/sleep", {"3"}, platform::ProgramWindow::Shown, nullptr, 300);

    const auto waited = std::chrono::steady_clock::now() - start;
    // Counted in whole milliseconds from a truncated start: up to 1 ms short.
    EXPECT_GE(waited, std::chrono::milliseconds(299));
    EXPECT_LT(waited, std::chrono::milliseconds(2500));
}

}  // namespace
}  // namespace plexor::app::testing

int main(int argc, char** argv) {
    // The platform plugin is chosen when QApplication is constructed, so the variable has to be
    // set before that. A value given from outside is kept; unset or empty becomes offscreen, which
    // needs no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // Widgets cannot be created without a QApplication, and the tests share this one.
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
