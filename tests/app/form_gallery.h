#pragma once

// Every form of the program in each state worth a look, over a workspace with
// one full configuration, in the language asked for: what render_forms saves
// to PNG and what the text-fit test measures.

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QTabWidget>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "../editors/table_full_documents.h"
#include "app/about_form.h"
#include "app/main_window.h"
#include "app/new_project_form.h"
#include "app/nodes_form.h"
#include "app/open_conf_form.h"
#include "app/soft_options_form.h"
#include "check/configuration_check.h"
#include "check_view/check_before_write_form.h"
#include "check_view/check_config_form.h"
#include "check_view/live_form.h"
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

namespace plexor::app::gallery {

namespace fs = std::filesystem;

// Reports success without starting anything, so a link followed during a walk opens no browser on
// the desktop.
class NoBrowser final : public platform::UrlOpener {
  public:
    bool open(const std::string&) override { return true; }
};
// Answers as if the user had cancelled the file dialog, so no platform dialog opens and waits for
// somebody to close it.
class NoEdsChoice final : public gui::EdsFileChooser {
  public:
    std::optional<fs::path> choose(QWidget*, const fs::path&) override { return std::nullopt; }
    std::optional<fs::path> choose_dcf(QWidget*, const fs::path&, const std::string&) override {
        return std::nullopt;
    }
};
// Returns at once instead of running a nested event loop, which would block a walk with nobody
// there to close the dialog. The looks do not pass through here: show_and_look shows the forms
// itself.
class NotShown final : public gui::DialogRunner {
  public:
    int run(QDialog&) override { return QDialog::Rejected; }
};
// The update dialogs see two serial ports and a device that answers.
class TwoPorts final : public platform::SerialPortProbe {
  public:
    // Fixed names, so that the port list looks the same on a machine with other serial ports or
    // none.
    std::vector<std::string> present_ports() override { return {"/dev/ttyUSB0", "/dev/ttyS0"}; }
};
class AnsweringDevice final : public platform::EchoClient {
  public:
    // The arguments are ignored: whatever address is typed in the dialog, the ping that
    // visit_forms clicks gets the same reply without a network.
    platform::EchoResult echo(const std::string&, std::string_view, int) override {
        return {platform::EchoStatus::Reply, 1016};
    }
};

// Writes, in the empty folder `exe_dir`, a workspace whose active
// configuration is of the newer device type, with frames and registers for
// the definition forms and every access table full, showing `language`.
inline void write_workspace(const fs::path& exe_dir, const std::string& language) {
    // The folder name Line1 appears again as the projectname in Plexor.xml below. The two must
    // stay equal, or the settings name a configuration that is not on disk.
    const fs::path project = exe_dir / "PROJECTS" / "Line1";
    // Creates the parents PROJECTS and Line1 along with bin, so the project folder exists before
    // the first document is written into it.
    fs::create_directories(project / "bin");
    (void)write_file_atomically(
        project / "ParGen.xml",
        "<GeneralParameter><Device_Type>1</Device_Type></GeneralParameter>\n");
    // The second sdopdo row writes its index in hexadecimal: 0x65 is 101, the neighbour of the 100
    // in the first row. Both notations thus occur in the sample data.
    const std::pair<const char*, const char*> documents[] = {
        {"emcyword.xml",
         "<EMCY_Word><EMCY_ROW><Dati Dati_Word=\"40001\" Dati_Byte=\"33\"/>"
         "<Dati Dati_Word=\"40002\" Dati_Byte=\"5\"/></EMCY_ROW></EMCY_Word>"},
        {"sdopdo.xml",
         "<sdopdo><row index=\"100\" nrpdo=\"1\" poscomp=\"0x21\"/>"
         "<row index=\"0x65\" nrpdo=\"1\" poscomp=\"0x43\"/></sdopdo>"},
        {"Transmit_PDO_Define.xml",
         "<Transmit_PDO_Define><row Index=\"2000\" NrPdo=\"1\" PosComp=\"0x87\" "
         "Send_on_Write=\"1\"/></Transmit_PDO_Define>"},
    };
    for (const auto& [file, text] : documents)
        (void)write_file_atomically(project / file, text);
    // The EDS is kept small but consistent: SupportedObjects=1 matches the single entry 1=0x1000,
    // and section [1000] describes that object. Another object needs a higher count, an entry and
    // a section of its own.
    fs::create_directories(project / "nodes");
    (void)write_file_atomically(
        project / "nodes" / "1.eds",
        "[DeviceInfo]\nProductName=Digital I/O 16\n\n[MandatoryObjects]\nSupportedObjects=1\n"
        "1=0x1000\n\n[1000]\nParameterName=Device type\nDataType=0x0007\nAccessType=ro\n");
    // The file name comes from each table's own document description, so it follows a change made
    // there. A new access table has to be added to this list to be filled.
    for (const auto* table : {&editors::sdo_client_table(), &editors::sdo_server_table(),
                              &editors::node_guard_table(), &editors::emcy_access_table(),
                              &editors::pdo_receive_table(), &editors::pdo_transmit_table()})
        (void)editors::testing::write_full_table(*table, project / table->document->file);
    (void)write_file_atomically(
        exe_dir / "Plexor.xml",
        "<Conf_Settings><lastproj><projectname>Line1</projectname></lastproj><lastlang><language>" +
            language + "</language></lastlang></Conf_Settings>\n");
    // More languages, for a second page of flags.
    fs::create_directories(exe_dir / "LANGUAGE");
    for (const char* more : {"Dansk", "Espanol", "Francais", "Nederlands", "Polski"})
        (void)write_file_atomically(exe_dir / "LANGUAGE" / (std::string(more) + ".lng"), "");
}

// The main window over the workspace and the services the forms reach.
struct Gallery {
    explicit Gallery(const fs::path& exe_dir)
        : main(ws, exe_dir, gui::GuiServices{messages, dialogs, browser, eds, &updater}) {}

