// Renders the main window and every other form to PNG files in the folder
// given as the first argument, for a look at what the user sees; a second
// argument names the language to show them in (from the LANGUAGE folder
// beside this program). Under a real display (xcb) it also saves the whole
// screen with the main window on it.
#include <stdlib.h>

#include <QApplication>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QThread>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "form_gallery.h"
#include "workspace/workspace_root.h"

namespace {

namespace fs = std::filesystem;

void save(QWidget& widget, const fs::path& folder, const std::string& name) {
    const fs::path file = folder / (name + ".png");
    widget.grab().save(QString::fromStdString(file.string()));
    std::cout << file.string() << '\n';
}

// A new folder with a unique name in the temporary folder.
fs::path fresh_folder(const std::string& name) {
    std::string pattern = (fs::temp_directory_path() / (name + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::cerr << "cannot create a folder like " << pattern << '\n';
        std::exit(1);
    }
    return pattern;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    // Folders of this run alone, so that two runs at once cannot meet.
    const fs::path out = argc > 1 ? fs::path(argv[1]) : fresh_folder("plexor-forms");
    fs::create_directories(out);
    const std::string language = argc > 2 ? argv[2] : "English";

    namespace gallery = plexor::app::gallery;
    const fs::path exe_dir = fresh_folder("plexor-render-exe");
    gallery::write_workspace(exe_dir, language);
    // The languages shipped with this program.
    if (const auto shipped = plexor::workspace::shipped_language_dir(
            QCoreApplication::applicationDirPath().toStdString()))
        plexor::language::set_shipped_language_dir(*shipped);
    {
        gallery::Gallery forms(exe_dir);
        bool screen_saved = false;
        gallery::visit_forms(forms, exe_dir / "PROJECTS" / "Line1",
                             [&](QWidget& form, const std::string& name) {
                                 save(form, out, name);
                                 // Under a real display, the whole screen with the main window.
                                 if (screen_saved ||
                                     QGuiApplication::platformName() != QString::fromUtf8("xcb"))
                                     return;
                                 screen_saved = true;
                                 for (int i = 0; i < 20; ++i) {
                                     QApplication::processEvents();
                                     QThread::msleep(50);
                                 }
                                 QGuiApplication::primaryScreen()->grabWindow(0).save(
                                     QString::fromStdString((out / "screen.png").string()));
                             });
    }
    fs::remove_all(exe_dir);
    return 0;
}
