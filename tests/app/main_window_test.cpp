// The main window: its controls, its buttons, the language switch and the options.
#include <QAbstractButton>
#include <QLabel>
#include <QTest>

#include "app/about_form.h"
#include "support/files.h"
#include "app/new_project_form.h"
#include "app/nodes_form.h"
#include "app/open_conf_form.h"
#include "app/soft_options_form.h"
#include "editors/forms/emcy_access_form.h"
#include "editors/forms/emcy_define_form.h"
#include "editors/forms/node_guard_form.h"
#include "editors/forms/par_gen_form.h"
#include "editors/forms/pdo_receive_form.h"
#include "editors/forms/pdo_transmit_form.h"
#include "editors/forms/rpdo_define_form.h"
#include "editors/forms/sdo_client_form.h"
#include "editors/forms/sdo_server_form.h"
#include "editors/forms/tpdo_define_form.h"
#include "gui/mnemonics.h"
#include "language/lang_table.h"
#include "main_window_fixture.h"
#include "options/maker_web.h"

namespace plexor::app::testing {
namespace {

// Without a configuration the steps that need one wait, disabled, instead of
// answering "Error! Project not Valid"; they come alive as one is opened, and
// the window's title names it.
TEST_F(MainWindowTest, StepButtons_NoConfiguration_DisabledUntilOneIsOpen) {
    // The configuration is on disk before the window starts, so the steps stay disabled because it
    // is not open, not because it is missing.
    make_configuration("Line 3", std::nullopt);
    TFPlexoreFirmWare& main = start();
    // The same buttons that main_actions_test.cpp lists as not working without a project; a new
    // step belongs in both tables.
    const char* steps[] = {"Btn_Prm_Gen",     "Btn_SDO_Client", "Btn_SDO_Server",  "Btn_EMCY_Rec",
                           "Btn_EMCY_Def",    "Btn_PDO_Rec",    "Btn_PDO_Rec_Def", "Btn_PDO_Tra",
                           "Btn_PDO_Tra_Def", "Btn_NodeGuard",  "Btn_EDS_File",    "Btn_DCF_File",
                           "Btn_CreateBin",   "Btn_Check_Config", "Btn_Nodes",
                           "Btn_Live"};

    for (const char* name : steps) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(button(name).isEnabled());
        // Qt ignores click() on a disabled button, so the recorders checked below must stay empty.
        button(name).click();
    }
    EXPECT_TRUE(messages.messages.empty());
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(eds.asked, 0);
    EXPECT_TRUE(button("Btn_New").isEnabled());
    EXPECT_TRUE(button("Btn_Open").isEnabled());
    EXPECT_FALSE(main.windowTitle().contains(q("Line 3")));

    open_through_dialog("Line 3");

