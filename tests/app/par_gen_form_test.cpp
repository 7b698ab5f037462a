/*
 * Drives the TFParGen form with key presses and clicks and checks what it shows, asks and writes
 * to ParGen.xml. A test may first write a file with write_par_gen(), then calls show(), which
 * loads it into the controls, acts on them and presses Btn_OK, which checks the values and saves,
 * or Btn_Cancel, which asks if the user changed something. One form object serves all showings
 * within a test, so its folds carry over while its values are read anew. The last test opens the
 * form from the main window and looks at the effect there.
 */
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <fstream>
#include <sstream>

#include "app/main_window.h"
#include "editors/forms/par_gen_form.h"
#include "editors/model/par_gen.h"
#include "editors/model/par_gen_check.h"
#include "form_test_support.h"
#include "language/lang_table.h"

namespace plexor::app::testing {
namespace {

using editors::ParGenRecord;
using editors::TFParGen;

// Reads in binary mode so that comparisons are byte for byte, line ends included. A file that
// cannot be opened gives an empty string.
std::string read_file(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The members are public because the lambdas in Cancel_AsksOnlyAfterAUserChange reach them through
// a ParGenFormTest&. Protected access from the class TEST_F derives would not allow that.
class ParGenFormTest : public ::testing::Test, protected FakeGuiServices {
  public:
    // Sets the path of ParGen.xml but writes no file. A test that calls show() straight away
    // therefore sees the defaults, and can later check that no file was created.
    void SetUp() override {
        language::Load_Default_Language(ws.Lang_Table);
        ws.Project_Dir = folder;
        ws.Project_Files.File_ParGen = folder / "ParGen.xml";
    }
    void TearDown() override {
        form.reset();
        fs::remove_all(folder);
    }

    // Elements left out of children take their defaults on loading, so a test names just the
    // values it is about. The form reads the file when it is shown, so this has to come before
    // show().
    void write_par_gen(const std::string& children) {
        write_text(ws.Project_Files.File_ParGen,
                   "<GeneralParameter>" + children + "</GeneralParameter>\n");
    }

    // Creates the form once, then shows it as the main window does.
    TFParGen& show(bool answer = true) {
        // Cleared before the form is shown, not after, so that a message raised while loading is
        // still there for the test to see.
        messages.messages.clear();
        messages.answer = answer;
        if (!form)
            form = std::make_unique<TFParGen>(gui::FormContext{ws, services, nullptr});
        // QDialog::show() keeps the result of the showing before. Without this an earlier OK would
        // still read as Accepted after a Cancel.
        form->setResult(QDialog::Rejected);
        form->show();
        QApplication::processEvents();
        return *form;
    }

    template <typename T = QWidget>
    T& control(const char* name) {
        auto* found = form->findChild<T*>(q(name));
        EXPECT_NE(found, nullptr) << name;
        return *found;
    }
    QLineEdit& edit(const char* name) { return control<QLineEdit>(name); }
    // QAbstractButton is the common base of push buttons, tool buttons and check boxes, so one
    // helper serves them all.
    void click(const char* name) { control<QAbstractButton>(name).click(); }
    // Picks a list item as the user does, with the keyboard.
    void choose(const char* list, int index) {
        // Home comes first because the list may stand anywhere, even at no selection. Index 3 is
        // then Home and three times Down. Keys make the combo box report a user's choice, which a
        // plain setCurrentIndex() would not do in full.
        auto& combo = control<QComboBox>(list);
        QTest::keyClick(&combo, Qt::Key_Home);
        for (int i = 0; i < index; ++i)
            QTest::keyClick(&combo, Qt::Key_Down);
    }
    // Needed before a test looks at QApplication::focusWidget(), which is null while no window of
    // the application is active.
    void activate() {
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    // Top-left of a control in the form's client area.
    QPoint place(const char* name) {
        // Most controls sit inside a group box, so their own position is relative to that box.
        // Mapping to the form gives positions that can be compared across groups.
        const QWidget& widget = control(name);
        return widget.mapTo(form.get(), QPoint(0, 0));
    }

    fs::path folder = fresh_exe_dir("par_gen");
    workspace::Workspace ws;
    // Declared after ws, to which the form was given a reference, so that it is destroyed first.
    std::unique_ptr<TFParGen> form;
};

TEST_F(ParGenFormTest, OctetDot_MovesAlongTheChainNeverTyped) {
    const char* chain[] = {"E_IP1", "E_IP2", "E_IP3",  "E_IP4",  "E_SM1",  "E_SM2",
                           "E_SM3", "E_SM4", "E_GAT1", "E_GAT2", "E_GAT3", "E_GAT4"};
    show();
    activate();
    click("CB_ModTCPs_EN_GAT");  // the gateway's octets take input

    for (std::size_t i = 0; i < std::size(chain); ++i) {
        SCOPED_TRACE(chain[i]);
        QLineEdit& field = edit(chain[i]);
        field.setFocus();
        // The text is compared with what was there before, whatever the default is, so a dot that
        // was typed or that replaced the octet would show.
        const QString before = field.text();

        QTest::keyClick(&field, '.');

        EXPECT_EQ(field.text(), before);
        // The chain runs on from one address to the next: E_IP4 leads to E_SM1 and E_SM4 to
        // E_GAT1. The twelfth field has no successor and keeps the focus.
        const char* expected = i + 1 < std::size(chain) ? chain[i + 1] : "E_GAT4";
        EXPECT_EQ(QApplication::focusWidget(), &edit(expected));
    }
}

// A dotted address pasted into an octet fills the octets of its address;
// other text pastes as usual.
TEST_F(ParGenFormTest, PasteDottedAddress_FillsTheOctetsOfItsAddress) {
    show();
    activate();
    // The blanks around the address must be ignored. The four parts then go to E_IP1 to E_IP4 and
    // the focus ends in the last octet filled.
    QApplication::clipboard()->setText(q(" 10.0.0.50 "));
    edit("E_IP1").setFocus();

    QTest::keySequence(&edit("E_IP1"), QKeySequence::Paste);

    EXPECT_EQ(edit("E_IP1").text(), q("10"));
    EXPECT_EQ(edit("E_IP2").text(), q("0"));
    EXPECT_EQ(edit("E_IP3").text(), q("0"));
    EXPECT_EQ(edit("E_IP4").text(), q("50"));
    EXPECT_EQ(QApplication::focusWidget(), &edit("E_IP4"));
    EXPECT_EQ(edit("E_SM1").text(), q("255"));  // the next address untouched

    // Two parts from the third octet; too many parts for the place: as usual.
    QApplication::clipboard()->setText(q("255.128"));
    // From the third octet two places are left, which is just enough for 255 and 128.
    edit("E_SM3").setFocus();
    QTest::keySequence(&edit("E_SM3"), QKeySequence::Paste);
    EXPECT_EQ(edit("E_SM3").text(), q("255"));
    EXPECT_EQ(edit("E_SM4").text(), q("128"));
    // From the fourth octet one place is left for three parts, so the text is pasted whole.
    // Selecting first makes it replace the 128 instead of joining it.
    edit("E_SM4").selectAll();
    QApplication::clipboard()->setText(q("1.2.3"));
    QTest::keySequence(&edit("E_SM4"), QKeySequence::Paste);
    EXPECT_EQ(edit("E_SM4").text(), q("1.2.3"));
}

// A refused value takes the keyboard, its text selected; the node-guarding
// registers are named by their hints.
TEST_F(ParGenFormTest, Ok_RefusedField_GetsTheFocus) {
    show();
    activate();
    // The focus starts in another field, so finding it in E_ID_CANopen afterwards proves that OK
    // moved it. 128 is one above the highest device ID allowed.
    edit("E_PORT").setFocus();
    edit("E_ID_CANopen").setText(q("128"));

    click("Btn_OK");

    EXPECT_EQ(QApplication::focusWidget(), &edit("E_ID_CANopen"));
    EXPECT_EQ(edit("E_ID_CANopen").selectedText(), q("128"));
    EXPECT_EQ(edit("E_NodeGuard_Reg1_CANopen").accessibleName(), q("NodeGuard: Modbus register 1"));
    EXPECT_EQ(edit("E_NodeGuard_Reg2_CANopen").toolTip(), q("NodeGuard: Modbus register 2"));
}

TEST_F(ParGenFormTest, OctetDot_NextFieldCannotTakeFocus_StaysAndIsSwallowed) {
    show();
    activate();
    // E_SM1 is the next field after E_IP4. The dot must not jump over it to E_SM2, and must not be
    // typed into E_IP4 instead, which keeps its default 5.
    edit("E_SM1").setEnabled(false);
    edit("E_IP4").setFocus();

    QTest::keyClick(&edit("E_IP4"), '.');

    EXPECT_EQ(QApplication::focusWidget(), &edit("E_IP4"));
    EXPECT_EQ(edit("E_IP4").text(), q("5"));
}

TEST_F(ParGenFormTest, Flags_FieldsTakeInputOnlyWhileTheirFlagIsSet) {
    // Pairs each check box with the fields it enables. One flag may govern several fields, as the
    // gateway does its four octets.
    const struct {
        const char* flag;
        std::vector<const char*> fields;
    } cases[] = {
        {"CB_Net_Ope_CANopen", {"E_NO_Delay_CANopen"}},
        {"CB_State_on_Modbus_CANopen", {"E_State_on_Modbus_CANopen"}},
        {"CB_En_NodeGuard_CANopen", {"E_NodeGuard_Reg1_CANopen", "E_NodeGuard_Reg2_CANopen"}},
        {"CB_CANopen_Sync", {"E_CANopen_SyncTime"}},
        {"CB_CANopen_Eth_Conf_SDO", {"E_CANopen_Eth_Conf_SDO"}},
        {"CB_ModTCPs_EN_GAT", {"E_GAT1", "E_GAT2", "E_GAT3", "E_GAT4"}},
    };
    // One flag is stored as set and the others are not, so the loop sees both directions: clicking
    // CB_CANopen_Sync disables its field, clicking the others enables theirs.
    write_par_gen("<Device_Type>1</Device_Type><CAN_Enable_SYNC>1</CAN_Enable_SYNC>");
    show();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flag);
        const bool stored = control<QCheckBox>(c.flag).isChecked();
        EXPECT_EQ(stored, std::string_view(c.flag) == "CB_CANopen_Sync");
        for (const char* field : c.fields)
            EXPECT_EQ(edit(field).isEnabled(), stored) << field;

        click(c.flag);

        for (const char* field : c.fields)
            EXPECT_EQ(edit(field).isEnabled(), !stored) << field;
    }
    // Showing again follows the stored flags, not the last clicks.
    form->hide();
    // The clicks left the flags reversed and nothing was saved. Reloading has to turn the SYNC
    // field on and the gateway off again.
    show();
    EXPECT_TRUE(edit("E_CANopen_SyncTime").isEnabled());
    EXPECT_FALSE(edit("E_GAT1").isEnabled());
}

TEST_F(ParGenFormTest, Dot_OtherFields_TypedAndRefusedByOk) {
    show();
    activate();
    for (const char* name : {"E_PORT", "E_ID_CANopen"}) {
        SCOPED_TRACE(name);
        edit(name).setFocus();
        // Puts the cursor at the end without selecting, so that the dot is appended to the number.
        edit(name).end(false);

        QTest::keyClick(&edit(name), '.');

        EXPECT_TRUE(edit(name).text().endsWith(QLatin1Char('.')));
        EXPECT_EQ(QApplication::focusWidget(), &edit(name));
    }

    click("Btn_OK");

    // Two fields are bad but one message comes: the check stops at the first fault. Slot 422 is
    // the device ID's message, so that field is checked before the port.
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].slot, 422);
    EXPECT_TRUE(form->isVisible());
}

