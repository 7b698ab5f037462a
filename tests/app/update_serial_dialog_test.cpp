// The serial update dialog: its pages, the port list and the serial updater.
#include <QComboBox>
#include <QTest>

#include "support/files.h"
#include "update/forms/boot_ser_form.h"
#include "update/forms/boot_tcp_form.h"
#include "update_dialog_fixture.h"

namespace plexor::update::testing {
namespace {

// The expected top left corner of a control, in pixels from the corner of the dialog.
struct Place {
    const char* name;
    int left;
    int top;
};

// The controls of each page at their places in the client area, and only
// they visible there; Cancel only on the first page.
TEST_F(UpdateDialogTest, BothDialogs_PagesAndPlaces) {
    // Next refuses to leave the serial dialog's first page when no port is listed.
    ports.ports = {"/dev/ttyUSB0"};
    TFBootSer serial(context());
    TFBootTCP ethernet(context());
    const Place options[] = {{"L_Options", 16, 75},
                             {"CB_Firmware", 36, 96},
                             {"CB_Read_Firm", 56, 119},
                             {"CB_Conf", 36, 142},
                             {"CB_Read_Conf", 56, 165}};
    const struct {
        QDialog* dialog;
        std::vector<Place> first_page;
        // The buttons to click, in order. The serial dialog needs one and the Ethernet dialog two,
        // because Next wants a good ping first; nullptr fills the spare place.
        const char* to_second_page[2];
    } cases[] = {
        {&serial,
         {{"L_Steps1", 16, 75},
          {"L_Steps2", 36, 93},
          {"L_Steps3", 36, 112},
          {"L_Steps4", 36, 131},
          {"CB_Com", 54, 151},
          {"Btn_COM_List", 209, 148},
          {"L_Steps5", 36, 176}},
         {"Btn_Next", nullptr}},
        {&ethernet,
         {{"L_IP_Address", 16, 75},
          {"E_IP1", 35, 97},
          {"E_IP2", 91, 97},
          {"E_IP3", 147, 97},
          {"E_IP4", 203, 97},
          {"Label2", 83, 105},
          {"Label3", 139, 105},
          {"Label4", 195, 105},
          {"L_Ping", 16, 136},
          {"Btn_Ping", 35, 155},
          {"LPing", 151, 163}},
         {"Btn_Ping", "Btn_Next"}},
    };

    for (const auto& c : cases) {
        SCOPED_TRACE(c.dialog->windowTitle().toStdString());
        // Takes the page that should be on screen and the one that should not. It has to be called
        // while the dialog is shown, since isVisible is false for children of a hidden window.
        const auto check_page = [&](const std::vector<Place>& shown,
                                    const std::vector<Place>& hidden) {
            for (const Place& p : shown) {
                SCOPED_TRACE(p.name);
                QWidget& widget = control(*c.dialog, p.name);
                EXPECT_TRUE(widget.isVisible());
                // mapTo adds up the offsets of all parents between the control and the dialog, so
                // the places hold even if a control is nested in a page widget.
                EXPECT_EQ(widget.mapTo(c.dialog, QPoint(0, 0)), QPoint(p.left, p.top));
            }
            for (const Place& p : hidden) {
                EXPECT_FALSE(control(*c.dialog, p.name).isVisible()) << p.name;
            }
        };
        const std::vector<Place> second_page(std::begin(options), std::end(options));
        EXPECT_EQ(c.dialog->width(), 350);

        show(*c.dialog, [&](QDialog& d) {
            check_page(c.first_page, second_page);
            EXPECT_TRUE(control(d, "Btn_Cancel").isVisible());
            EXPECT_TRUE(control(d, "Btn_Next").isVisible());
            EXPECT_FALSE(control(d, "Btn_Update").isVisible());
            for (const char* button : c.to_second_page) {
                if (button != nullptr) {
                    click(d, button);
                }
            }
            // The same two lists with their roles swapped, so each control of the first page must
            // be gone as well as the second page shown.
            check_page(second_page, c.first_page);
            // Cancel stays, and Back leads to the first page again.
            EXPECT_TRUE(control(d, "Btn_Cancel").isVisible());
            EXPECT_TRUE(control(d, "Btn_Back").isVisible());
            EXPECT_FALSE(control(d, "Btn_Next").isVisible());
            EXPECT_TRUE(control(d, "Btn_Update").isVisible());
            // The update button stands at the left of the button band.
            EXPECT_EQ(control(d, "Btn_Update").mapTo(&d, QPoint(0, 0)).x(), 16);
            click(d, "Btn_Back");
            check_page(c.first_page, second_page);
            EXPECT_TRUE(control(d, "Btn_Next").isVisible());
            EXPECT_FALSE(control(d, "Btn_Back").isVisible());
        });
        // Pinging and moving between the pages must not report anything.
        EXPECT_TRUE(messages.messages.empty());
    }
}

// Probed at every showing, in ascending order, the first one chosen.
TEST_F(UpdateDialogTest, TFBootSer_PortsProbedAtEveryShow) {
    // Chosen so that plain text order would be wrong: "ttyUSB10" sorts before "ttyUSB2" character
    // by character, while the list must compare the numbers and put 2 first.
    ports.ports = {"/dev/ttyUSB10", "/dev/ttyUSB2"};
    TFBootSer serial(context());
    auto& list = control<QComboBox>(serial, "CB_Com");
    // Reads the list anew at each call, so the same helper serves before and after a refresh.
    const auto items = [&] {
        std::vector<std::string> shown;
        for (int i = 0; i < list.count(); ++i) {
            shown.push_back(list.itemText(i).toStdString());
        }
        return shown;
    };

    show(serial, [&](QDialog&) {
        EXPECT_EQ(items(), (std::vector<std::string>{"/dev/ttyUSB2", "/dev/ttyUSB10"}));
        EXPECT_EQ(list.currentText(), q("/dev/ttyUSB2"));
        EXPECT_FALSE(list.isEditable());
        // An adapter plugged in while the dialog is open: the list button.
        ports.ports.push_back("/dev/ttyUSB3");
        click(serial, "Btn_COM_List");
        EXPECT_EQ(items(),
                  (std::vector<std::string>{"/dev/ttyUSB2", "/dev/ttyUSB3", "/dev/ttyUSB10"}));
    });
    // One plugged in between two showings is listed without the button.
    ports.ports = {"/dev/ttyACM0"};
    show(serial, [&](QDialog&) {
        EXPECT_EQ(items(), (std::vector<std::string>{"/dev/ttyACM0"}));
        // The ports of the first showing are gone, and the choice is back on the first entry
        // instead of pointing to an old one.
        EXPECT_EQ(list.currentIndex(), 0);
    });
}

// The fixture's port list starts empty, so this is a machine without a serial port.
TEST_F(UpdateDialogTest, TFBootSer_NoPort_NextRefused) {
    TFBootSer serial(context());

    show(serial, [&](QDialog& d) {
        EXPECT_EQ(control<QComboBox>(d, "CB_Com").count(), 0);
        click(d, "Btn_Next");
        // The first page is still there and the options page has not opened, so the refusal
        // happens before the page changes.
        EXPECT_TRUE(control(d, "L_Steps1").isVisible());
        EXPECT_FALSE(control(d, "CB_Firmware").isVisible());
    });

    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0],
              error_message(1516, "Error! Select the COM port to use for the Update"));
}

