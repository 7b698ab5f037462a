// Renders the main window and every other form to PNG files in the folder
// given as the first argument, for a look at what the user sees. Under a real
// display (xcb) it also saves the whole screen with the main window on it.
#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QThread>
#include <filesystem>
#include <iostream>

#include "../editors/table_full_documents.h"
#include "app/gui_services.h"
#include "app/main_window.h"
#include "common/atomic_file.h"
#include "platform/url_opener.h"
#include "workspace/workspace.h"

namespace {

namespace fs = std::filesystem;
using plexor::app::TFPlexoreFirmWare;

class NoBrowser final : public plexor::platform::UrlOpener {
  public:
    bool open(const std::string&) override { return true; }
};
class NoEdsChoice final : public plexor::app::EdsFileChooser {
  public:
    std::optional<fs::path> choose(QWidget*, const fs::path&) override { return std::nullopt; }
};
class NotShown final : public plexor::app::DialogRunner {
  public:
    int run(QDialog&) override { return QDialog::Rejected; }
};

void save(QWidget& widget, const fs::path& folder, const char* name) {
    widget.show();
    QApplication::processEvents();
    const fs::path file = folder / (std::string(name) + ".png");
    widget.grab().save(QString::fromStdString(file.string()));
    std::cout << file.string() << '\n';
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    const fs::path out = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path() / "plexor_forms";
    fs::create_directories(out);

    // A workspace with one configuration of the newer device type, active.
    const fs::path exe_dir = fs::temp_directory_path() / "plexor_render_exe";
    fs::remove_all(exe_dir);
    fs::create_directories(exe_dir / "PROJECTS" / "Line1" / "bin");
    (void)plexor::write_file_atomically(
        exe_dir / "PROJECTS" / "Line1" / "ParGen.xml",
        "<GeneralParameter><Device_Type>1</Device_Type></GeneralParameter>\n");
    (void)plexor::write_file_atomically(
        exe_dir / "Plexor.xml",
        "<Conf_Settings><lastproj><projectname>Line1</projectname></lastproj></Conf_Settings>\n");

    // Every access table full.
    const fs::path project = exe_dir / "PROJECTS" / "Line1";
    for (const auto* table :
         {&plexor::editors::sdo_client_table(), &plexor::editors::sdo_server_table(),
          &plexor::editors::node_guard_table(), &plexor::editors::emcy_access_table(),
          &plexor::editors::pdo_receive_table(), &plexor::editors::pdo_transmit_table()})
        (void)plexor::editors::testing::write_full_table(*table, project / table->document->file);

    plexor::CollectingSink messages;
    NotShown dialogs;
    NoBrowser browser;
    NoEdsChoice eds;
    plexor::workspace::Workspace ws;
    TFPlexoreFirmWare main(ws, exe_dir, plexor::app::GuiServices{messages, dialogs, browser, eds});
    save(main, out, "TFPlexoreFirmWare");
    if (QGuiApplication::platformName() == QString::fromUtf8("xcb")) {
        for (int i = 0; i < 20; ++i) {
            QApplication::processEvents();
            QThread::msleep(50);
        }
        QGuiApplication::primaryScreen()->grabWindow(0).save(
            QString::fromStdString((out / "screen.png").string()));
    }

    auto& forms = main.forms();
    const std::pair<QDialog*, const char*> dialogs_to_save[] = {
        {forms.BootSer.get(), "TFBootSer"},
        {forms.BootTCP.get(), "TFBootTCP"},
        {forms.New_Project.get(), "TFNew_Project"},
        {forms.OpenConf.get(), "TFOpenConf"},
        {forms.About.get(), "TFAbout"},
        {forms.SoftOptions.get(), "TFSoftOptions"},
        {forms.ParGen.get(), "TFParGen"},
        {forms.TPDODefine.get(), "TFTPDODefine"},
        {forms.SDOClient.get(), "TFSDOClient"},
        {forms.SDOServer.get(), "TFSDOServer"},
        {forms.NodeGuard.get(), "TFNodeGuard"},
        {forms.EMCYAccess.get(), "TFEMCYAccess"},
        {forms.PDOReceive.get(), "TFPDOReceive"},
        {forms.PDOTransmit.get(), "TFPDOTransmit"},
    };
    for (const auto& [form, name] : dialogs_to_save) {
        save(*form, out, name);
        form->hide();
    }
    // The PDO tables of the older device type.
    (void)plexor::write_file_atomically(
        project / "ParGen.xml",
        "<GeneralParameter><Device_Type>0</Device_Type></GeneralParameter>\n");
    save(*forms.PDOReceive, out, "TFPDOReceive_type0");
    forms.PDOReceive->hide();
    save(*forms.PDOTransmit, out, "TFPDOTransmit_type0");
    forms.PDOTransmit->hide();
    fs::remove_all(exe_dir);
    return 0;
}