TEST_F(ParGenFormTest, Layout_ClientHeightFromVisibleRowsAndFolds) {
    // Device 0 has fewer CANopen rows than device 1, so the height of that group depends on both
    // the device and its fold. The cases mix the two devices with different folds.
    const struct {
        int device;
        bool select_open, canopen_open, modbus_open;
    } cases[] = {
        {0, true, true, true},    {1, true, true, true},  {1, false, true, true},
        {1, true, false, true},   {0, true, true, false}, {1, false, false, false},
        {0, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "device " << c.device << " folds " << c.select_open
                                          << c.canopen_open << c.modbus_open);
        write_par_gen("<Device_Type>" + std::to_string(c.device) + "</Device_Type>");
        show();
        const std::pair<const char*, bool> groups[] = {{"_select_Device", c.select_open},
                                                       {"_CANopen", c.canopen_open},
                                                       {"_Modbus_TCP_Slave", c.modbus_open}};
        for (const auto& [group, open] : groups) {
            // The expand button leads to an open group and the collapse button to a folded one.
            // The folds are left over from the case before, and a hidden button means that the
            // group is already in the wanted state and needs no click.
            const std::string button =
                std::string(open ? "Btn_GB_Expande" : "Btn_GB_Collapse") + group;
            if (!control(button.c_str()).isHidden())
                click(button.c_str());
        }

        // Heights as the rows ask for them: the last visible row + 15, 26 folded.
        const char* last_canopen_row =
            c.device == 0 ? "E_NodeGuard_Reg2_CANopen" : "E_CANopen_Eth_Conf_SDO";
        // The row's position is relative to its group box, so its bottom edge plus the margin is
        // directly the height of the box.
        const auto row_bottom = [&](const char* name) {
            const QWidget& row = control(name);
            return row.y() + row.height();
        };
        const int select_height = c.select_open ? 58 : 26;
        const int canopen_height = c.canopen_open ? row_bottom(last_canopen_row) + 15 : 26;
        const int modbus_height = c.modbus_open ? row_bottom("E_PORT") + 15 : 26;
        EXPECT_EQ(place("GB_select_Device"), QPoint(8, 70));
        EXPECT_EQ(control("GB_select_Device").height(), select_height);
        EXPECT_EQ(place("GB_CANopen"), QPoint(8, 70 + select_height + 6));
        EXPECT_EQ(control("GB_CANopen").height(), canopen_height);
        // The groups are stacked from y = 70 with gaps of 6. With the first two folded to 26 this
        // gives 70 + 26 + 6 + 26 + 6 = 134. A folded third group and the 54 below it then make the
        // form 214 high.
        const int modbus_top = 70 + select_height + 6 + canopen_height + 6;
        EXPECT_EQ(place("GB_Modbus_TCP_Slave"), QPoint(8, modbus_top));
        EXPECT_EQ(control("GB_Modbus_TCP_Slave").height(), modbus_height);
        EXPECT_EQ(form->size(), QSize(380, modbus_top + modbus_height + 54));
        // Equal minimum and maximum sizes mean that the user cannot resize the form, and that the
        // limits followed the new layout.
        EXPECT_EQ(form->minimumSize(), form->maximumSize());
        EXPECT_GT(place("Btn_OK").y(), modbus_top + modbus_height);
        for (const char* newer :
             {"CB_CANopen_Sync", "E_CANopen_SyncTime", "L_CANopen_Heartbeat_Time",
              "E_CANopen_Heartbeat_Time", "CB_CANopen_Eth_Conf_SDO", "E_CANopen_Eth_Conf_SDO"}) {
            // isVisible() is also false when a parent is hidden or the row itself is, so these
            // rows need both device 1 and an open CANopen group.
            EXPECT_EQ(control(newer).isVisible(), c.device == 1 && c.canopen_open) << newer;
        }
        EXPECT_EQ(control("E_ID_CANopen").isVisible(), c.canopen_open);
        EXPECT_EQ(control("CB_Select_Device").isVisible(), c.select_open);
        EXPECT_EQ(control("E_PORT").isVisible(), c.modbus_open);
        // Hidden so that the next show() is a new showing and loads the next case's file.
        form->hide();
    }
}

