// Renders the main window and every other form to PNG files in the folder
// given as the first argument, for a look at what the user sees; a second
// argument names the language to show them in (from the LANGUAGE folder
// beside this program). Under a real display (xcb) it also saves the whole
// screen with the main window on it.
#include <stdlib.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QScreen>
#include <QTabWidget>
#include <QThread>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "../editors/table_full_documents.h"
#include "app/about_form.h"
#include "check/configuration_check.h"
#include "app/main_window.h"
#include "app/new_project_form.h"
#include "app/open_conf_form.h"
#include "app/soft_options_form.h"
#include "check_view/check_before_write_form.h"
#include "check_view/check_config_form.h"
#include "check_view/register_map_form.h"
#include "common/atomic_file.h"
#include "editors/forms/emcy_access_form.h"
#include "editors/forms/emcy_define_form.h"
#include "editors/forms/node_guard_form.h"
#include "editors/forms/par_gen_form.h"
#include "editors/forms/pdo_receive_form.h"
#include "editors/forms/pdo_transmit_form.h"
#include "editors/forms/rpdo_define_form.h"
#include "editors/forms/sdo_client_form.h"
#include "editors/forms/sdo_server_form.h"
#include "editors/forms/tpdo_define_form.h"
#include "gui/gui_services.h"
#include "language/lang_table.h"
#include "options/maker_web.h"
#include "platform/clock.h"
#include "platform/echo_client.h"
#include "platform/process_launcher.h"
#include "platform/serial_port_probe.h"
#include "platform/url_opener.h"
#include "update/forms/boot_ser_form.h"
#include "update/forms/boot_tcp_form.h"
#include "workspace/workspace.h"
#include "workspace/workspace_root.h"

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
    std::optional<fs::path> choose_dcf(QWidget*, const fs::path&, const std::string&) override {
        return std::nullopt;
    }
};
class NotShown final : public plexor::gui::DialogRunner {
  public:
    int run(QDialog&) override { return QDialog::Rejected; }
};
// The update dialogs see two serial ports and a device that answers.
class TwoPorts final : public plexor::platform::SerialPortProbe {
  public:
    std::vector<std::string> present_ports() override { return {"/dev/ttyUSB0", "/dev/ttyS0"}; }
};
class AnsweringDevice final : public plexor::platform::EchoClient {
  public:
    plexor::platform::EchoResult echo(const std::string&, std::string_view, int) override {
        return {plexor::platform::EchoStatus::Reply, 1016};
    }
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

void click(QWidget& form, const char* button) {
    if (auto* found = form.findChild<QAbstractButton*>(QString::fromUtf8(button)))
        found->click();
    QApplication::processEvents();
}

// The options dialog, one picture per page; the connection page with the
// longest answer of a check.
void save_options(plexor::app::TFSoftOptions& form, const plexor::workspace::Workspace& ws,
                  const fs::path& folder) {
    form.show();
    QApplication::processEvents();
    auto* pages = form.findChild<QTabWidget*>(QString::fromUtf8("PC_Options"));
    auto* answer = form.findChild<QLabel*>(QString::fromUtf8("LL_Check_Update"));
    answer->setText(QString::fromStdString(plexor::options::link_anchor(
        plexor::options::download_page_url(), ws.Lang_Table.text(314))));
    answer->show();
    for (int page = 0; page < pages->count(); ++page) {
        pages->setCurrentIndex(page);
        const std::string name = "TFSoftOptions_" + pages->widget(page)->objectName().toStdString();
        save(form, folder, name.c_str());
    }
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
        "<Conf_Settings><lastproj><projectname>Line1</projectname></lastproj><lastlang><language>" +
            language + "</language></lastlang></Conf_Settings>\n");
    // The languages shipped with this program, and more for a second page.
    if (const auto shipped = plexor::workspace::shipped_language_dir(
            QCoreApplication::applicationDirPath().toStdString()))
        plexor::language::set_shipped_language_dir(*shipped);
    fs::create_directories(exe_dir / "LANGUAGE");
    for (const char* more : {"Dansk", "Espanol", "Francais", "Nederlands", "Polski"})
        (void)plexor::write_file_atomically(exe_dir / "LANGUAGE" / (std::string(more) + ".lng"),
                                            "");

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
    plexor::platform::PosixLauncher launcher;
    plexor::platform::SteadyClock clock;
    AnsweringDevice device;
    TwoPorts ports;
    const plexor::gui::UpdaterServices updater{launcher, clock, device, ports};
    plexor::workspace::Workspace ws;
    TFPlexoreFirmWare main(ws, exe_dir,
                           plexor::gui::GuiServices{messages, dialogs, browser, eds, &updater});
    save(main, out, "TFPlexoreFirmWare");
    // Once more with the link that a newer version brings.
    auto* update_link = main.findChild<QLabel*>(QString::fromUtf8("LL_Update"));
    update_link->setText(QString::fromStdString(plexor::options::link_anchor(
        plexor::options::download_page_url(), ws.Lang_Table.text(19))));
    update_link->show();
    save(main, out, "TFPlexoreFirmWare_LL_Update");
    update_link->hide();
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
        {main.form<plexor::editors::TFParGen>(), "TFParGen"},
        {main.form<plexor::editors::TFEMCYDefine>(), "TFEMCYDefine"},
        {main.form<plexor::editors::TFRPDODefine>(), "TFRPDODefine"},
        {main.form<plexor::editors::TFTPDODefine>(), "TFTPDODefine"},
        {main.form<plexor::editors::TFSDOClient>(), "TFSDOClient"},
        {main.form<plexor::editors::TFSDOServer>(), "TFSDOServer"},
        {main.form<plexor::editors::TFNodeGuard>(), "TFNodeGuard"},
        {main.form<plexor::editors::TFEMCYAccess>(), "TFEMCYAccess"},
        {main.form<plexor::editors::TFPDOReceive>(), "TFPDOReceive"},
        {main.form<plexor::editors::TFPDOTransmit>(), "TFPDOTransmit"},
    };
    for (const auto& [form, name] : dialogs_to_save) {
        save(*form, out, name);
        form->hide();
    }
    // The PDO tables of the older device type.
    (void)plexor::write_file_atomically(
        project / "ParGen.xml",
        "<GeneralParameter><Device_Type>0</Device_Type></GeneralParameter>\n");
    save(*main.form<plexor::editors::TFPDOReceive>(), out, "TFPDOReceive_type0");
    main.form<plexor::editors::TFPDOReceive>()->hide();
    save(*main.form<plexor::editors::TFPDOTransmit>(), out, "TFPDOTransmit_type0");
    main.form<plexor::editors::TFPDOTransmit>()->hide();
    // A table with cells that fail their checks, marked as they were typed.
    auto* guard = main.form<plexor::editors::TFNodeGuard>();
    guard->show();
    QAbstractItemModel& guard_model = *guard->grid_view().model();
    guard_model.setData(guard_model.index(1, 3), QString::fromUtf8("256"));
    guard_model.setData(guard_model.index(2, 1), QString::fromUtf8("1"));
    save(*guard, out, "TFNodeGuard_marks");
    guard->hide();
    // The update dialogs once more: the Ethernet one after its ping, then
    // both on their options page.
    auto* tcp = main.form<plexor::update::TFBootTCP>();
    tcp->show();
    click(*tcp, "Btn_Ping");
    save(*tcp, out, "TFBootTCP_pinged");
    click(*tcp, "Btn_Next");
    save(*tcp, out, "TFBootTCP_options");
    tcp->hide();
    auto* ser = main.form<plexor::update::TFBootSer>();
    ser->show();
    click(*ser, "Btn_Next");
    save(*ser, out, "TFBootSer_options");
    ser->hide();
    save_options(*main.form<app::TFSoftOptions>(), ws, out);

    // The findings window and the register map on a small configuration
    // with one fault of each kind.
    const std::pair<const char*, const char*> faulty[] = {
        {"ParGen.xml",
         "<GeneralParameter><Device_Type>0</Device_Type><CAN_ID>200</CAN_ID>"
         "<CAN_MB_Start>1</CAN_MB_Start><CAN_ADD_MB>20</CAN_ADD_MB></GeneralParameter>\n"},
        {"sdo.xml",
         "<sdo><row conf=\"81\" IndexA=\"20\" SubindexA=\"0\" devIDB=\"2\" IndexB=\"0x2000\" "
         "SubindexB=\"1\" nbyteB=\"2\" mnemonico=\"Speed\"/></sdo>"},
        {"sdo_server.xml",
         "<SDO_Server><row Address=\"20\" HiWord=\"1\" LoWord=\"2\" R_W=\"ReadWrite\" "
         "Index=\"0x2100\" SubIndex=\"1\" nByte=\"2\" Mnemonic=\"Setpoint\"/>"
         "<row Address=\"21\" HiWord=\"1\" LoWord=\"2\" R_W=\"ReadOnly\" Index=\"0x2200\" "
         "SubIndex=\"0\" nByte=\"2\" Mnemonic=\"Count\"/></SDO_Server>"},
        {"NodeGuard.xml",
         "<Node_Guarding><row NodeID=\"0xZZ\" GuardTime=\"1000\" LifeTimeFactor=\"4\" "
         "Mnemonic=\"\"/></Node_Guarding>"},
        {"emcydef.xml",
         "<EMCY><row ID_EMCY=\"5\" EMCY_Error_Code=\"0x1000\" Error_Register=\"1\" "
         "Mnemonic=\"Drive fault\"/></EMCY>"},
        {"emcyword.xml",
         "<EMCY_Word><EMCY_ROW><Dati Dati_Word=\"100\" Dati_Byte=\"18\"/></EMCY_ROW></EMCY_Word>"},
        {"rpdodef.xml",
         "<rpdodef><row cobid=\"0x181\" id_dev_orig=\"1\" dimension=\"4\" posind=\"0\" "
         "n_tpdo=\"0\" TimeOut=\"0\" Mnemonic=\"Inputs\"/><row cobid=\"385\" "
         "id_dev_orig=\"2\" dimension=\"2\" posind=\"0\" n_tpdo=\"0\" TimeOut=\"0\" "
         "Mnemonic=\"Inputs 2\"/></rpdodef>"},
        {"sdopdo.xml",
         "<sdopdo><row index=\"100\" subindex=\"0\" nrpdo=\"1\" poscomp=\"18\"/>"
         "<row index=\"101\" subindex=\"0\" nrpdo=\"2\" poscomp=\"0x56\"/></sdopdo>"},
        {"Transmit_Pdo.xml",
         "<Trasmit_PDO><row COB-ID=\"0x201\" Dimension=\"4\" SMA=\"50\" OnChange=\"N\" "
         "OnTimer=\"N\" Timer=\"0\" Mnemonic=\"Outputs\"/></Trasmit_PDO>"},
        {"Transmit_PDO_Define.xml", "<Transmit_PDO_Define/>"},
    };
    for (const auto& [file, text] : faulty)
        (void)plexor::write_file_atomically(project / file, text);
    auto* findings = main.form<plexor::check_view::TFCheckConfig>();
    findings->resize(1000, 560);
    save(*findings, out, "TFCheckConfig");
    auto& map = findings->register_map();
    save(map, out, "TFRegisterMap");
    map.hide();
    findings->hide();
    const plexor::gui::GuiServices services{messages, dialogs, browser, eds};
    plexor::check_view::TFCheckBeforeWrite before_write(
        plexor::gui::FormContext{ws, services, nullptr});
    plexor::check::CheckReport warnings =
        plexor::check::Check_Configuration(project, ws.Lang_Table);
    std::erase_if(warnings.findings, [](const plexor::check::Finding& finding) {
        return finding.severity == plexor::check::Severity::Error;
    });
    before_write.set_report(warnings);
    save(before_write, out, "TFCheckBeforeWrite");
    fs::remove_all(exe_dir);
    return 0;
}
