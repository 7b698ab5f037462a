// The Ethernet update dialog: the address, the ping, the parameter document
// and the Ethernet updater.
#include <QLineEdit>
#include <QTest>

#include "app/main_window.h"
#include "support/files.h"
#include "update/ethernet_parameters.h"
#include "update/forms/boot_tcp_form.h"
#include "update_dialog_fixture.h"

namespace plexor::update::testing {
namespace {

using platform::EchoStatus;

// Replaces the text of E_IP1 to E_IP4 directly, whatever the showing has put there. No key presses
// are sent; the moving on at a dot has its own test with real key events.
void type_address(QWidget& form, const std::array<const char*, 4>& fields) {
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const std::string name = "E_IP" + std::to_string(i + 1);
        form.findChild<QLineEdit*>(q(name.c_str()))->setText(q(fields[i]));
    }
}

// Returns the raw text, neither trimmed nor converted, so a comparison tells "0x0A" from "10" and
// " 206" from "206".
std::array<std::string, 4> address_fields(QWidget& form) {
    std::array<std::string, 4> fields;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const std::string name = "E_IP" + std::to_string(i + 1);
        fields[i] = form.findChild<QLineEdit*>(q(name.c_str()))->text().toStdString();
    }
    return fields;
}

// Each row sets the device's answer and follows the outcome through the label, its colour, the
// result of Esegui_Ping, the page Next leads to, the saved address and the messages. In the last
// row the device would reply, so the failure comes from 300, which is more than the 255 an address
// part can hold.
TEST_F(UpdateDialogTest, TFBootTCP_PingOutcome_LabelAndNext) {
    const struct {
        const char* name;
        std::array<const char*, 4> fields;
        EchoStatus answers;
        const char* label;
        bool green;
        bool next_allowed;
    } cases[] = {
        {"device answers",
         {"192", "168", "2", "205"},
         EchoStatus::Reply,
         "Device Found!",
         true,
         true},
        {"device silent",
         {"192", "168", "2", "206"},
         EchoStatus::NoReply,
         "Device Not Found!",
         false,
         false},
        {"no request can be sent",
         {"192", "168", "2", "207"},
         EchoStatus::SendError,
         "Error!!! Check the Ip Address",
         false,
         false},
        {"no address",
         {"300", "168", "2", "205"},
         EchoStatus::Reply,
         "Error!!! Check the Ip Address",
         false,
         false},
    };
    // One dialog serves all rows, so the good ping of the first row must not carry over to the
    // rows after it.
    TFBootTCP ethernet(context());

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        messages.messages.clear();
        // An address that no row types: finding it unchanged afterwards shows that a failed check
        // saved nothing.
        ws.Software_Settings.ipaddress = "10.0.0.1";
        device.answers = c.answers;

        show(ethernet, [&](QDialog& d) {
            type_address(d, c.fields);
            click(d, "Btn_Ping");
            auto& label = control<QLabel>(d, "LPing");
            EXPECT_EQ(label.text(), q(c.label));
            const QColor colour = label.palette().color(QPalette::WindowText);
            // Compares two channels instead of an exact shade, so the colours may be tuned as long
            // as success has more green than red and failure does not.
            EXPECT_EQ(colour.green() > colour.red(), c.green);
            EXPECT_EQ(ethernet.Esegui_Ping(), c.next_allowed);
            click(d, "Btn_Next");
            // CB_Firmware stands on the second page, so its visibility tells whether Next left the
            // address page.
            EXPECT_EQ(control(d, "CB_Firmware").isVisible(), c.next_allowed);
        });

        const std::string typed =
            std::string(c.fields[0]) + "." + c.fields[1] + "." + c.fields[2] + "." + c.fields[3];
        EXPECT_EQ(ws.Software_Settings.ipaddress, c.next_allowed ? typed : "10.0.0.1");
        if (c.next_allowed) {
            EXPECT_TRUE(messages.messages.empty());
        } else {
            // The ping click, the direct call and Next together may leave one error, not one for
            // each step.
            ASSERT_EQ(messages.messages.size(), 1u);
            EXPECT_EQ(messages.messages[0], error_message(1415, "Device not found in network"));
        }
    }
}