TEST_F(ParGenFormTest, Layout_AllFolded_CaptionStripsOnly) {
    show();
    for (const char* button : {"Btn_GB_Collapse_select_Device", "Btn_GB_Collapse_CANopen",
                               "Btn_GB_Collapse_Modbus_TCP_Slave"})
        click(button);

    EXPECT_EQ(form->height(), 70 + 26 + 6 + 26 + 6 + 26 + 54);
    // A group shows one of its two buttons at a time. isHidden() asks for the button's own state,
    // whatever its parents do.
    EXPECT_TRUE(control("Btn_GB_Collapse_CANopen").isHidden());
    EXPECT_FALSE(control("Btn_GB_Expande_CANopen").isHidden());
    EXPECT_TRUE(messages.messages.empty());
}

TEST_F(ParGenFormTest, DeviceChosenByUser_NewerRowsShownAndCancelAsks) {
    // With no file stored the form starts at the older device, whose newer rows are hidden. The
    // prompt is answered No.
    show(false);
    const int older_height = form->height();
    ASSERT_FALSE(control("E_CANopen_SyncTime").isVisible());

    choose("CB_Select_Device", 1);

    EXPECT_TRUE(control("E_CANopen_SyncTime").isVisible());
    EXPECT_GT(form->height(), older_height);
    click("Btn_Cancel");
    EXPECT_EQ(messages.messages.size(), 1u);
}