TEST_F(UpdateDialogTest, TFBootSer_Update_SerialUpdaterGetsItsArguments) {
    install_updater("Ser_48213_Update");
    ports.ports = {"/dev/ttyUSB12"};
    TFBootSer serial(context());
    bool waited = false;

    show(serial, [&](QDialog& d) {
        click(d, "Btn_Next");
        // One option is switched off so that its place in the argument list can be recognised.
        control<QCheckBox>(d, "CB_Read_Firm").setChecked(false);
        // The script sleeps for 0.2 seconds, which gives the 10 ms watch timer time to see the
        // window.
        waited = waiting_window_shown_during([&] { click(d, "Btn_Update"); });
        // The dialog stays on its options page for another run.
        EXPECT_TRUE(control(d, "Btn_Update").isVisible());
        EXPECT_TRUE(d.isVisible());
    });

    EXPECT_TRUE(waited);
    // One argument a line: the port, then one for each of the four options, then the image and the
    // folder of the device images. The unticked CB_Read_Firm gives "NO" in second place instead of
    // dropping out, so the positions after it stay the same. The folder is passed with a slash at
    // its end.
    EXPECT_EQ(test_support::read_file(exe_dir / "arguments.txt"),
              "/dev/ttyUSB12\nFW\nNO\nPW\nPR\n" + (ws.Master_Dir / "sim48213.sim").string() + "\n" +
                  (ws.Project_Dir / "bin").string() + "/\n");
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].slot, 1520);  // finished
}

