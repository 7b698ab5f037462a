#pragma once

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/atomic_file.h"
#include "common/message.h"
#include "gui/gui_services.h"
#include "platform/url_opener.h"
#include "support/temp_folder.h"
#include "workspace/workspace.h"

namespace plexor::app::testing {

namespace fs = std::filesystem;

inline QString q(const char* text) {
    return QString::fromUtf8(text);
}

// Shows the dialog without a nested event loop and lets a script play the
// user; the dialog's result is what the script's clicks left.
class ScriptedDialogs final : public gui::DialogRunner {
  public:
    int run(QDialog& dialog) override {
        shown.push_back(&dialog);
        dialog.setResult(QDialog::Rejected);
        dialog.show();
        QApplication::processEvents();
        if (script) {
            script(dialog);
        }
        if (dialog.isVisible()) {
            dialog.hide();
        }
        return dialog.result();
    }
    std::function<void(QDialog&)> script;
    std::vector<QDialog*> shown;
};

class RecordingBrowser final : public platform::UrlOpener {
  public:
    bool open(const std::string& url) override {
        opened.push_back(url);
        return starts;
    }
    bool starts = true;  // false: as when no browser starts
    std::vector<std::string> opened;
};

class FixedEdsChoice final : public gui::EdsFileChooser {
  public:
    std::optional<fs::path> choose(QWidget*, const fs::path& proposed) override {
        ++asked;
        asked_with = proposed;
        return answer;
    }
    std::optional<fs::path> choose_dcf(QWidget*, const fs::path& start_dir,
                                       const std::string& proposed_name) override {
        ++asked;
        asked_in = start_dir;
        proposed = proposed_name;
        return answer;
    }
    std::optional<fs::path> answer;
    int asked = 0;
    fs::path asked_with;
    fs::path asked_in;
    std::string proposed;
};

// Keeps every message and answers each question with `answer`, which a test
// may change between questions.
class AnsweringSink final : public MessageSink {
  public:
    void show(const Message& message) override { messages.push_back(message); }
    bool ask(const Message& question) override {
        messages.push_back(question);
        return answer;
    }
    bool answer = true;
    std::vector<Message> messages;
};

// The services a form test gives its forms in place of the real ones:
// messages kept and questions answered as the test says, dialogs played by a
// script, the browser and the EDS file choice recorded. Fixtures derive from
// it, so that `messages`, `dialogs`, `browser` and `eds` read as their own;
// a test that needs the updaters or a web client sets them on `services`.
class FakeGuiServices {
  public:
    FakeGuiServices() = default;
    FakeGuiServices(const FakeGuiServices&) = delete;
    FakeGuiServices& operator=(const FakeGuiServices&) = delete;

    AnsweringSink messages;
    ScriptedDialogs dialogs;
    RecordingBrowser browser;
    FixedEdsChoice eds;
    gui::GuiServices services{messages, dialogs, browser, eds};
};

// A fresh folder standing for the executable's folder, inside a folder of
// its own with a unique name, so that two runs at once never share one. The
// folders are removed when the test program ends.
inline fs::path fresh_exe_dir(const std::string& name) {
    static std::vector<std::unique_ptr<test_support::TempFolder>> folders;
    folders.push_back(std::make_unique<test_support::TempFolder>());
    const fs::path dir = folders.back()->path() / name;
    fs::create_directories(dir);
    return dir;
}

inline void write_text(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    ASSERT_TRUE(write_file_atomically(file, text).ok) << file;
}

}  // namespace plexor::app::testing
