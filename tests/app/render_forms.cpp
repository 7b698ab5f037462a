// Renders the main window and every other form to PNG files in the folder
// given as the first argument, for a look at what the user sees. Under a real
// display (xcb) it also saves the whole screen with the main window on it.
#include <stdlib.h>
#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QListWidget>
#include <QPixmap>
#include <QScreen>
#include <QThread>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "app/about_form.h"
#include "app/main_window.h"
#include "app/new_project_form.h"
#include "app/open_conf_form.h"
#include "app/soft_options_form.h"
#include "common/atomic_file.h"
#include "editors/forms/emcy_define_form.h"
#include "editors/forms/par_gen_form.h"
#include "editors/forms/rpdo_define_form.h"
#include "editors/forms/tpdo_define_form.h"
#include "gui/gui_services.h"
#include "platform/url_opener.h"
#include "update/forms/boot_ser_form.h"
#include "update/forms/boot_tcp_form.h"
#include "workspace/workspace.h"

namespace {

namespace fs = std::filesystem;
using plexor::app::TFPlexoreFirmWare;

class NoBrowser final : public plexor::platform::UrlOpener {
  public:
    bool open(const std::string&) override { return true; }
};
class NoEdsChoice final : public plexor::gui::EdsFileChooser {
  public:
    std::optional<fs::path> choose(QWidget*, const fs::path&) override { return std::nullopt; }
};
class NotShown final : public plexor::gui::DialogRunner {
  public:
    int run(QDialog&) override { return QDialog::Rejected; }
};

void save(QWidget& widget, const fs::path& folder, const char* name) {
    widget.show();
    QApplication::processEvents();
    // The definition forms with their first frame and register chosen.
    for (const char* name : {"LB_EMCY_Frames", "LB_CAN_Frames", "LB_Modbus_Regs"}) {
        if (auto* list = widget.findChild<QListWidget*>(QString::fromUtf8(name)))
            list->setCurrentRow(0);
    }
    const fs::path file = folder / (std::string(name) + ".png");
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

    // A workspace with one configuration of the newer device type, active.
    const fs::path exe_dir = fresh_folder("plexor-render-exe");
    fs::create_directories(exe_dir / "PROJECTS" / "Line1" / "bin");
    (void)plexor::write_file_atomically(
        exe_dir / "PROJECTS" / "Line1" / "ParGen.xml",
        "<GeneralParameter><Device_Type>1</Device_Type></GeneralParameter>\n");
    // Frames and registers for the definition forms to show.
    const std::pair<const char*, const char*> documents[] = {
        {"emcydef.xml",
         "<EMCY><row ID_EMCY=\"5\" EMCY_Error_Code=\"0xFF00\" "
         "Error_Register=\"0x81\"/><row ID_EMCY=\"12\" EMCY_Error_Code=\"0x1000\" "
         "Error_Register=\"1\"/></EMCY>"},
        {"emcyword.xml",
         "<EMCY_Word><EMCY_ROW><Dati Dati_Word=\"40001\" Dati_Byte=\"33\"/>"
         "<Dati Dati_Word=\"40002\" Dati_Byte=\"5\"/></EMCY_ROW></EMCY_Word>"},
        {"rpdodef.xml",
         "<rpdodef><row cobid=\"0x181\" dimension=\"8\"/>"
         "<row cobid=\"0x20A\" dimension=\"4\"/></rpdodef>"},
        {"sdopdo.xml",
         "<sdopdo><row index=\"100\" nrpdo=\"1\" poscomp=\"0x21\"/>"
         "<row index=\"0x65\" nrpdo=\"1\" poscomp=\"0x43\"/></sdopdo>"},
        {"Transmit_Pdo.xml",
         "<Trasmit_PDO><row COB-ID=\"0x1A1\" Dimension=\"8\"/>"
         "<row COB-ID=\"0x2A1\" Dimension=\"2\"/></Trasmit_PDO>"},
        {"Transmit_PDO_Define.xml",
         "<Transmit_PDO_Define><row Index=\"2000\" NrPdo=\"1\" PosComp=\"0x87\" "
         "Send_on_Write=\"1\"/></Transmit_PDO_Define>"},
    };
    for (const auto& [file, text] : documents)
        (void)plexor::write_file_atomically(exe_dir / "PROJECTS" / "Line1" / file, text);
    (void)plexor::write_file_atomically(
        exe_dir / "Plexor.xml",
        "<Conf_Settings><lastproj><projectname>Line1</projectname></lastproj></Conf_Settings>\n");

    plexor::CollectingSink messages;
    NotShown dialogs;
    NoBrowser browser;
    NoEdsChoice eds;
    plexor::workspace::Workspace ws;
    TFPlexoreFirmWare main(ws, exe_dir, plexor::gui::GuiServices{messages, dialogs, browser, eds});
    save(main, out, "TFPlexoreFirmWare");
    if (QGuiApplication::platformName() == QString::fromUtf8("xcb")) {
        for (int i = 0; i < 20; ++i) {
            QApplication::processEvents();
            QThread::msleep(50);
        }
        QGuiApplication::primaryScreen()->grabWindow(0).save(
            QString::fromStdString((out / "screen.png").string()));
    }

    namespace app = plexor::app;
    const std::pair<QDialog*, const char*> dialogs_to_save[] = {
        {main.form<plexor::update::TFBootSer>(), "TFBootSer"},
        {main.form<plexor::update::TFBootTCP>(), "TFBootTCP"},
        {main.form<app::TFNew_Project>(), "TFNew_Project"},
        {main.form<app::TFOpenConf>(), "TFOpenConf"},
        {main.form<app::TFAbout>(), "TFAbout"},
        {main.form<app::TFSoftOptions>(), "TFSoftOptions"},
        {main.form<plexor::editors::TFParGen>(), "TFParGen"},
        {main.form<plexor::editors::TFEMCYDefine>(), "TFEMCYDefine"},
        {main.form<plexor::editors::TFRPDODefine>(), "TFRPDODefine"},
        {main.form<plexor::editors::TFTPDODefine>(), "TFTPDODefine"},
    };
    for (const auto& [form, name] : dialogs_to_save) {
        save(*form, out, name);
        form->hide();
    }
    fs::remove_all(exe_dir);
    return 0;
}