// The waiting window says what it waits for; the updater's exit status is
// reported when it ends.
TEST_F(UpdateDialogTest, BothDialogs_Update_WaitSaidAndExitStatusReported) {
    ports.ports = {"/dev/ttyS0"};
    const struct {
        const char* program;
        int exit_code;
        // Exit code 0 gives a plain message and any other code in the table an error that names
        // the number.
        Message report;
    } cases[] = {
        {"Ser_48213_Update", 0,
         Message{MessageKind::Plain, 1520,
                 "The updater has finished: " + (exe_dir / "Ser_48213_Update").string()}},
        {"Ser_48213_Update", 7, error_message(1521, "Error!! The updater ended with exit code: 7")},
        {"Ethernet_Update", 0,
         Message{MessageKind::Plain, 1421,
                 "The updater has finished: " + (exe_dir / "Ethernet_Update").string()}},
        {"Ethernet_Update", 2, error_message(1422, "Error!! The updater ended with exit code: 2")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.program) + " " + std::to_string(c.exit_code));
        // Overwrites the script of the row before, so the same program can end with 0 in one row
        // and 7 in the next.
        install_updater(c.program, c.exit_code);
        messages.messages.clear();
        const bool serial = std::string_view(c.program) == "Ser_48213_Update";
        TFBootSer serial_dialog(context());
        TFBootTCP ethernet_dialog(context());
        QString waiting;

        // The cast gives both branches the type QDialog&; the two dialog classes are unrelated and
        // could not be mixed in one expression otherwise.
        show(serial ? static_cast<QDialog&>(serial_dialog) : ethernet_dialog, [&](QDialog& d) {
            if (!serial)
                click(d, "Btn_Ping");
            click(d, "Btn_Next");
            waiting_window_shown_during([&] { click(d, "Btn_Update"); }, &waiting);
        });

        // The helper keeps the first text it sees, so the counter is expected at 0 although the
        // window may count on afterwards.
        EXPECT_EQ(waiting.toStdString(),
                  "Waiting for the updater to end: " + (exe_dir / c.program).string() +
                      "\nSeconds waited: 0 / 150");
        // Comparing the whole list also rules out a second message beside the report.
        EXPECT_EQ(messages.messages, std::vector<Message>{c.report});
    }
}

// Firmware ticked with an image missing from MASTER: refused before the
// updater starts, naming the image; without Firmware the update goes on.
TEST_F(UpdateDialogTest, BothDialogs_FirmwareImageMissing_RefusedBeforeTheUpdater) {
    ports.ports = {"/dev/ttyS0"};
    const struct {
        const char* program;
        const char* image;
        int slot;
    } cases[] = {
        {"Ser_48213_Update", "sim48213.sim", 1524},
        {"Ethernet_Update", "sim48213K.sim", 1425},
        {"Ethernet_Update", "sim48213_ESP32.sim", 1425},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.image);
        install_updater(c.program);
        // Removes what the previous row's updater left, so that finding the file at the end proves
        // a run in this row. Removing a file that does not exist is no error here.
        fs::remove(exe_dir / "arguments.txt");
        const fs::path image = ws.Master_Dir / c.image;
        // Only one image is missing at a time. It is moved back at the end of the row, so the next
        // row starts with all three, and the two Ethernet rows show that either image alone is
        // enough to refuse.
        fs::rename(image, exe_dir / "aside");
        messages.messages.clear();
        const bool serial = std::string_view(c.program) == "Ser_48213_Update";
        TFBootSer serial_dialog(context());
        TFBootTCP ethernet_dialog(context());
        // Starts as true, so the check below fails if the script never gets as far as the first
        // click on update.
        bool refused_waited = true;

        show(serial ? static_cast<QDialog&>(serial_dialog) : ethernet_dialog, [&](QDialog& d) {
            if (!serial)
                click(d, "Btn_Ping");
            click(d, "Btn_Next");
            refused_waited = waiting_window_shown_during([&] { click(d, "Btn_Update"); });
            // The image is still missing for this second click, so the update can go on only
            // because Firmware is no longer ticked.
            control<QCheckBox>(d, "CB_Firmware").setChecked(false);
            click(d, "Btn_Update");
            control<QCheckBox>(d, "CB_Firmware").setChecked(true);
        });

        EXPECT_FALSE(refused_waited);
        // The refusal comes first and the finished run second; the order of the two clicks decides
        // the indexes below.
        ASSERT_EQ(messages.messages.size(), 2u);
        EXPECT_EQ(messages.messages[0],
                  error_message(
                      c.slot, "Error!! The firmware image to write is missing: " + image.string()));
        EXPECT_EQ(messages.messages[1].kind, MessageKind::Plain);  // the run without Firmware
        EXPECT_TRUE(fs::exists(exe_dir / "arguments.txt"));
        fs::rename(exe_dir / "aside", image);
    }
}