TEST_F(ParGenFormTest, Cancel_AsksOnlyAfterAUserChange) {
    // Each case is one action and whether Cancel has to ask after it. Folding changes the view but
    // no value, so it must not count as a change.
    const struct {
        const char* name;
        std::function<void(ParGenFormTest&)> act;
        bool asks;
    } cases[] = {
        {"Nothing", [](ParGenFormTest&) {}, false},
        {"Folding", [](ParGenFormTest& t) { t.click("Btn_GB_Collapse_CANopen"); }, false},
        {"Typing", [](ParGenFormTest& t) { QTest::keyClicks(&t.edit("E_PORT"), q("1")); }, true},
        {"CheckBox", [](ParGenFormTest& t) { t.click("CB_ModTCPs_EN_GAT"); }, true},
        {"BitRate", [](ParGenFormTest& t) { t.choose("CB_Baud_CANopen", 2); }, true},
    };
    // Values that differ from the defaults: loading them is no user change.
    write_par_gen("<CAN_ID>9</CAN_ID><CAN_OaS>1</CAN_OaS><CAN_BR>4</CAN_BR>");
    // With No the form has to stay open, with Yes it has to close. Cases that do not ask close
    // either way.
    for (const bool answer : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(::testing::Message() << c.name << " answer " << answer);
            show(answer);
            c.act(*this);

            click("Btn_Cancel");

            // Comparing whole lists covers the number of prompts and their content: one exact
            // question, or none at all.
            const std::vector<Message> asked =
                c.asks ? std::vector<Message>{editors::exit_without_saving(ws.Lang_Table)}
                       : std::vector<Message>{};
            EXPECT_EQ(messages.messages, asked);
            const bool closed = !c.asks || answer;
            EXPECT_EQ(form->isVisible(), !closed);
            // The result is Rejected in all rounds: show() set it before the action, and neither
            // an answered nor a refused Cancel may turn it into Accepted.
            EXPECT_EQ(form->result(), QDialog::Rejected);
            // A refused Cancel leaves the form open, and the fold of the Folding case outlives the
            // showing. Both are undone here so that the next round starts from the same state.
            form->hide();
            if (!control("Btn_GB_Expande_CANopen").isHidden())
                click("Btn_GB_Expande_CANopen");
        }
    }
    // Ten rounds of changes and cancels must leave the file as it was written at the start.
    EXPECT_EQ(read_file(ws.Project_Files.File_ParGen),
              "<GeneralParameter><CAN_ID>9</CAN_ID><CAN_OaS>1</CAN_OaS><CAN_BR>4</CAN_BR>"
              "</GeneralParameter>\n");
}

