/*
 * Runs the Ethernet update as a dialog of two pages: the first takes the device's address and
 * pings it, the second starts the updater. Esegui_Ping_ keeps the outcome of the last check, and
 * Next consults it before showing the second page. The address lives only in the four fields and
 * is joined from them whenever it is needed. The updater gets its settings through the parameter
 * file, which is written just before it starts.
 */
#include "update/forms/boot_tcp_form.h"

#include "workspace/device_type.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPalette>

#include "gui/plain_text.h"
#include "update/ethernet_parameters.h"
#include "update/ping_check.h"
#include "update/update_messages.h"
#include "update/updater_files.h"
#include "update/valid_ip.h"
#include "workspace/device_type.h"

namespace plexor::update {

namespace {

// Filled by position, so the order must follow the members of SharedSlots.
constexpr SharedSlots kSlots{tcp_slot::kOptions,
                             tcp_slot::kFirmware,
                             tcp_slot::kReadFirmware,
                             tcp_slot::kConfiguration,
                             tcp_slot::kReadConfiguration,
                             tcp_slot::kCancel,
                             tcp_slot::kNext,
                             tcp_slot::kUpdate};

constexpr int kFieldsTop = 97;
// Fields and dots adjoin: the first field spans 35 to 83, its dot 83 to 91, and the next field
// starts at 91. A change to one width means moving everything to its right.
constexpr int kFieldLefts[] = {35, 91, 147, 203};
constexpr int kFieldWidth = 48;
constexpr int kDotsTop = 105;
constexpr int kDotLefts[] = {83, 139, 195};
constexpr int kDotWidth = 8;
constexpr int kControlHeight = 24;
constexpr int kPingWidth = 104;
constexpr int kPingHeight = 26;

const QColor kFoundColour(0x1e, 0x84, 0x49);
const QColor kNotFoundColour(0xc0, 0x39, 0x2b);

}  // namespace

TFBootTCP::TFBootTCP(const gui::FormContext& context) : UpdateDialog(context, kSlots) {
    setObjectName(QString::fromUtf8("TFBootTCP"));
    L_IP_Address_ = add_label(1, "L_IP_Address", 16, 75);
    for (std::size_t i = 0; i < E_IP_.size(); ++i) {
        const std::string name = "E_IP" + std::to_string(i + 1);
        E_IP_[i] = add_control<QLineEdit>(1, name.c_str(), kFieldLefts[i], kFieldsTop);
        E_IP_[i]->resize(kFieldWidth, kControlHeight);
        E_IP_[i]->setText(QString(QLatin1Char('0')));
        // Lets eventFilter see a key before the field does, which is how a typed dot can be taken
        // away from it.
        E_IP_[i]->installEventFilter(this);
    }
    for (std::size_t i = 0; i < dots_.size(); ++i) {
        // The three dots are named Label2 to Label4.
        const std::string name = "Label" + std::to_string(i + 2);
        dots_[i] = add_label(1, name.c_str(), kDotLefts[i], kDotsTop);
        dots_[i]->setText(QString(QLatin1Char('.')));
        dots_[i]->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        dots_[i]->resize(kDotWidth, kControlHeight - 8);
    }
    L_Ping_ = add_label(1, "L_Ping", 16, 136);
    Btn_Ping_ = add_control<QPushButton>(1, "Btn_Ping", 35, 155);
    Btn_Ping_->resize(kPingWidth, kPingHeight);
    Btn_Ping_->setAutoDefault(false);
    LPing_ = add_label(1, "LPing", 151, 163);
    // font() gives a copy, so the bold version has to be set back on the label.
    QFont bold = LPing_->font();
    bold.setBold(true);
    LPing_->setFont(bold);

    connect(Btn_Ping_, &QPushButton::clicked, this, [this] { LbButton1Click(); });
    connect(&next_button(), &QPushButton::clicked, this, [this] { LbButton2Click(); });
    connect(&update_button(), &QPushButton::clicked, this, [this] { LbButton4Click(); });
    // Comes after all controls are made, since it writes through their pointers.
    Set_Lang();
    show_page(1);
}

void TFBootTCP::Set_Lang() {
    setWindowTitle(text(tcp_slot::kCaption));
    sw_desc().setText(text(tcp_slot::kCaption));
    set_ip_address_label();
    L_Ping_->setText(text(tcp_slot::kPingLabel));
    // Depends on checking_, so that a change of language during a check keeps the caption for a
    // running check.
    gui::set_caption(*Btn_Ping_, text(checking_ ? tcp_slot::kChecking : tcp_slot::kPing));
    Set_Lang_Shared();
    fit_texts();
}

void TFBootTCP::set_ip_address_label() {
    L_IP_Address_->setText(text(tcp_slot::kIpAddress) + QString::fromUtf8(kIpAddressSuffix));
    // The label is set outside Set_Lang too, so it is fitted to its new text here.
    L_IP_Address_->adjustSize();
}

// Each showing starts over: the first page, no result, and a new ping needed before Next lets the
// user on.
void TFBootTCP::FormShow() {
    show_page(1);
    LPing_->clear();
    Esegui_Ping_ = false;
    // The address Set Communication gave the device comes first: it is the
    // one the device takes; the last address used when the configuration
    // has none.
    const std::optional<std::string> configured =
        workspace::read_device_ip(workspace().Project_Files.File_ParGen);
    // The first candidate that Valid_IP accepts fills the four fields and ends the search. An
    // empty or unusable configured address falls through to the stored one; if neither will do,
    // the fields keep what they held.
    for (const std::string& candidate :
         {configured.value_or(std::string()), workspace().Software_Settings.ipaddress}) {
        if (candidate.empty())
            continue;
        if (const std::optional<IpParts> ip = Valid_IP(candidate)) {
            for (std::size_t i = 0; i < E_IP_.size(); ++i) {
                E_IP_[i]->setText(QString::fromStdString(ip->parts[i]));
            }
            break;
        }
    }
    set_ip_address_label();
}

bool TFBootTCP::eventFilter(QObject* watched, QEvent* event) {
    // A dot in one of the first three fields moves on to the next field
    // instead of being typed; in the last field it is an ordinary character.
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->text() == QString(QLatin1Char('.'))) {
        // Stops one short of the end, so i + 1 is a valid index and a dot in the fourth field goes
        // on to the base class.
        for (std::size_t i = 0; i + 1 < E_IP_.size(); ++i) {
            if (watched != E_IP_[i]) {
                continue;
            }
            QLineEdit& next = *E_IP_[i + 1];
            if (next.isVisible() && next.isEnabled()) {
                next.setFocus(Qt::TabFocusReason);  // selects its text, ready to be typed over
            }
            // The dot is swallowed even when the next field cannot take the focus.
            return true;
        }
    }
    return UpdateDialog::eventFilter(watched, event);
}