    for (const char* name : steps)
        EXPECT_TRUE(button(name).isEnabled()) << name;
    EXPECT_TRUE(main.windowTitle().startsWith(q("Line 3 ")));
    EXPECT_EQ(label("L_Name_Conf_L2").toolTip(), q("Line 3"));
}

// The two Define PDO buttons say which PDOs they define.
TEST_F(MainWindowTest, DefinePdoButtons_CaptionsTellThemApart) {
    // The captions are there from the start; no configuration has to be open to read them.
    start();
    EXPECT_EQ(gui::plain_caption(button("Btn_PDO_Rec_Def").text()), q("Define Receive PDO"));
    EXPECT_EQ(gui::plain_caption(button("Btn_PDO_Tra_Def").text()), q("Define Transmit PDO"));
}

TEST_F(MainWindowTest, StepOneInfoOptionsClose_NoConfiguration_Work) {
    TFPlexoreFirmWare& main = start();

    button("Btn_New").click();
    // No script is set, so the open dialog is recorded and ends without a choice, leaving the
    // window without a configuration for the next clicks.
    button("Btn_Open").click();
    button("Btn_Info").click();
    button("Btn_Opz").click();
    button("Btn_Close").click();

    EXPECT_TRUE(messages.messages.empty());
    // form<T>() returns the form the click already made, so comparing pointers checks both which
    // dialogs were shown and their order. Btn_Close adds none.
    const std::vector<QDialog*> expected{main.form<TFNew_Project>(), main.form<TFOpenConf>(),
                                         main.form<TFAbout>(), main.form<TFSoftOptions>()};
    EXPECT_EQ(dialogs.shown, expected);
    EXPECT_FALSE(main.isVisible());
    // Closing the window is what writes the settings file here.
    EXPECT_TRUE(fs::exists(exe_dir / "Plexor.xml"));
}

TEST_F(MainWindowTest, FormButtons_WithConfiguration_EachOpensItsForm) {
    make_configuration("P", 1);
    TFPlexoreFirmWare& main = start();
    open_through_dialog("P");
    // Filling the table makes each form before the first click, so a click has to show that very
    // object and not a second one of the same type.
    const struct {
        const char* button;
        QDialog* form;
    } cases[] = {
        {"Btn_New", main.form<TFNew_Project>()},
        {"Btn_Open", main.form<TFOpenConf>()},
        {"Btn_Info", main.form<TFAbout>()},
        {"Btn_Opz", main.form<TFSoftOptions>()},
        {"Btn_Prm_Gen", main.form<editors::TFParGen>()},
        {"Btn_SDO_Client", main.form<editors::TFSDOClient>()},
        {"Btn_SDO_Server", main.form<editors::TFSDOServer>()},
        {"Btn_EMCY_Rec", main.form<editors::TFEMCYAccess>()},
        {"Btn_EMCY_Def", main.form<editors::TFEMCYDefine>()},
        {"Btn_PDO_Rec", main.form<editors::TFPDOReceive>()},
        {"Btn_PDO_Rec_Def", main.form<editors::TFRPDODefine>()},
        {"Btn_PDO_Tra", main.form<editors::TFPDOTransmit>()},
        {"Btn_PDO_Tra_Def", main.form<editors::TFTPDODefine>()},
        {"Btn_NodeGuard", main.form<editors::TFNodeGuard>()},
        {"Btn_Nodes", main.form<TFNodes>()},
    };

    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        // Drops the dialogs shown so far, the open dialog among them, so each click is compared on
        // its own.
        dialogs.shown.clear();
        button(c.button).click();
        ASSERT_NE(c.form, nullptr);
        EXPECT_EQ(dialogs.shown, std::vector<QDialog*>{c.form});
    }
    EXPECT_TRUE(messages.messages.empty());
}

// The configuration to reopen is kept when it opens, not only when the
// window closes: a session that ends otherwise keeps it too.
TEST_F(MainWindowTest, OpenedConfiguration_KeptForTheNextStartAtOnce) {
    make_configuration("Line 7", 1);
    start();

    open_through_dialog("Line 7");

    EXPECT_NE(test_support::read_file(exe_dir / "Plexor.xml").find("<projectname>Line 7<"),
              std::string::npos);
}

TEST_F(MainWindowTest, StepButtons_ShowTheRowsOfTheirDocuments) {
    make_configuration("P", 1);
    const fs::path dir = exe_dir / "PROJECTS" / "P";
    // Only the client table gets a document. The server table has none, and its button must say
    // "empty" further down.
    write_text(dir / "sdo.xml", "<sdo><row/><row/></sdo>");
    start();
    const auto caption = [&](const char* name) {
        // The mnemonic's ampersand may stand anywhere in the caption, so it is removed before
        // comparing.
        return button(name).text().remove(QChar(u'&')).toStdString();
    };
    EXPECT_EQ(caption("Btn_SDO_Client"), "Set Client SDO");  // no configuration yet

    open_through_dialog("P");
    // The count is the number of row elements in sdo.xml, put on a second line under the caption.
    EXPECT_EQ(caption("Btn_SDO_Client"), "Set Client SDO\n2 rows");
    EXPECT_EQ(caption("Btn_SDO_Server"), "Set Server SDO\nempty");
    EXPECT_EQ(caption("Btn_Prm_Gen"), "Set Communication");  // no rows to count

    // What a form leaves in its document shows once it closes.
    dialogs.script = [&](QDialog&) { write_text(dir / "sdo.xml", "<sdo><row/><row/><row/></sdo>"); };
    // The script rewrites sdo.xml while the dialog runs, so the new count can only come from
    // reading the document again after it has closed.
    button("Btn_SDO_Client").click();
    EXPECT_EQ(caption("Btn_SDO_Client"), "Set Client SDO\n3 rows");
    // ... and the line under the rule names what it wrote; a form that
    // writes nothing leaves the line as it was.
    const auto written = [&] { return window->findChild<QLabel*>(q("L_Written"))->text().toStdString(); };
    EXPECT_EQ(written(), "Written: " + (dir / "sdo.xml").string());
    // One form may write several documents; the line must then name both, separated by a comma.
    dialogs.script = [&](QDialog&) {
        write_text(dir / "rpdodef.xml", "<rpdodef><row/></rpdodef>");
        write_text(dir / "sdopdo.xml", "<sdopdo/>");
    };
    button("Btn_PDO_Rec").click();
    EXPECT_EQ(written(), "Written: " + (dir / "rpdodef.xml").string() + ", " +
                             (dir / "sdopdo.xml").string());
    // An empty script closes the form with nothing written, so the two paths from the form before
    // must still be there.
    dialogs.script = [](QDialog&) {};
    button("Btn_SDO_Server").click();
    EXPECT_EQ(written(), "Written: " + (dir / "rpdodef.xml").string() + ", " +
                             (dir / "sdopdo.xml").string());
}