TEST_F(ParGenFormTest, CloseBoxAndEscape_AfterChangeAsk) {
    show(false);
    QTest::keyClicks(&edit("E_PORT"), q("1"));

    QTest::keyClick(form.get(), Qt::Key_Escape);  // Cancel, which asks
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_TRUE(form->isVisible());

    form->close();  // asks as well
    ASSERT_EQ(messages.messages.size(), 2u);
    EXPECT_EQ(messages.messages[1].slot, 444);
    EXPECT_TRUE(form->isVisible());

    // The answer is changed directly, not through show(), so that the typed change stays in place
    // and the third attempt still has something to ask about.
    messages.answer = true;
    form->close();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->result(), QDialog::Rejected);
    EXPECT_FALSE(fs::exists(ws.Project_Files.File_ParGen));
}

TEST_F(ParGenFormTest, Open_KeyboardInTheFirstControl) {
    show();
    activate();

    EXPECT_EQ(form->focusWidget(), &control("CB_Select_Device"));
}

TEST_F(ParGenFormTest, Show_ReloadsFromTheFileEveryTime) {
    write_par_gen("<CAN_ID>33</CAN_ID>");
    show();
    // The added digit is given up with Cancel. If the form kept its controls between showings, it
    // would come back with it instead of the stored 33.
    QTest::keyClicks(&edit("E_ID_CANopen"), q("4"));
    click("Btn_Cancel");  // answered Yes
    ASSERT_FALSE(form->isVisible());

    show();

    EXPECT_EQ(edit("E_ID_CANopen").text(), q("33"));
    click("Btn_Cancel");
    EXPECT_EQ(messages.messages.size(), 0u);  // nothing changed since this showing
}