// Escape and the window's close button arrive here as well, and events are still handled while the
// ping runs. Closing then would take the dialog away beneath LbButton1Click, which still has to
// show the result.
void TFBootTCP::reject() {
    if (!checking_) {
        UpdateDialog::reject();
    }
}

// Joins the texts as they stand in the fields at the time of the call.
std::string TFBootTCP::address() const {
    std::array<std::string, 4> fields;
    for (std::size_t i = 0; i < E_IP_.size(); ++i) {
        fields[i] = E_IP_[i]->text().toStdString();
    }
    return joined_address(fields);
}

// Called in pairs around the ping; a path that left out the second call would keep the buttons
// disabled and reject blocked.
void TFBootTCP::set_checking(bool checking) {
    checking_ = checking;
    gui::set_caption(*Btn_Ping_, text(checking ? tcp_slot::kChecking : tcp_slot::kPing));
    // The window keeps painting during the check, so the buttons that would
    // start a second check or leave the page wait for its end.
    Btn_Ping_->setEnabled(!checking);
    next_button().setEnabled(!checking);
    cancel_button().setEnabled(!checking);
}

void TFBootTCP::LbButton1Click() {
    // The old outcome goes before the wait begins, because the window stays live and would
    // otherwise show it during the new check.
    Esegui_Ping_ = false;
    LPing_->clear();
    set_checking(true);
    // Ping_Device returns only when the check is over. The function passed to it handles waiting
    // events, which keeps the window painted and is the reason for the locks of set_checking.
    const PingOutcome outcome = Ping_Device(updater().echo, updater().clock, address(), [] {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    });
    set_checking(false);

    const PingVerdict verdict = ping_verdict(outcome);
    Esegui_Ping_ = verdict.found;
    // palette() gives a copy as well; only the text colour is changed before it is set back.
    QPalette palette = LPing_->palette();
    palette.setColor(QPalette::WindowText, verdict.found ? kFoundColour : kNotFoundColour);
    LPing_->setPalette(palette);
    LPing_->setText(text(verdict.slot));
    // The verdict texts differ in length, so the label is resized for each one.
    LPing_->adjustSize();
}

void TFBootTCP::LbButton2Click() {
    // A value here is the message explaining why the user must stay on the first page; an empty
    // optional lets the page change.
    if (const auto refused = ethernet_next_refused(workspace().Lang_Table, Esegui_Ping_)) {
        messages().show(*refused);
        return;
    }
    show_page(2);
    // Written to the settings file by the main window.
    workspace().Software_Settings.ipaddress = address();
}

// The order matters: the images are checked first, then the parameter file is written, and only
// then does the updater start, since it is given no parameters of its own.
void TFBootTCP::LbButton4Click() {
    const workspace::Workspace& ws = workspace();
    // Read once, so the document is built from a single reading of the fields.
    const std::string device = address();
    if (!firmware_present(ethernet_firmware_images(ws.Master_Dir), kTcpUpdaterSlots))
        return;
    const WriteResult written =
        Compile_XML_Parameter(ws.Exe_Dir, device, options(), {ws.Master_Dir, ws.Project_Dir});
    // Going on after a failed write could run the updater with a document left from an earlier
    // update, for another address or other options.
    if (!written.ok) {
        messages().show(
            parameters_not_written(ws.Lang_Table, ethernet_parameter_file(ws.Exe_Dir), written));
        return;
    }
    start_updater(ethernet_updater(ws.Exe_Dir), {}, kTcpUpdaterSlots);
}

}  // namespace plexor::update
