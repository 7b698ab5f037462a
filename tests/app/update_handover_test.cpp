// Step 9: the device images are written before the update dialog of the device type opens.
#include <QAbstractButton>
#include <algorithm>

#include "main_window_fixture.h"
#include "update/forms/boot_ser_form.h"
#include "update/forms/boot_tcp_form.h"

namespace plexor::app::testing {
namespace {

// A configuration without a device type is expected to open the serial dialog, just as type 0
// does.
TEST_F(MainWindowTest, UpdateDevice_WritesImagesThenDialogOfDeviceType) {
    // Device type 2 is no device the communication parameters offer: the
    // check before writing stops there, with nothing written.
    const struct {
        const char* name;
        std::optional<int> device_type;
        bool ethernet;
        bool refused = false;
    } cases[] = {{"Eth", 1, true},
                 {"Ser", 0, false},
                 {"None", std::nullopt, false},
                 {"Two", 2, false, true}};
    for (const auto& c : cases) {
        make_configuration(c.name, c.device_type);
    }
    TFPlexoreFirmWare& main = start();

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        open_through_dialog(c.name);
        bool images_before_dialog = false;
        // The check sits in the script because that runs while the dialog is open. Looking for the
        // files after the click could not tell whether they were written before or after the
        // dialog opened.
        dialogs.script = [&](QDialog&) {
            images_before_dialog =
                fs::exists(exe_dir / "PROJECTS" / c.name / "bin" / "bank2.bin") &&
                fs::exists(exe_dir / "PROJECTS" / c.name / "bin" / "bank.bin");
        };
        button("Btn_CreateBin").click();
        dialogs.script = {};

        if (c.refused) {
            // The last dialog shown is the check itself, so no update dialog followed it.
            EXPECT_EQ(dialogs.shown.back()->objectName(), q("TFCheckBeforeWrite"));
            EXPECT_FALSE(fs::exists(exe_dir / "PROJECTS" / c.name / "bin" / "bank.bin"));
            continue;
        }
        // The two forms are different types, so both pointers are cast to the common base for the
        // conditional expression.
        QDialog* expected = c.ethernet ? static_cast<QDialog*>(main.form<update::TFBootTCP>())
                                       : static_cast<QDialog*>(main.form<update::TFBootSer>());
        EXPECT_EQ(dialogs.shown.back(), expected);
        EXPECT_TRUE(images_before_dialog);
    }
}

TEST_F(MainWindowTest, UpdateDevice_ImageNotWritable_ReportedAndNoDialog) {
    make_configuration("Blocked", 1);
    // A folder stands where the image file goes, so opening it for writing fails whatever the
    // permissions are.
    fs::create_directories(exe_dir / "PROJECTS" / "Blocked" / "bin" / "bank2.bin");
    start();
    open_through_dialog("Blocked");
    // Counted after the configuration is opened, so that only dialogs caused by the button can
    // change the number.
    const std::size_t dialogs_before = dialogs.shown.size();
    messages.messages.clear();

    button("Btn_CreateBin").click();

    EXPECT_EQ(dialogs.shown.size(), dialogs_before);
    // Looks for the file name alone, which leaves the wording and the slot of the error free to
    // change.
    const bool reported =
        std::any_of(messages.messages.begin(), messages.messages.end(), [](const Message& m) {
            return m.kind == MessageKind::Error && m.text.find("bank2.bin") != std::string::npos;
        });
    EXPECT_TRUE(reported);
}

}  // namespace
}  // namespace plexor::app::testing