    CollectingSink messages;
    NotShown dialogs;
    NoBrowser browser;
    NoEdsChoice eds;
    platform::PosixLauncher launcher;
    platform::SteadyClock clock;
    AnsweringDevice device;
    TwoPorts ports;
    // The launcher and clock are the platform's own classes, while the device and ports are the
    // fixed ones above. This member refers to those four, so it is declared after them.
    gui::UpdaterServices updater{launcher, clock, device, ports};
    workspace::Workspace ws;
    // Declared last because it is built from ws and the services above. Members are constructed in
    // the order of declaration and destroyed in reverse, so the window goes first and what it was
    // given outlives it.
    TFPlexoreFirmWare main;
};

// Presses the button with this object name and lets the resulting events run before returning, so
// a look taken next sees the outcome. If the form has no such button, only the events are
// processed.
inline void click(QWidget& form, const char* button) {
    if (auto* found = form.findChild<QAbstractButton*>(QString::fromUtf8(button)))
        found->click();
    QApplication::processEvents();
}

// Shows `form` as the user first sees it (the definition forms with their
// first frame and register chosen) and hands it to `look` under `name`.
using Look = std::function<void(QWidget& form, const std::string& name)>;
// Also works on a form that is already visible and prepared, since a further show() does not open
// it anew. The form is left shown; hiding it is up to the caller.
inline void show_and_look(QWidget& form, const std::string& name, const Look& look) {
    form.show();
    QApplication::processEvents();
    // Most forms have none of these lists and are passed over. Frames come before registers, so a
    // register list that depends on the chosen frame is filled by the time its own row is chosen.
    // On an empty list, row 0 selects nothing.
    for (const char* list : {"LB_EMCY_Frames", "LB_CAN_Frames", "LB_Modbus_Regs"}) {
        if (auto* found = form.findChild<QListWidget*>(QString::fromUtf8(list)))
            found->setCurrentRow(0);
    }
    // A second round of events, so that what the selection changed is laid out and painted before
    // the look.
    QApplication::processEvents();
    look(form, name);
}

// The findings window, the register map and the question before writing, on
// a small configuration with one fault of each kind (it replaces the
// configuration's documents).
inline void visit_check_forms(Gallery& gallery, const fs::path& project, const Look& look) {
    // Some of the faults depend on reading the numbers: the COB-IDs 0x181 and 385 in rpdodef.xml
    // are the same value (256 + 128 + 1) in two notations, and 0xZZ in NodeGuard.xml has no
    // hexadecimal digit after its prefix.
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
        (void)write_file_atomically(project / file, text);
    TFPlexoreFirmWare& main = gallery.main;
    auto* findings = main.form<check_view::TFCheckConfig>();
    // A set size, so that the look does not depend on the size the window would choose for itself.
    findings->resize(1000, 560);
    show_and_look(*findings, "TFCheckConfig", look);
    // The map is reached through the findings window and looked at while that window is still
    // shown, then hidden before it.
    auto& map = findings->register_map();
    show_and_look(map, "TFRegisterMap", look);
    map.hide();
    findings->hide();
    // Four entries are enough here, as no update dialog is opened from this form. It is a named
    // local declared before the form, so it outlives the form that is given it.
    const gui::GuiServices services{gallery.messages, gallery.dialogs, gallery.browser,
                                    gallery.eds};
    check_view::TFCheckBeforeWrite before_write(gui::FormContext{gallery.ws, services, nullptr});
    check::CheckReport warnings = check::Check_Configuration(project, gallery.ws.Lang_Table);
    // The question is looked at with the milder findings alone, so the errors are taken out: of
    // two errors and three warnings, the three warnings stay.
    std::erase_if(warnings.findings, [](const check::Finding& finding) {
        return finding.severity == check::Severity::Error;
    });
    before_write.set_report(warnings);
    show_and_look(before_write, "TFCheckBeforeWrite", look);
    before_write.hide();
}

// Every form in every state; each is hidden again after its look.
inline void visit_forms(Gallery& gallery, const fs::path& project, const Look& look) {
    TFPlexoreFirmWare& main = gallery.main;
    show_and_look(main, "TFPlexoreFirmWare", look);
    // Once more with the link that a newer version brings.
    auto* update_link = main.findChild<QLabel*>(QString::fromUtf8("LL_Update"));
    // The anchor is put together here from text 19 in the current language, so the link can be
    // seen without first having to find a newer version.
    update_link->setText(QString::fromStdString(
        options::link_anchor(options::download_page_url(), gallery.ws.Lang_Table.text(19))));
    update_link->show();
    show_and_look(main, "TFPlexoreFirmWare_LL_Update", look);
    // Only the link is hidden again; the main window itself stays shown while the dialogs are
    // visited.
    update_link->hide();

    // The list is complete before the loop begins, so these forms have all been fetched before the
    // first of them is shown. The name goes to the callback and should be unique, as it is what
    // tells one look from another.
    const std::pair<QDialog*, const char*> dialogs[] = {
        {main.form<update::TFBootSer>(), "TFBootSer"},
        {main.form<update::TFBootTCP>(), "TFBootTCP"},
        {main.form<TFNew_Project>(), "TFNew_Project"},
        {main.form<TFOpenConf>(), "TFOpenConf"},
        {main.form<TFAbout>(), "TFAbout"},
        {main.form<editors::TFParGen>(), "TFParGen"},
        {main.form<editors::TFEMCYDefine>(), "TFEMCYDefine"},
        {main.form<editors::TFRPDODefine>(), "TFRPDODefine"},
        {main.form<editors::TFTPDODefine>(), "TFTPDODefine"},
        {main.form<editors::TFSDOClient>(), "TFSDOClient"},
        {main.form<editors::TFSDOServer>(), "TFSDOServer"},
        {main.form<editors::TFNodeGuard>(), "TFNodeGuard"},
        {main.form<editors::TFEMCYAccess>(), "TFEMCYAccess"},
        {main.form<editors::TFPDOReceive>(), "TFPDOReceive"},
        {main.form<editors::TFPDOTransmit>(), "TFPDOTransmit"},
        {main.form<TFNodes>(), "TFNodes"},
    };
    for (const auto& [form, name] : dialogs) {
        show_and_look(*form, name, look);
        form->hide();
    }
    // The PDO tables of the older device type.
    (void)write_file_atomically(
        project / "ParGen.xml",
        "<GeneralParameter><Device_Type>0</Device_Type></GeneralParameter>\n");
    // The two forms are shown again now that ParGen.xml holds type 0, and the suffix keeps these
    // looks apart from the earlier ones. Only the first pair spells out its type; the second is
    // converted to it, so the first cannot be shortened in the same way. Type 0 stays in the file
    // from here on.
    for (const auto& [form, name] :
         {std::pair<QDialog*, const char*>{main.form<editors::TFPDOReceive>(),
                                           "TFPDOReceive_type0"},
          {main.form<editors::TFPDOTransmit>(), "TFPDOTransmit_type0"}}) {
        show_and_look(*form, name, look);
        form->hide();
    }
    // A table with cells that fail their checks, marked as they were typed.
    auto* guard = main.form<editors::TFNodeGuard>();
    // Shown before its cells are changed, so that opening the table comes first and the edits are
    // made on what it shows. The show() inside show_and_look then finds it visible and leaves them
    // alone.
    guard->show();
    QAbstractItemModel& guard_model = *guard->grid_view().model();
    // Model indexes count from zero: (1, 3) is the second row and fourth column. 256 is one more
    // than a byte can hold.
    guard_model.setData(guard_model.index(1, 3), QString::fromUtf8("256"));
    guard_model.setData(guard_model.index(2, 1), QString::fromUtf8("1"));
    guard_model.setData(guard_model.index(1, 1), QString::fromUtf8("0"));
    // Makes the cell with 256 the current one, so the grid is seen with the keyboard on a cell
    // that fails.
    guard->grid_view().setCurrentIndex(guard_model.index(1, 3));
    show_and_look(*guard, "TFNodeGuard_marks", look);
    // The same rows sorted by Device ID, descending, with the message line.
    guard->grid_view().horizontalHeader()->setSortIndicator(1, Qt::DescendingOrder);
    show_and_look(*guard, "TFNodeGuard_sorted", look);
    guard->hide();
    // The update dialogs once more: the Ethernet one after its ping, then
    // both on their options page.
    auto* tcp = main.form<update::TFBootTCP>();
    // The clicks build on one another: the dialog stays open between the two looks, so the options
    // page is reached from the state after the ping.
    tcp->show();
    click(*tcp, "Btn_Ping");
    show_and_look(*tcp, "TFBootTCP_pinged", look);
    click(*tcp, "Btn_Next");
    show_and_look(*tcp, "TFBootTCP_options", look);
    tcp->hide();
    auto* ser = main.form<update::TFBootSer>();
    ser->show();
    click(*ser, "Btn_Next");
    show_and_look(*ser, "TFBootSer_options", look);
    ser->hide();

    // The options dialog, one look per page; the connection page with the
    // longest answer of a check.
    auto& options_form = *main.form<TFSoftOptions>();
    // Shown by hand first, so that whatever the dialog sets up on opening is done before the
    // answer label is filled below.
    options_form.show();
    QApplication::processEvents();
    auto* pages = options_form.findChild<QTabWidget*>(QString::fromUtf8("PC_Options"));
    auto* answer = options_form.findChild<QLabel*>(QString::fromUtf8("LL_Check_Update"));
    answer->setText(QString::fromStdString(
        options::link_anchor(options::download_page_url(), gallery.ws.Lang_Table.text(314))));
    answer->show();
    // The look is named after the page's object name, so a new tab gets its own look without a
    // change here, provided its object name is set and unique.
    for (int page = 0; page < pages->count(); ++page) {
        pages->setCurrentIndex(page);
        show_and_look(options_form,
                      "TFSoftOptions_" + pages->widget(page)->objectName().toStdString(), look);
    }
    options_form.hide();

    // The Live window on the device source, before Connect: nothing runs.
    auto* live = main.form<check_view::TFLive>();
    // The source is chosen before the window is shown, so the look already has the device side.
    // Connect is not clicked.
    live->device_source().setChecked(true);
    live->resize(1100, 720);
    show_and_look(*live, "TFLive", look);
    live->hide();
    // Has to stay last: it overwrites the project's documents, and a form visited afterwards would
    // show the faulty ones.
    visit_check_forms(gallery, project, look);
}

}  // namespace plexor::app::gallery