// While the check runs the window is painted, so the buttons that would start
// another check or leave the page are off, and the dialog cannot be closed.
TEST_F(UpdateDialogTest, TFBootTCP_CheckRunning_PingShowsItAndDialogStays) {
    TFBootTCP ethernet(context());
    // The defaults are the opposite of what is expected below, so the test fails if the hook never
    // runs.
    struct Seen {
        QString ping_text;
        bool ping_enabled = true;
        bool next_enabled = true;
        bool cancel_enabled = true;
        bool visible_after_close = false;
    } seen;
    // Runs inside the fake device's echo call, while the click on Btn_Ping has not returned yet.
    // It holds references to `seen` and `ethernet`, so both must outlive the check.
    device.during = [&] {
        // The hook is called for each request. A caption already recorded means this is a later
        // one, which leaves the record and the window alone.
        if (!seen.ping_text.isEmpty()) {
            return;
        }
        seen.ping_text = control<QAbstractButton>(ethernet, "Btn_Ping").text();
        seen.ping_enabled = control(ethernet, "Btn_Ping").isEnabled();
        seen.next_enabled = control(ethernet, "Btn_Next").isEnabled();
        seen.cancel_enabled = control(ethernet, "Btn_Cancel").isEnabled();
        ethernet.close();
        // Lets pending events run first, so that a close carried out late would still be noticed
        // in the next line.
        QApplication::processEvents();
        seen.visible_after_close = ethernet.isVisible();
    };

    show(ethernet, [&](QDialog& d) {
        click(d, "Btn_Ping");
        EXPECT_EQ(control<QAbstractButton>(d, "Btn_Ping").text(), q("Ping"));
        EXPECT_TRUE(control(d, "Btn_Ping").isEnabled());
        EXPECT_TRUE(control(d, "Btn_Next").isEnabled());
    });

    EXPECT_EQ(seen.ping_text, q("Checking..."));
    EXPECT_FALSE(seen.ping_enabled);
    EXPECT_FALSE(seen.next_enabled);
    EXPECT_FALSE(seen.cancel_enabled);
    EXPECT_TRUE(seen.visible_after_close);
    EXPECT_EQ(device.addresses.size(), 2u);  // two answers and the check is over
}

TEST_F(UpdateDialogTest, TFBootTCP_Show_FieldsFromSavedAddressIfValid) {
    const struct {
        const char* saved;
        std::array<std::string, 4> fields;
    } cases[] = {
        {"abc", {"0", "0", "0", "0"}},  // the first showing: as created
        {"192.168.2.205", {"192", "168", "2", "205"}},
        {"", {"192", "168", "2", "205"}},  // kept from the showing before
        {"1.2.3", {"192", "168", "2", "205"}},
        {" 10 . 0 . 0x0A . 7 ", {"10", "0", "0x0A", "7"}},
    };
    TFBootTCP ethernet(context());

    for (const auto& c : cases) {
        SCOPED_TRACE(c.saved);
        ws.Software_Settings.ipaddress = c.saved;

        show(ethernet, [&](QDialog& d) { EXPECT_EQ(address_fields(d), c.fields); });
    }
    // The two spaces are intended: the caption ends with one and the device name is appended with
    // another.
    EXPECT_EQ(control<QLabel>(ethernet, "L_IP_Address").text(),
              q("Insert the IP Address of  ZA48213"));
}

