/*
 * Runs the serial update as a dialog of two pages: the port is chosen on the first, and the second
 * starts the updater. Showing the dialog lists the ports afresh, Next checks the choice, and
 * Update reads it again from the combo box, which is the only place it is kept. The shared buttons
 * and options come from UpdateDialog.
 */
#include "update/forms/boot_ser_form.h"

#include "gui/drawn_icons.h"
#include "gui/plain_text.h"
#include "update/serial_parameters.h"
#include "update/serial_ports.h"
#include "update/update_messages.h"
#include "update/updater_files.h"

namespace plexor::update {

namespace {

// Filled by position, so the order must follow the members of SharedSlots; two swapped entries
// would swap their texts on screen.
constexpr SharedSlots kSlots{ser_slot::kOptions,
                             ser_slot::kFirmware,
                             ser_slot::kReadFirmware,
                             ser_slot::kConfiguration,
                             ser_slot::kReadConfiguration,
                             ser_slot::kCancel,
                             ser_slot::kNext,
                             ser_slot::kUpdate};

// The list starts at 54 and so ends at 202, which leaves 7 pixels before the refresh button at
// 209.
constexpr int kPortListWidth = 148;
constexpr int kControlHeight = 24;
constexpr int kImageButtonSize = 28;

}  // namespace

TFBootSer::TFBootSer(const gui::FormContext& context) : UpdateDialog(context, kSlots) {
    setObjectName(QString::fromUtf8("TFBootSer"));
    L_Steps_[0] = add_label(1, "L_Steps1", 16, 75);
    L_Steps_[1] = add_label(1, "L_Steps2", 36, 93);
    L_Steps_[2] = add_label(1, "L_Steps3", 36, 112);
    L_Steps_[3] = add_label(1, "L_Steps4", 36, 131);
    CB_Com_ = add_control<QComboBox>(1, "CB_Com", 54, 151);
    // The text can only be a listed port, or empty when there is none.
    CB_Com_->setEditable(false);
    CB_Com_->resize(kPortListWidth, kControlHeight);
    Btn_COM_List_ = add_control<QPushButton>(1, "Btn_COM_List", 209, 148);
    Btn_COM_List_->setIcon(gui::refresh_icon());
    Btn_COM_List_->setIconSize(QSize(18, 18));
    Btn_COM_List_->resize(kImageButtonSize, kImageButtonSize);
    // Keeps the refresh button from becoming the dialog's default button when it has the focus, so
    // that Enter does not probe the ports.
    Btn_COM_List_->setAutoDefault(false);
    L_Steps_[4] = add_label(1, "L_Steps5", 36, 176);

    connect(Btn_COM_List_, &QPushButton::clicked, this, [this] { update_ComPort(); });
    connect(&next_button(), &QPushButton::clicked, this, [this] { Btn_NextClick(); });
    connect(&update_button(), &QPushButton::clicked, this, [this] { Btn_UpdateClick(); });
    // Must come after all controls are made, since it writes through their pointers.
    Set_Lang();
    show_page(1);
}

void TFBootSer::Set_Lang() {
    setWindowTitle(text(ser_slot::kCaption));
    sw_desc().setText(text(ser_slot::kDescription));
    for (std::size_t i = 0; i < L_Steps_.size(); ++i) {
        // Relies on the five step texts having consecutive slots from kSteps1 on.
        L_Steps_[i]->setText(text(ser_slot::kSteps1 + static_cast<int>(i)));
    }
    gui::set_hint(*Btn_COM_List_, text(ser_slot::kComListHint));
    Set_Lang_Shared();
    fit_texts();
}

void TFBootSer::FormShow() {
    update_ComPort();
    show_page(1);
}

// Probing again drops an earlier choice and selects the first port. With no ports the index is -1
// and the current text is empty, which is what Btn_NextClick then passes on to be checked.
void TFBootSer::update_ComPort() {
    CB_Com_->clear();
    for (const std::string& port : EnumPorts(updater().ports)) {
        CB_Com_->addItem(QString::fromStdString(port));
    }
    CB_Com_->setCurrentIndex(CB_Com_->count() > 0 ? 0 : -1);
}

void TFBootSer::Btn_NextClick() {
    if (const auto refused =
            serial_next_refused(workspace().Lang_Table, CB_Com_->currentText().toStdString())) {
        messages().show(*refused);
        return;
    }
    show_page(2);
}

void TFBootSer::Btn_UpdateClick() {
    const workspace::Workspace& ws = workspace();
    // A named variable, because firmware_present is given a pointer to it with a count of one.
    const std::filesystem::path firmware = serial_firmware_image(ws.Master_Dir);
    if (!firmware_present({&firmware, 1}, kSerUpdaterSlots))
        return;
    // The port, the options and the folders travel as the updater's parameters; no file is written
    // for it here.
    start_updater(serial_updater(ws.Exe_Dir),
                  Build_Serial_Parameters(CB_Com_->currentText().toStdString(), options(),
                                          ws.Master_Dir, ws.Project_Dir),
                  kSerUpdaterSlots);
}

}  // namespace plexor::update
