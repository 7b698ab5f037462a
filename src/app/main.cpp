#include <QApplication>
#include <QIcon>
#include <QTimer>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "app/start_arguments.h"
#include "common/product.h"
#include "gui/drawn_icons.h"
#include "gui/gui_services.h"
#include "gui/qt_message_sink.h"
#include "language/lang_table.h"
#include "platform/http_client.h"
#include "platform/process_launcher.h"
#include "platform/url_opener.h"
#include "workspace/workspace.h"
#include "workspace/workspace_root.h"

namespace {

namespace fs = std::filesystem;
using plexor::app::StartArguments;

std::vector<std::string> arguments_of(int argc, char** argv) {
    return std::vector<std::string>(argv + 1, argv + argc);
}

// The programs' icon: the installed one of the icon theme where there is
// one, else the same picture drawn here. The window system is handed every
// size at start, so only the sizes of title bars and task lists are drawn:
// each larger one cost start-up time and memory (256 px alone, a few ms and
// a quarter of a megabyte), and the installed icon has them all.
QIcon program_icon() {
    QIcon drawn;
    for (const int size : {16, 32, 48, 64})
        drawn.addPixmap(plexor::gui::logo_picture(size));
    return QIcon::fromTheme(QString::fromUtf8("plexor"), drawn);
}

}  // namespace

int main(int argc, char** argv) {
    // --help and --version need no display.
    const StartArguments early = plexor::app::parse_start_arguments(arguments_of(argc, argv));
    if (early.action == StartArguments::Action::Help) {
        std::cout << plexor::app::start_usage();
        return 0;
    }
    if (early.action == StartArguments::Action::Version) {
        std::cout << "plexor " << plexor::SW_Code << " " << plexor::SW_Version << "\n";
        return 0;
    }

    QApplication application(argc, argv);
    // What is left once Qt has taken its own options.
    const StartArguments start = plexor::app::parse_start_arguments(arguments_of(argc, argv));
    if (start.action == StartArguments::Action::WrongUsage) {
        std::cerr << "plexor: " << start.error << "\n\n" << plexor::app::start_usage();
        return 2;
    }
    const auto root = plexor::workspace::choose_workspace_root(
        start.workspace, plexor::workspace::process_environment);
    if (!root) {
        std::cerr << "plexor: no home folder is known; start with --workspace DIR\n";
        return 1;
    }

    QApplication::setDesktopFileName(QString::fromUtf8("plexor"));
    const fs::path exe_dir = QCoreApplication::applicationDirPath().toStdString();
    if (const auto shipped = plexor::workspace::shipped_language_dir(exe_dir))
        plexor::language::set_shipped_language_dir(*shipped);

    plexor::platform::PosixLauncher launcher;
    plexor::platform::SteadyClock clock;
    plexor::platform::DesktopUrlOpener browser(launcher, clock);
    plexor::gui::QtMessageSink messages;
    plexor::gui::ModalRunner dialogs;
    plexor::gui::SaveEdsDialog eds_file;
    plexor::platform::CurlHttpClient http;
    plexor::workspace::Workspace workspace;

    plexor::app::TFPlexoreFirmWare main_window(
        workspace, *root,
        plexor::gui::GuiServices{messages, dialogs, browser, eds_file, nullptr, &http});
    main_window.show();
    // The icon comes once the window is on its way: looking it up in the icon
    // theme and drawing it is the slowest part of the start the user waits
    // for, and every window takes the application's icon when it is set.
    QTimer::singleShot(0, &application, [] { QApplication::setWindowIcon(program_icon()); });
    return application.exec();
}