// The address Set Communication gave the device comes before the last one
// used; the last one only while the configuration has none.
TEST_F(UpdateDialogTest, TFBootTCP_Show_FieldsFromTheConfigurationsAddressFirst) {
    ws.Software_Settings.ipaddress = "192.168.2.205";
    test_support::write_file(ws.Project_Files.File_ParGen,
                             "<GeneralParameter><Device_Type>1</Device_Type><ETH_IP_1>10</ETH_IP_1>"
                             "<ETH_IP_2>0</ETH_IP_2><ETH_IP_3>0</ETH_IP_3><ETH_IP_4>50</ETH_IP_4>"
                             "</GeneralParameter>");
    TFBootTCP ethernet(context());

    show(ethernet, [&](QDialog& d) {
        EXPECT_EQ(address_fields(d), (std::array<std::string, 4>{"10", "0", "0", "50"}));
    });

    test_support::write_file(ws.Project_Files.File_ParGen,
                             "<GeneralParameter><Device_Type>1</Device_Type></GeneralParameter>");
    show(ethernet, [&](QDialog& d) {
        EXPECT_EQ(address_fields(d), (std::array<std::string, 4>{"192", "168", "2", "205"}));
    });
}

// A new showing asks for a new ping.
TEST_F(UpdateDialogTest, TFBootTCP_ShownAgain_PingForgotten) {
    TFBootTCP ethernet(context());
    show(ethernet, [&](QDialog& d) { click(d, "Btn_Ping"); });

    show(ethernet, [&](QDialog& d) {
        EXPECT_TRUE(control<QLabel>(d, "LPing").text().isEmpty());
        EXPECT_TRUE(control(d, "E_IP1").isVisible());
        // No ping was made in this showing, so Next must stay on the address page and report the
        // error counted below.
        click(d, "Btn_Next");
        EXPECT_TRUE(control(d, "E_IP1").isVisible());
    });

    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].slot, 1415);
}

TEST_F(UpdateDialogTest, TFBootTCP_DotInFirstThreeFields_MovesOn) {
    TFBootTCP ethernet(context());

    show(ethernet, [&](QDialog& d) {
        d.activateWindow();
        // Emptied first, so that the fields end up holding just the typed keys.
        type_address(d, {"", "", "", ""});
        auto& first = control<QLineEdit>(d, "E_IP1");
        first.setFocus();
        // Each key goes where the input focus is at that moment.
        for (const char key : std::string("10.0.0.7.1")) {
            QTest::keyClick(d.focusWidget(), key);
        }

        // The first three dots are swallowed and move the focus: "10" lands in E_IP1, then "0" in
        // E_IP2 and "0" in E_IP3. E_IP4 has no field after it, so its dot is kept as text and
        // "7.1" remains.
        EXPECT_EQ(address_fields(d), (std::array<std::string, 4>{"10", "0", "0", "7.1"}));
        EXPECT_EQ(d.focusWidget(), &control(d, "E_IP4"));
    });
}

// The document the updater finds is the one for the address as it stands,
// changed after the ping too, and the waiting window shows while it runs.
TEST_F(UpdateDialogTest, TFBootTCP_Update_DocumentWrittenThenUpdaterRun) {
    install_updater("Ethernet_Update");
    // An old document is already there, so the comparison below fails if the dialog leaves it in
    // place.
    test_support::write_file(exe_dir / "Ethernet_Update.xml", "<Stale/>");
    TFBootTCP ethernet(context());
    bool waited = false;

    show(ethernet, [&](QDialog& d) {
        type_address(d, {"192", "168", "2", "205"});
        click(d, "Btn_Ping");
        // Changed after the ping without pinging again. The leading blank is deliberate, as it
        // shows that the text is passed on untrimmed.
        control<QLineEdit>(d, "E_IP4").setText(q(" 206"));
        click(d, "Btn_Next");
        control<QCheckBox>(d, "CB_Conf").setChecked(false);
        waited = waiting_window_shown_during([&] { click(d, "Btn_Update"); });
        EXPECT_TRUE(control(d, "Btn_Update").isVisible());
    });

    EXPECT_TRUE(waited);
    EXPECT_EQ(ws.Software_Settings.ipaddress, "192.168.2. 206");
    // Given no arguments, printf still applies its format once, which leaves a single empty line.
    EXPECT_EQ(test_support::read_file(exe_dir / "arguments.txt"), "\n");  // no argument
    // The third flag is false because CB_Conf was unticked; the other three boxes keep their
    // ticks.
    const Update_Flags flags{true, true, false, true};
    // The script copies the document while it runs, so this is what the updater itself found. The
    // expected text comes from ethernet_parameter_text, so the check covers the address, flags and
    // folders handed over, not the layout of the document.
    EXPECT_EQ(test_support::read_file(exe_dir / "document_seen.xml"),
              ethernet_parameter_text("192.168.2. 206", flags, {ws.Master_Dir, ws.Project_Dir}));
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].slot, 1421);  // finished
}

