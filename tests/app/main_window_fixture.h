/*
 * Runs a real main window on a folder of its own, with the services that would open dialogs,
 * messages or a browser replaced by recording ones. A test lays down its configurations, calls
 * start(), and then drives the window through its buttons and reads the labels and the recorded
 * calls. The workspace is shared between test and window, so a test can change settings under the
 * running window.
 */
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QTest>
#include <memory>
#include <optional>
#include <string>

#include "app/main_window.h"
#include "form_test_support.h"
#include "workspace/workspace.h"

namespace plexor::app::testing {

// A main window started in a fresh executable folder, its dialogs run by a
// script, its messages, browser and EDS file choice recorded.
class MainWindowTest : public ::testing::Test, protected FakeGuiServices {
  protected:
    void TearDown() override {
        // The window goes first, so nothing is still using the folder when it is removed.
        window.reset();
        fs::remove_all(exe_dir);
    }

    TFPlexoreFirmWare& start() {
        // Begins with an empty workspace, so settings a test puts into ws before start() are lost;
        // set them afterwards.
        ws = workspace::Workspace{};
        window = std::make_unique<TFPlexoreFirmWare>(ws, exe_dir, services);
        window->show();
        QApplication::processEvents();
        return *window;
    }

    QAbstractButton& button(const char* name) {
        // Finds the control by object name, hidden and disabled ones included, so tests can check
        // those states too.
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

    void make_configuration(const std::string& name, std::optional<int> device_type) {
        fs::create_directories(exe_dir / "PROJECTS" / name / "bin");
        // Without a device type no ParGen.xml is written. Calling again for the same name rewrites
        // the file, which a test can use to change the type later.
        if (device_type) {
            write_text(exe_dir / "PROJECTS" / name / "ParGen.xml",
                       "<GeneralParameter><Device_Type>" + std::to_string(*device_type) +
                           "</Device_Type></GeneralParameter>\n<!--SW_VERSION = 2.205-->\n");
        }
    }

    // Opens `name` through the open dialog, as the user would.
    void open_through_dialog(const std::string& name) {
        dialogs.script = [&](QDialog& dialog) {
            auto* list = dialog.findChild<QListWidget*>(q("ListBox1"));
            ASSERT_NE(list, nullptr);
            const auto items = list->findItems(QString::fromStdString(name), Qt::MatchExactly);
            ASSERT_EQ(items.size(), 1);
            // The list receives mouse events on its viewport, and visualItemRect is in viewport
            // coordinates, so the click lands in the middle of the row.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                              list->visualItemRect(items.front()).center());
            dialog.findChild<QAbstractButton*>(q("Btn_OK"))->click();
        };
        button("Btn_Open").click();
        // The script refers to this call's `name`, so it must not stay behind for the next dialog.
        dialogs.script = {};
    }

    fs::path exe_dir = fresh_exe_dir("main");
    workspace::Workspace ws;
    std::unique_ptr<TFPlexoreFirmWare> window;
};

}  // namespace plexor::app::testing
