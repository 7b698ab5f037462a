#pragma once

#include <QDialog>
#include <QWidget>
#include <filesystem>
#include <optional>
#include <string>

#include "common/message.h"
#include "platform/clock.h"
#include "platform/echo_client.h"
#include "platform/http_client.h"
#include "platform/process_launcher.h"
#include "platform/serial_port_probe.h"
#include "platform/url_opener.h"

namespace plexor::gui {

// Shows a dialog modally and returns its result; tests replace it with a
// script that drives the dialog's controls.
class DialogRunner {
  public:
    virtual ~DialogRunner() = default;
    virtual int run(QDialog& dialog) = 0;
};

class ModalRunner final : public DialogRunner {
  public:
    int run(QDialog& dialog) override { return dialog.exec(); }
};

// Asks where the EDS file goes, proposing `proposed` (its folder and name);
// nothing when the user cancels.
class EdsFileChooser {
  public:
    virtual ~EdsFileChooser() = default;
    virtual std::optional<std::filesystem::path> choose(QWidget* parent,
                                                        const std::filesystem::path& proposed) = 0;
    // The same for the device configuration file, proposing `proposed_name`.
    virtual std::optional<std::filesystem::path> choose_dcf(QWidget* parent,
                                                            const std::filesystem::path& start_dir,
                                                            const std::string& proposed_name) = 0;
};

// The save-file dialog: one filter, default suffix "eds", no question before
// an existing file is replaced.
class SaveEdsDialog final : public EdsFileChooser {
  public:
    std::optional<std::filesystem::path> choose(QWidget* parent,
                                                const std::filesystem::path& proposed) override;
    // Default suffix "dcf"; an existing file is replaced only after asking,
    // as in every other save dialog.
    std::optional<std::filesystem::path> choose_dcf(QWidget* parent,
                                                    const std::filesystem::path& start_dir,
                                                    const std::string& proposed_name) override;
};

// What the update dialogs reach outside themselves: the updaters' launcher
// and the clock it waits by, the echo client of the reachability check, and
// the serial port list.
struct UpdaterServices {
    platform::ProcessLauncher& launcher;
    platform::Clock& clock;
    platform::EchoClient& echo;
    platform::SerialPortProbe& ports;
};

// What the forms reach outside themselves.
struct GuiServices {
    MessageSink& messages;
    DialogRunner& dialogs;
    platform::UrlOpener& browser;
    EdsFileChooser& eds_file;
    // Without them the update dialogs use this machine's own.
    const UpdaterServices* updater = nullptr;
    // The version check's way to the maker's server; without one, no check
    // ever finds a newer version (and nothing is sent anywhere).
    platform::HttpClient* http = nullptr;
};

}  // namespace plexor::gui