TEST_F(UpdateDialogTest, TFBootTCP_DocumentNotWritable_ErrorAndNoUpdater) {
    install_updater("Ethernet_Update");
    fs::create_directory(exe_dir / "Ethernet_Update.xml");  // a folder where the file goes
    TFBootTCP ethernet(context());

    show(ethernet, [&](QDialog& d) {
        click(d, "Btn_Ping");
        click(d, "Btn_Next");
        click(d, "Btn_Update");
    });

    // The installed script creates this file as soon as it runs, so its absence shows that no
    // updater was started.
    EXPECT_FALSE(fs::exists(exe_dir / "arguments.txt"));
    ASSERT_EQ(messages.messages.size(), 1u);
    const Message& error = messages.messages[0];
    EXPECT_EQ(error.slot, 1417);
    // Searching backwards from position 0 can match only at the start, so a result of 0 means the
    // text begins with this prefix. The reason after it is checked separately.
    EXPECT_EQ(error.text.rfind("Error!! The update parameters cannot be written: " +
                                   (exe_dir / "Ethernet_Update.xml").string() + ": ",
                               0),
              0u)
        << error.text;
    EXPECT_NE(error.text.find("it is a folder, not a file"), std::string::npos) << error.text;
}

// Update Device on a device of type 1: the address confirmed in the dialog
// is in the settings file once the main window closes.
TEST_F(UpdateDialogTest, MainWindow_ConfirmedAddressSavedAtClose) {
    test_support::write_file(ws.Project_Dir / "ParGen.xml",
                             "<GeneralParameter><Device_Type>1</Device_Type></GeneralParameter>\n"
                             "<!--SW_VERSION = 2.205-->\n");
    // Names Plant1 as the last project, so the main window works on the configuration whose
    // ParGen.xml was written above.
    test_support::write_file(exe_dir / "Plexor.xml",
                             "<Conf_Settings><lastproj><projectname>Plant1</projectname>"
                             "</lastproj></Conf_Settings>\n");
    // A second workspace on the same folder, apart from the fixture's `ws`. It is declared before
    // the window that refers to it, so it is destroyed after it.
    workspace::Workspace main_ws;
    auto main = std::make_unique<app::TFPlexoreFirmWare>(main_ws, exe_dir.path(), services);
    main->show();
    QApplication::processEvents();
    dialogs.script = [&](QDialog& d) {
        EXPECT_EQ(&d, main->form<TFBootTCP>());
        type_address(d, {"10", "1", "2", "3"});
        click(d, "Btn_Ping");
        click(d, "Btn_Next");
    };

    control<QAbstractButton>(*main, "Btn_CreateBin").click();
    // Cleared before the window closes, since the script expects the Ethernet dialog and must not
    // play on another one.
    dialogs.script = {};
    main->close();

    // The match includes the line break and the indentation, so a change in how the settings file
    // is laid out fails here too.
    EXPECT_NE(test_support::read_file(exe_dir / "Plexor.xml")
                  .find("<lastipadd>\n    <ipaddress>10.1.2.3</ipaddress>"),
              std::string::npos)
        << test_support::read_file(exe_dir / "Plexor.xml");
}

}  // namespace
}  // namespace plexor::update::testing