TEST_F(MainWindowTest, Forms_MadeOnFirstUseAndKept) {
    make_configuration("P", 1);
    TFPlexoreFirmWare& main = start();
    // Starting the window makes no dialog at all.
    EXPECT_TRUE(main.findChildren<QDialog*>().isEmpty());

    open_through_dialog("P");
    button("Btn_SDO_Client").click();

    auto* table = main.form<editors::TFSDOClient>();
    EXPECT_EQ(main.findChildren<QDialog*>().size(), 2);  // the open dialog and the table
    button("Btn_SDO_Client").click();
    // The second click reuses the form, so the pointer taken after the first one is still valid
    // and the same.
    EXPECT_EQ(main.form<editors::TFSDOClient>(), table);
    EXPECT_EQ(dialogs.shown, (std::vector<QDialog*>{main.form<TFOpenConf>(), table, table}));
}

TEST_F(MainWindowTest, Close_SettingsCannotBeWritten_ReportedAndStillCloses) {
    TFPlexoreFirmWare& main = start();
    // Writing a file fails where a folder has its name. The folder is made after start(), so only
    // the save on closing meets it.
    fs::create_directory(exe_dir / "Plexor.xml");  // a folder where the file belongs

    button("Btn_Close").click();

    // The failed save must not keep the window open: it is reported once and the close goes on.
    EXPECT_FALSE(main.isVisible());
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].kind, MessageKind::Error);
    EXPECT_NE(messages.messages[0].text.find("Plexor.xml"), std::string::npos);
}

TEST_F(MainWindowTest, FreshStart_ConfigurationLinesSayNoneOpened) {
    start();

    // The space at the end belongs to the text, and the comparison is exact.
    EXPECT_EQ(text_of("L_Name_Conf"), "None Configuration Opened ");
    EXPECT_EQ(text_of("L_Name_Conf_L2"), "Use Step1 to open or create new configuration");
    // The test made no configuration, yet the folder for them must exist after the start.
    EXPECT_TRUE(fs::is_directory(exe_dir / "PROJECTS"));
}

TEST_F(MainWindowTest, DefinePdoButton_FollowsDeviceType) {
    const struct {
        const char* name;
        std::optional<int> device_type;
        bool shown;
    } cases[] = {{"Type1", 1, true},
                 {"Type0", 0, false},
                 {"Type2", 2, true},
                 {"NoParGen", std::nullopt, false}};
    // All are made before the start because one window opens them in turn. The button goes shown,
    // hidden, shown, hidden, so a state left over from the configuration before would be noticed.
    // A configuration without ParGen.xml behaves like type 0.
    for (const auto& c : cases) {
        make_configuration(c.name, c.device_type);
    }
    start();

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        open_through_dialog(c.name);
        // isHidden() tells the button's own state, whatever the state of the window around it.
        EXPECT_EQ(!button("Btn_PDO_Tra_Def").isHidden(), c.shown);
    }
}

