#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QProgressDialog>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "form_test_support.h"
#include "gui/gui_services.h"
#include "platform/clock.h"
#include "platform/echo_client.h"
#include "platform/process_launcher.h"
#include "platform/serial_port_probe.h"
#include "support/files.h"
#include "support/temp_folder.h"
#include "workspace/workspace.h"

namespace plexor::update::testing {

namespace fs = std::filesystem;
using app::testing::q;

class FixedPorts final : public platform::SerialPortProbe {
  public:
    std::vector<std::string> present_ports() override { return ports; }
    std::vector<std::string> ports;
};

// The real clock, except that the time a device takes to not answer is
// skipped rather than waited for.
class SkippingClock final : public platform::Clock {
  public:
    std::int64_t now_ms() override { return real_.now_ms() + skipped; }
    void sleep_ms(int milliseconds) override { real_.sleep_ms(milliseconds); }
    std::int64_t skipped = 0;

  private:
    platform::SteadyClock real_;
};

// A device that answers as `answers` says; a missing answer takes the whole
// time-out, skipped on the clock. `during` runs inside each request.
class FakeDevice final : public platform::EchoClient {
  public:
    explicit FakeDevice(SkippingClock& clock) : clock_(clock) {}
    platform::EchoResult echo(const std::string& address, std::string_view, int timeout) override {
        addresses.push_back(address);
        if (during) {
            during();
        }
        const platform::EchoStatus status = answers;
        if (status == platform::EchoStatus::NoReply) {
            clock_.skipped += timeout;
        }
        return {status, status == platform::EchoStatus::Reply ? 1016u : 0u};
    }
    platform::EchoStatus answers = platform::EchoStatus::Reply;
    std::function<void()> during;
    std::vector<std::string> addresses;

  private:
    SkippingClock& clock_;
};

// An executable folder with a configuration, and the services of the update
// dialogs: real processes, a fake device on a clock that skips its silences,
// and a fixed port list.
class UpdateDialogTest : public ::testing::Test, protected app::testing::FakeGuiServices {
  protected:
    UpdateDialogTest() {
        workspace::start_up(ws, exe_dir.path());
        EXPECT_FALSE(workspace::create_configuration(ws, "Plant1").has_value());
        services.updater = &updater;
        // The maker's firmware images, as in a workspace set up for updates.
        for (const char* image : {"sim48213.sim", "sim48213K.sim", "sim48213_ESP32.sim"})
            test_support::write_file(ws.Master_Dir / image, "firmware");
    }

    gui::FormContext context() { return gui::FormContext{ws, services, nullptr}; }

    // Shows the dialog as the main window does; `script` plays the user.
    void show(QDialog& dialog, const std::function<void(QDialog&)>& script = {}) {
        dialogs.script = script;
        dialogs.run(dialog);
        dialogs.script = {};
    }

    template <class T = QWidget>
    static T& control(QWidget& form, const char* name) {
        auto* found = form.findChild<T*>(q(name));
        EXPECT_NE(found, nullptr) << name;
        return *found;
    }
    static void click(QWidget& form, const char* name) {
        control<QAbstractButton>(form, name).click();
        QApplication::processEvents();
    }

    // An updater in Exe_Dir that writes its arguments, one a line, and the
    // parameter document it finds beside itself into `updater_record`, then
    // ends with `exit_code`.
    void install_updater(const char* name, int exit_code = 0) {
        const fs::path program = exe_dir / name;
        test_support::write_file(
            program, "#!/bin/sh\ndir=$(dirname \"$0\")\nprintf '%s\\n' \"$@\" > \"" +
                         (exe_dir / "arguments.txt").string() +
                         "\"\ncp \"$dir/Ethernet_Update.xml\" \"" +
                         (exe_dir / "document_seen.xml").string() +
                         "\" 2>/dev/null\nsleep 0.2\nexit " + std::to_string(exit_code) + "\n");
        fs::permissions(program, fs::perms::owner_all);
    }

    // Runs `action` and tells whether the waiting window was on screen
    // meanwhile; `text` gets the first text it showed.
    static bool waiting_window_shown_during(const std::function<void()>& action,
                                            QString* text = nullptr) {
        bool seen = false;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            for (QWidget* window : QApplication::topLevelWidgets()) {
                if (window->objectName() == q("P_Updater_Running") && window->isVisible()) {
                    if (!seen && text != nullptr)
                        *text = static_cast<QProgressDialog*>(window)->labelText();
                    seen = true;
                }
            }
        });
        watch.start(10);
        action();
        return seen;
    }

    std::vector<Message> errors_with_slot(int slot) const {
        std::vector<Message> found;
        for (const Message& m : messages.messages) {
            if (m.slot == slot && m.kind == MessageKind::Error) {
                found.push_back(m);
            }
        }
        return found;
    }

    test_support::TempFolder exe_dir;
    workspace::Workspace ws;
    platform::PosixLauncher launcher;
    SkippingClock clock;
    FakeDevice device{clock};
    FixedPorts ports;
    gui::UpdaterServices updater{launcher, clock, device, ports};
};

}  // namespace plexor::update::testing