// No updater is installed in this test, so the start itself fails. The message must carry the full
// path and the system's own reason for a missing file.
TEST_F(UpdateDialogTest, UpdaterMissing_ErrorNamesPathAndReason) {
    ports.ports = {"/dev/ttyS0"};
    TFBootSer serial(context());
    TFBootTCP ethernet(context());
    const struct {
        QDialog* dialog;
        const char* to_second_page[2];
        int slot;
        const char* program;
    } cases[] = {
        {&serial, {"Btn_Next", nullptr}, 1517, "Ser_48213_Update"},
        {&ethernet, {"Btn_Ping", "Btn_Next"}, 1416, "Ethernet_Update"},
    };

    for (const auto& c : cases) {
        SCOPED_TRACE(c.program);
        messages.messages.clear();

        show(*c.dialog, [&](QDialog& d) {
            for (const char* button : c.to_second_page) {
                if (button != nullptr) {
                    click(d, button);
                }
            }
            click(d, "Btn_Update");
        });

        ASSERT_EQ(messages.messages.size(), 1u);
        EXPECT_EQ(messages.messages[0],
                  error_message(c.slot, "Error!! The updater cannot be started: " +
                                            (exe_dir / c.program).string() +
                                            ": No such file or directory"));
    }
}

// Each dialog keeps its own four options for the run.
TEST_F(UpdateDialogTest, BothDialogs_OptionsKeptAcrossShowings) {
    ports.ports = {"/dev/ttyS0"};
    TFBootSer serial(context());
    TFBootTCP ethernet(context());
    const char* boxes[] = {"CB_Firmware", "CB_Read_Firm", "CB_Conf", "CB_Read_Conf"};

    // A new dialog starts with all four options ticked, which is what makes the two cleared boxes
    // below stand out.
    for (const char* box : boxes) {
        EXPECT_TRUE(control<QCheckBox>(serial, box).isChecked()) << box;
        EXPECT_TRUE(control<QCheckBox>(ethernet, box).isChecked()) << box;
    }
    show(serial, [&](QDialog& d) {
        click(d, "Btn_Next");
        control<QCheckBox>(d, "CB_Firmware").setChecked(false);
        control<QCheckBox>(d, "CB_Read_Conf").setChecked(false);
    });
    // Shown again without a script: whatever a showing resets would be ticked again afterwards.
    show(serial);
    show(ethernet);

    // In the order of `boxes`: the first and the last were cleared in the serial dialog. The
    // Ethernet dialog must still have all four ticked, which shows that the options are not
    // shared.
    const bool serial_expected[] = {false, true, true, false};
    for (std::size_t i = 0; i < std::size(boxes); ++i) {
        EXPECT_EQ(control<QCheckBox>(serial, boxes[i]).isChecked(), serial_expected[i]) << boxes[i];
        EXPECT_TRUE(control<QCheckBox>(ethernet, boxes[i]).isChecked()) << boxes[i];
    }
}

TEST_F(UpdateDialogTest, BothDialogs_LanguageSwitchRecaptions) {
    TFBootSer serial(context());
    TFBootTCP ethernet(context());
    ws.Lang_Table.replace(1500, "Aggiorna via seriale");
    ws.Lang_Table.replace(1515, "Esegui aggiornamento");
    ws.Lang_Table.replace(1401, "Indirizzo IP del ");
    ws.Lang_Table.replace(1403, "Verifica");

    // The dialogs were built with the earlier texts, so the new ones can appear only if Set_Lang
    // reads the table again.
    serial.Set_Lang();
    ethernet.Set_Lang();

    EXPECT_EQ(serial.windowTitle(), q("Aggiorna via seriale"));
    EXPECT_EQ(control<QAbstractButton>(serial, "Btn_Update").text(), q("Esegui aggiornamento"));
    // The table text ends with a space and the device name is added after another one, hence
    // "Indirizzo IP del " becomes "Indirizzo IP del  ZA48213".
    EXPECT_EQ(control<QLabel>(ethernet, "L_IP_Address").text(), q("Indirizzo IP del  ZA48213"));
    EXPECT_EQ(control<QAbstractButton>(ethernet, "Btn_Ping").text(), q("Verifica"));
    // No table entry was replaced for this tooltip, so it has to come through the language switch
    // unchanged.
    EXPECT_EQ(control<QAbstractButton>(serial, "Btn_COM_List").toolTip(),
              q("Update COM Ports List"));
}

}  // namespace
}  // namespace plexor::update::testing