TEST_F(MainWindowTest, CommunicationEditorCancelled_DeviceTypeReadAgain) {
    make_configuration("P", 0);
    start();
    open_through_dialog("P");
    // The button has to be hidden first, or finding it shown at the end would prove nothing.
    ASSERT_TRUE(button("Btn_PDO_Tra_Def").isHidden());
    dialogs.script = [&](QDialog& dialog) {
        // The file now says type 1 while the editor is cancelled, so the window must read the file
        // again after the form closes, whichever button closed it.
        make_configuration("P", 1);  // written behind the editor's back
        dialog.findChild<QAbstractButton*>(q("Btn_Cancel"))->click();
    };

    button("Btn_Prm_Gen").click();

    EXPECT_EQ(dialogs.shown.back(), window->form<editors::TFParGen>());
    EXPECT_FALSE(button("Btn_PDO_Tra_Def").isHidden());
}

TEST_F(MainWindowTest, LanguageSwitch_RecaptionsWindowAndItsConfigurationLines) {
    // Only some slots are translated. Step 2 has no line here, so its label must keep the default
    // "Step 2".
    write_text(exe_dir / "LANGUAGE" / "Italiano.lng",
               "[Main]\r\nSTR0001 = Passo 1\r\nSTR0015 = Nuova Configurazione\r\n"
               "STR0012 = Informazioni\r\nSTR0009 = Nessuna configurazione\r\n"
               "STR0100 = Crea Nuova Configurazione\r\nSTR0403 = Annulla\r\n"
               "STR0032 = Aggiorna da USB\r\n");
    TFPlexoreFirmWare& main = start();
    // One form made before the switch (recaptioned by it), one after (made in
    // the new language).
    TFNew_Project* made_before = main.form<TFNew_Project>();

    // This changes the texts in the shared table only; the controls keep their captions until
    // Change_Language() is called.
    language::switch_language(ws.Lang_Table, ws.Language_Dir, ws.Software_Settings.language,
                              "Italiano");
    main.Change_Language();

    EXPECT_EQ(text_of("L_Step_1"), "Passo 1");
    EXPECT_EQ(text_of("L_Step_2"), "Step 2");
    EXPECT_EQ(gui::plain_caption(button("Btn_New").text()), q("Nuova Configurazione"));
    EXPECT_EQ(button("Btn_Info").toolTip(), q("Informazioni"));
    // Slot 32 is a caption no visible control shows.
    EXPECT_EQ(gui::plain_caption(button("Btn_Update_USB").text()), q("Aggiorna da USB"));
    EXPECT_TRUE(button("Btn_Update_USB").isHidden());
    EXPECT_EQ(text_of("L_Name_Conf"), "Nessuna configurazione");
    EXPECT_EQ(made_before->windowTitle(), q("Crea Nuova Configurazione"));
    // TFParGen is first made by this call, after the switch, so its Cancel button takes the new
    // text from the table without being recaptioned.
    EXPECT_EQ(
        gui::plain_caption(
            main.form<editors::TFParGen>()->findChild<QAbstractButton*>(q("Btn_Cancel"))->text()),
        q("Annulla"));
    // Neither switching the table nor recaptioning the window changes the language setting.
    EXPECT_EQ(ws.Software_Settings.language, "English");
}