TEST_F(ParGenFormTest, Ok_BadValue_MessageAndEverythingKept) {
    show();
    edit("E_ID_CANopen").clear();
    QTest::keyClicks(&edit("E_ID_CANopen"), q("128"));
    // A second change, valid by itself, shows that a refusal neither resets the other controls nor
    // saves a part of them.
    click("CB_Net_Ope_CANopen");

    click("Btn_OK");

    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].slot, 422);
    EXPECT_EQ(messages.messages[0].text, "Error CANopen!! Device ID must be between 1 and 127");
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(edit("E_ID_CANopen").text(), q("128"));
    EXPECT_TRUE(control<QCheckBox>("CB_Net_Ope_CANopen").isChecked());
    EXPECT_FALSE(fs::exists(ws.Project_Files.File_ParGen));
}

// Fills the record with values that have to survive loading and saving unchanged. Neighbouring
// texts such as 11, 12, 13 and 14 differ, so two fields swapped on the way would alter the file.
// 0x7F and $10 must also keep their notation, as the files are compared as text.
TEST_F(ParGenFormTest, ShowThenOk_WritesBackEveryValueToItsElement) {
    ParGenRecord stored;
    stored.Device_Type = 1;
    stored.CAN_ID = "0x7F";
    stored.CAN_BR = 3;
    stored.CAN_OaS = true;
    stored.CAN_NetS = true;
    stored.CAN_Delay = "7";
    stored.CAN_TO_SDO = "500";
    stored.CAN_MB_Start = true;
    stored.CAN_ADD_MB = "$10";
    stored.CAN_Enable_NG = true;
    stored.CAN_NG_W1 = "11";
    stored.CAN_NG_W2 = "12";
    stored.CAN_Enable_SYNC = true;
    stored.CAN_SYNC_Time = "13";
    stored.CAN_Heartbeat_Time = "14";
    stored.CAN_Ethernet_Conf_Enable = true;
    stored.CAN_Ethernet_Conf_SDO_Index = "$6100";
    stored.ETH_IP = {"10", "1", "2", "3"};
    stored.ETH_SM = {"255", "0", "254", "253"};
    stored.ETH_GAT = {"10", "4", "5", "254"};
    stored.ETH_EN_GAT = true;
    stored.ETH_Port = "5020";
    ASSERT_EQ(editors::save_par_gen(ws.Project_Files.File_ParGen, stored), std::nullopt);
    // Taken from the file that save_par_gen wrote, so that the form's own save is compared with
    // the same writer's output.
    const std::string written = read_file(ws.Project_Files.File_ParGen);
    // An element the form drops, so that its own write shows.
    std::string with_unknown = written;
    with_unknown.insert(with_unknown.find('\n') + 1, "<Unknown/>");
    write_text(ws.Project_Files.File_ParGen, with_unknown);
    show();

    click("Btn_OK");

    EXPECT_TRUE(messages.messages.empty());
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_EQ(read_file(ws.Project_Files.File_ParGen), written);
}

