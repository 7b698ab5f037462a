#include <QApplication>
#include <filesystem>

#include "app/main_window.h"
#include "gui/gui_services.h"
#include "gui/qt_message_sink.h"
#include "platform/http_client.h"
#include "platform/process_launcher.h"
#include "platform/url_opener.h"
#include "workspace/workspace.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);

    plexor::platform::PosixLauncher launcher;
    plexor::platform::DesktopUrlOpener browser(launcher);
    plexor::gui::QtMessageSink messages;
    plexor::gui::ModalRunner dialogs;
    plexor::gui::SaveEdsDialog eds_file;
    plexor::platform::CurlHttpClient http;
    plexor::workspace::Workspace workspace;

    // The configurator keeps its folders and settings beside the executable.
    const std::filesystem::path exe_dir = QCoreApplication::applicationDirPath().toStdString();
    plexor::app::TFPlexoreFirmWare main_window(
        workspace, exe_dir, plexor::gui::GuiServices{messages, dialogs, browser, eds_file, nullptr, &http});
    main_window.show();
    return application.exec();
}