TEST_F(MainWindowTest, Layout_ControlsAtTheirPlaces) {
    // Positions are relative to each control's parent. Moving a control in the window means
    // changing its row here as well.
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
        {"Btn_Nodes", {436, 200, 170, 36}},
        {"Btn_EMCY_Rec", {80, 244, 170, 36}},
        {"Btn_EMCY_Def", {258, 244, 170, 36}},
        {"Btn_PDO_Rec", {80, 288, 170, 36}},
        {"Btn_PDO_Rec_Def", {258, 288, 170, 36}},
        {"Btn_PDO_Tra", {80, 332, 170, 36}},
        {"Btn_PDO_Tra_Def", {258, 332, 170, 36}},
        {"Btn_NodeGuard", {80, 376, 170, 36}},
        {"Btn_EDS_File", {80, 420, 170, 36}},
        {"Btn_DCF_File", {258, 420, 170, 36}},
        {"Btn_CreateBin", {80, 464, 170, 36}},
        {"Btn_Check_Config", {258, 464, 170, 36}},
        {"Btn_Live", {436, 464, 120, 36}},
        {"L_Quenlix", {565, 480, 0, 0}},
        {"Shape1", {10, 514, 674, 3}},  // the rule is drawn through its middle row, 515
    };
    TFPlexoreFirmWare& main = start();

    EXPECT_EQ(main.size(), QSize(694, 616));
    // Equal minimum and maximum sizes mean the user cannot resize the window, which is what lets
    // the places be fixed.
    EXPECT_EQ(main.minimumSize(), main.maximumSize());
    for (const auto& place : places) {
        SCOPED_TRACE(place.name);
        auto* widget = main.findChild<QWidget*>(q(place.name));
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->pos(), place.rect.topLeft());
        // A row such as {16, 8, 0, 0} has an empty size, so a label may grow with its text while
        // its corner stays put.
        if (!place.rect.size().isEmpty()) {
            EXPECT_EQ(widget->size(), place.rect.size());
        }
        // right() is the last column a control covers, x + width - 1, and the window is 694 wide,
        // so 693 is the limit. Btn_Close ends at 632 + 50 - 1 = 681. Labels are held to it too, so
        // a caption that runs out of the window fails.
        EXPECT_LE(widget->geometry().right(), 693);
    }
    EXPECT_TRUE(label("LL_Update").isHidden());
    EXPECT_EQ(text_of("L_SW_Code"), "DA48213");
    EXPECT_EQ(main.windowTitle(),
              q("Quenlix - Configurator DA48213 - CANopen / Modbus TCP Slave "));
    // With the settings of a fresh start the update timer must not run.
    EXPECT_FALSE(main.update_timer().isActive());
}

TEST_F(MainWindowTest, Quenlix_Click_OpensHomePage) {
    start();

    QTest::mouseClick(&label("L_Quenlix"), Qt::LeftButton);

    // The fake browser only records the address, and exactly one must be recorded.
    EXPECT_EQ(browser.opened, std::vector<std::string>{options::home_page_url()});
}

TEST_F(MainWindowTest, DoubleClick_BackgroundShowsOuterHeightLabelsDoNot) {
    TFPlexoreFirmWare& main = start();

    // Qt hands a mouse event that a label does not accept on to its parent, so the window could
    // take these for double clicks on its own background.
    QTest::mouseDClick(&label("L_Step_1"), Qt::LeftButton);
    QTest::mouseDClick(&label("L_Name_Conf"), Qt::LeftButton);
    ASSERT_TRUE(messages.messages.empty());

    // The point (600, 300) is free background: the PDO buttons end at x 428, Btn_Nodes ends above
    // it and Btn_Live begins below it.
    QTest::mouseDClick(&main, Qt::LeftButton, {}, QPoint(600, 300));

    ASSERT_EQ(messages.messages.size(), 1u);
    const Message& shown = messages.messages.back();
    EXPECT_EQ(shown.kind, MessageKind::Plain);
    EXPECT_EQ(shown.text, std::to_string(main.frameGeometry().height()));
    // The outer height includes the frame, so it is at least the inner 616, and equal to it where
    // the platform draws no frame.
    EXPECT_GE(std::stoi(shown.text), 616);
}

TEST_F(MainWindowTest, OptionsOk_SavesAndStartsTimerWhenBothFlagsSet) {
    start();
    // Set after start(), which replaces the workspace, and before the form opens, so pressing OK
    // unchanged has to keep both flags.
    ws.Software_Settings.enable_internet = true;
    ws.Software_Settings.enable_update = true;
    dialogs.script = [](QDialog& dialog) {
        dialog.findChild<QAbstractButton*>(q("Btn_OK"))->click();
    };

    button("Btn_Opz").click();

    EXPECT_TRUE(window->update_timer().isActive());
    // In milliseconds: one minute.
    EXPECT_EQ(window->update_timer().interval(), 60000);
    EXPECT_TRUE(fs::exists(exe_dir / "Plexor.xml"));
}