TEST_F(ParGenFormTest, Ok_ControlsGoToTheirElements) {
    show();
    choose("CB_Select_Device", 1);
    // The bit rate is stored as its list index plus one: index 3 becomes CAN_BR 4. The device is
    // stored as its index, so 1 stays 1.
    choose("CB_Baud_CANopen", 3);  // 125K
    click("CB_ModTCPs_EN_GAT");
    edit("E_GAT4").clear();
    QTest::keyClicks(&edit("E_GAT4"), q("254"));
    click("CB_CANopen_Eth_Conf_SDO");
    edit("E_CANopen_Eth_Conf_SDO").clear();
    QTest::keyClicks(&edit("E_CANopen_Eth_Conf_SDO"), q("$6100"));

    click("Btn_OK");

    ASSERT_TRUE(messages.messages.empty());
    // Starts from the defaults and sets just what the test changed, so a control that wrote into
    // another element would also be caught.
    ParGenRecord expected;
    expected.Device_Type = 1;
    expected.CAN_BR = 4;
    expected.ETH_EN_GAT = true;
    expected.ETH_GAT[3] = "254";
    expected.CAN_Ethernet_Conf_Enable = true;
    expected.CAN_Ethernet_Conf_SDO_Index = "$6100";
    EXPECT_EQ(editors::load_par_gen(ws.Project_Files.File_ParGen, ws.Lang_Table).record, expected);
}

TEST_F(ParGenFormTest, StoredListNumbersOutsideTheLists_NoSelectionRefusedUntilChosen) {
    // Both numbers lie outside their lists. The form must show no selection for them, not quietly
    // pick an entry that the user never chose.
    write_par_gen("<Device_Type>5</Device_Type><CAN_BR>9</CAN_BR>");
    const std::string stored = read_file(ws.Project_Files.File_ParGen);
    show();
    EXPECT_EQ(control<QComboBox>("CB_Select_Device").currentIndex(), -1);
    EXPECT_EQ(control<QComboBox>("CB_Baud_CANopen").currentIndex(), -1);

    // The first OK is refused for the device, slot 456. With the device chosen, the second is
    // refused for the bit rate, slot 457. The third one saves.
    click("Btn_OK");
    choose("CB_Select_Device", 0);
    click("Btn_OK");
    // Read before the last OK, to show that neither refusal touched the file.
    const std::string after_refusals = read_file(ws.Project_Files.File_ParGen);
    choose("CB_Baud_CANopen", 7);
    click("Btn_OK");

    ASSERT_EQ(messages.messages.size(), 2u);
    EXPECT_EQ(messages.messages[0].slot, 456);
    EXPECT_EQ(messages.messages[1].slot, 457);
    EXPECT_EQ(after_refusals, stored);
    EXPECT_EQ(form->result(), QDialog::Accepted);
    // The entries 0 and 7 are the default device and bit rate, so the saved record equals an
    // untouched one.
    EXPECT_EQ(editors::load_par_gen(ws.Project_Files.File_ParGen, ws.Lang_Table).record,
              ParGenRecord{});
}

TEST_F(ParGenFormTest, Ok_CannotWrite_PathReportedFormStaysOpen) {
    // The folder gone does not exist, so saving fails. Loading from there gives the defaults
    // without a message, which is why the single message below is the one from OK.
    ws.Project_Files.File_ParGen = folder / "gone" / "ParGen.xml";
    show();

    click("Btn_OK");

    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_NE(messages.messages[0].text.find(ws.Project_Files.File_ParGen.string()),
              std::string::npos)
        << messages.messages[0].text;
    EXPECT_TRUE(form->isVisible());
}

TEST_F(ParGenFormTest, Show_UnreadableFile_DefaultsAndMessage) {
    // The root element is left unclosed, so the file is not valid XML. The 5 that could still be
    // read from it must not be used: the form falls back to its default of 10.
    write_text(ws.Project_Files.File_ParGen, "<GeneralParameter><CAN_ID>5</CAN_ID>");

    show();

    EXPECT_EQ(edit("E_ID_CANopen").text(), q("10"));
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].slot, 458);
}