TEST_F(MainWindowTest, EdsFile_CancelledWritesNothing_ChosenFileWritten) {
    make_configuration("P", 1);
    start();
    open_through_dialog("P");

    // No answer is set yet, which stands for a cancelled file dialog. It is still asked once, with
    // the configuration's own folder and name as the proposal.
    button("Btn_EDS_File").click();
    EXPECT_EQ(eds.asked, 1);
    EXPECT_EQ(eds.asked_with, exe_dir / "PROJECTS" / "P" / "P.eds");

    eds.answer = exe_dir / "out.eds";
    button("Btn_EDS_File").click();
    EXPECT_TRUE(messages.messages.empty());
    // The file goes to the path the user chose, not to the proposed one.
    EXPECT_TRUE(fs::exists(exe_dir / "out.eds"));
}

// DCF File proposes the configuration's name, writes nothing when cancelled
// or when the configuration has an error, and writes the chosen file.
TEST_F(MainWindowTest, DcfFile_ChecksFirstThenWritesTheChosenFile) {
    make_configuration("P", 1);
    start();
    open_through_dialog("P");

    // Cancelled, as no answer is set; the proposal comes as a folder and a file name apart, unlike
    // the single path of the EDS dialog.
    button("Btn_DCF_File").click();
    EXPECT_EQ(eds.asked, 1);
    EXPECT_EQ(eds.asked_in, exe_dir / "PROJECTS" / "P");
    EXPECT_EQ(eds.proposed, "P.dcf");

    eds.answer = exe_dir / "out.dcf";
    button("Btn_DCF_File").click();
    EXPECT_TRUE(messages.messages.empty());
    // The line breaks on both sides make this match a whole line, so a longer node name beginning
    // with P would not pass.
    EXPECT_NE(read_whole_file(exe_dir / "out.dcf").bytes.find("\r\nNodeName=P\r\n"),
              std::string::npos);

    // The earlier file has to go, or its presence at the end could not be told from a new write.
    fs::remove(exe_dir / "out.dcf");
    write_text(exe_dir / "PROJECTS" / "P" / "ParGen.xml",
               "<GeneralParameter><Device_Type>1</Device_Type><CAN_ID>0</CAN_ID>"
               "</GeneralParameter>");
    button("Btn_DCF_File").click();
    // The check finds the node ID out of range: its list is shown and neither
    // the file dialog nor the file follows.
    EXPECT_EQ(eds.asked, 2);
    // Still the two requests from the clicks before, so the third click never reached the file
    // dialog.
    ASSERT_FALSE(dialogs.shown.empty());
    EXPECT_EQ(dialogs.shown.back()->objectName(), q("TFCheckBeforeWrite"));
    EXPECT_FALSE(fs::exists(exe_dir / "out.dcf"));
}

// A written file is confirmed with its path under the steps; the next EDS
// or DCF dialog starts in the folder written to last.
TEST_F(MainWindowTest, EdsAndDcfFile_WrittenFileShownAndItsFolderProposedNext) {
    make_configuration("P", 1);
    start();
    open_through_dialog("P");
    fs::create_directories(exe_dir / "master");
    // The line is empty until a file has been written, so the text checked next comes from this
    // click.
    EXPECT_EQ(text_of("L_Written"), "");

    eds.answer = exe_dir / "master" / "gateway.eds";
    button("Btn_EDS_File").click();

    EXPECT_TRUE(messages.messages.empty());
    EXPECT_EQ(text_of("L_Written"), "Written: " + (exe_dir / "master" / "gateway.eds").string());

    eds.answer = exe_dir / "master" / "P.dcf";
    button("Btn_DCF_File").click();
    // The EDS file was written to this folder, and the DCF dialog proposes it: the two kinds of
    // file share the last folder.
    EXPECT_EQ(eds.asked_in, exe_dir / "master");
    EXPECT_EQ(text_of("L_Written"), "Written: " + (exe_dir / "master" / "P.dcf").string());

    // With no answer the dialog counts as cancelled. It still proposes the last folder, with the
    // configuration's name and not the earlier "gateway.eds", and the line keeps naming the DCF
    // file.
    eds.answer.reset();
    button("Btn_EDS_File").click();
    EXPECT_EQ(eds.asked_with, exe_dir / "master" / "P.eds");
    EXPECT_EQ(text_of("L_Written"), "Written: " + (exe_dir / "master" / "P.dcf").string());
}

}  // namespace
}  // namespace plexor::app::testing