TEST_F(ParGenFormTest, Activate_TopAboveTheScreen_MovedOntoIt) {
    show();
    const int screen_top = form->screen()->availableGeometry().top();
    form->move(40, screen_top - 100);

    QEvent activate(QEvent::WindowActivate);
    // sendEvent() delivers at once and does not take ownership, so an event on the stack will do
    // and the new position can be checked on the next line.
    QApplication::sendEvent(form.get(), &activate);

    // The frame is compared, title bar included, since that is what has to be reachable. Just the
    // vertical position is corrected and the 40 from the left stays.
    EXPECT_EQ(form->frameGeometry().top(), screen_top);
    EXPECT_EQ(form->frameGeometry().left(), 40);
}

TEST_F(ParGenFormTest, SetLang_NewTextsSameDevice) {
    write_par_gen("<Device_Type>1</Device_Type>");
    show();
    // Slot 406 holds the text of the second device and 414 that of the node guarding check box.
    ws.Lang_Table.replace(406, "Dispositivo da maggio 2014");
    ws.Lang_Table.replace(414, "Abilita NodeGuard");

    form->Set_Lang();

    const auto& devices = control<QComboBox>("CB_Select_Device");
    // New texts mean new list entries. The selection has to survive that, or the form would fall
    // back to another device and hide the newer rows.
    EXPECT_EQ(devices.currentIndex(), 1);
    EXPECT_EQ(devices.currentText(), q("Dispositivo da maggio 2014"));
    EXPECT_EQ(control<QCheckBox>("CB_En_NodeGuard_CANopen").text(), q("Abilita NodeGuard"));
    EXPECT_TRUE(control("E_CANopen_SyncTime").isVisible());
}

// The main window offers the transmit PDO definition for the device the
// form has just written.
TEST(ParGenFromMainWindow, DefinePdoFollowsTheDeviceChosen) {
    // The last project is named in Plexor.xml and its folder exists before the window is made, so
    // the window starts with P open. P has no ParGen.xml yet, hence the older device and a hidden
    // Btn_PDO_Tra_Def.
    const fs::path exe_dir = fresh_exe_dir("par_gen_main");
    fs::create_directories(exe_dir / "PROJECTS" / "P" / "bin");
    write_text(
        exe_dir / "Plexor.xml",
        "<Conf_Settings><lastproj><projectname>P</projectname></lastproj></Conf_Settings>\n");
    workspace::Workspace ws;
    FakeGuiServices fake;
    ScriptedDialogs& dialogs = fake.dialogs;
    {
        // The inner block ends the window's life before its folder is removed, while ws and the
        // fake services it was given are still there.
        TFPlexoreFirmWare main(ws, exe_dir, fake.services);
        main.show();
        QApplication::processEvents();
        auto* define_pdo = main.findChild<QAbstractButton*>(q("Btn_PDO_Tra_Def"));
        ASSERT_TRUE(define_pdo->isHidden());

        // Device 1 has to show the button and going back to 0 has to hide it again, so the second
        // round also tests a form that loads a saved file.
        for (const int device : {1, 0}) {
            SCOPED_TRACE(device);
            // Set before the click below, as the script plays the user while the form is open: End
            // or Home picks the last or first device, then OK saves it.
            dialogs.script = [&](QDialog& dialog) {
                auto* list = dialog.findChild<QComboBox*>(q("CB_Select_Device"));
                QTest::keyClick(list, device == 1 ? Qt::Key_End : Qt::Key_Home);
                dialog.findChild<QAbstractButton*>(q("Btn_OK"))->click();
            };

            main.findChild<QAbstractButton*>(q("Btn_Prm_Gen"))->click();

            EXPECT_EQ(dialogs.shown.back(), main.form<editors::TFParGen>());
            EXPECT_EQ(define_pdo->isHidden(), device == 0);
        }
        EXPECT_TRUE(fake.messages.messages.empty());
    }
    fs::remove_all(exe_dir);
}

}  // namespace
}  // namespace plexor::app::testing
