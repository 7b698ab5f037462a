/*
 * Edits one record of device, CANopen and Modbus TCP settings in three foldable groups that are
 * placed by hand, not by a Qt layout. The constructor makes the controls once; FormShow then loads
 * the record into them and clears Is_Change. Folding a group or choosing another device ends in
 * Move_GroupBoxs, which shows the right rows, stacks the groups and sizes the window. OK reads the
 * controls into a new record and closes only when confirm_par_gen does not refuse it; otherwise
 * the focus goes to the refused value. Cancel and Escape meet in reject, which asks first when
 * Is_Change is set.
 */
#include "editors/forms/par_gen_form.h"

#include <QClipboard>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <algorithm>
#include <iterator>
#include <string>

#include "editors/model/par_gen_check.h"
#include "gui/plain_text.h"

namespace plexor::editors {

namespace {

// The hints of the node-guarding row's two register fields.
constexpr int kNodeGuardRegister1Slot = 1810;
// Both are complete slot numbers handed to text() as they are, unlike the entries further down,
// which Set_Lang adds to kParGenSlot.
constexpr int kNodeGuardRegister2Slot = 1811;

// Form geometry, in client pixels. Wide enough for the longest German and
// Italian captions at the desktop's font.
constexpr int kClientWidth = 380;
constexpr int kGroupLeft = 8;
// 380 - 2 * 8 = 364. The positions of rows and fields below are all relative to a group of this
// width, not to the form.
constexpr int kGroupWidth = kClientWidth - 2 * kGroupLeft;
// Counted from the top of the client area, not of the body; Move_GroupBoxs converts it.
constexpr int kFirstGroupTop = 70;
constexpr int kGroupGap = 6;
constexpr int kBelowLastRow = 15;
constexpr int kBelowLastGroup = 54;
constexpr int kCaptionStrip = 26;  // a folded group's height
constexpr int kSelectDeviceHeight = 58;
// The fold buttons stand at the right end of the caption line.
constexpr int kFoldButtonSize = 16;
constexpr int kFoldButtonLeft = kGroupWidth - kFoldButtonSize;
constexpr int kFoldButtonTop = 0;

// Rows inside a group, below its caption strip.
constexpr int kFirstRowTop = 26;
constexpr int kRowPitch = 26;
constexpr int kRowHeight = 22;
constexpr int kInnerLeft = 10;
constexpr int kInnerRight = kGroupWidth - kInnerLeft;
// The column of value fields at the right of the CANopen rows.
constexpr int kFieldWidth = 72;
// The inner right edge is 364 - 10 = 354, so the field column runs from 282 to 354.
constexpr int kFieldLeft = kInnerRight - kFieldWidth;
constexpr int kLabelGap = 4;
// Four octet fields with a "." between each two, right-aligned.
constexpr int kOctetWidth = 38;
constexpr int kDotWidth = 8;
// 354 - 4 * 38 - 3 * 8 = 178. Captions in the address rows have to end before this.
constexpr int kOctetsLeft = kInnerRight - 4 * kOctetWidth - 3 * kDotWidth;

// Row 0 starts at 26 and row 9 at 260. A row is 22 high at a pitch of 26, which leaves 4 pixels
// between rows.
constexpr int row_top(int row) {
    return kFirstRowTop + row * kRowPitch;
}

// Entries of the form's language block.
constexpr int kCaption = 0;
constexpr int kDescription = 1;
constexpr int kOk = 2;
constexpr int kCancel = 3;
constexpr int kSelectDevice = 4;
constexpr int kOlderDevice = 5;
constexpr int kNewerDevice = 6;
constexpr int kCANopen = 7;
constexpr int kDeviceId = 8;
constexpr int kBaudrate = 9;
constexpr int kOperational = 10;
constexpr int kNetworkStart = 11;
constexpr int kSdoTimeOut = 12;
constexpr int kStateOnModbus = 13;
constexpr int kNodeGuard = 14;
constexpr int kModbusTcpSlave = 15;
constexpr int kIpAddress = 16;
constexpr int kSubnetMask = 17;
constexpr int kGateway = 18;
constexpr int kPort = 19;
constexpr int kCollapse = 20;
constexpr int kExpand = 21;
// These are places in the language table, so the jump from 21 to 50 and the gaps at 51 and 53 have
// to stay.
constexpr int kSync = 50;
constexpr int kHeartbeat = 52;
constexpr int kEthernetConf = 54;

// The bit rates are the same in every language.
constexpr const char* kBitRates[kBitRateCount] = {"20K",  "50K",  "100K", "125K",
                                                  "250K", "500K", "800K", "1000K"};

QString name_of(const char* name) {
    return QString::fromUtf8(name);
}

QString from_std(const std::string& text) {
    return QString::fromStdString(text);
}

std::string to_std(const QLineEdit& field) {
    return field.text().toStdString();
}

// In the coordinates of the parent. A hidden widget keeps its geometry, so this also works for the
// rows of a folded group.
int bottom_of(const QWidget& widget) {
    return widget.y() + widget.height();
}

}  // namespace

TFParGen::TFParGen(const gui::FormContext& context)
    : BandedDialog(context.ws, QSize(kClientWidth, 440), context.parent),
      messages_(context.services.messages) {
    setObjectName(name_of("TFParGen"));
    create_select_device();
    create_canopen();
    create_modbus_tcp();

    // Cancel asks first when something was changed; the close box does not.
    disconnect(&cancel_button(), nullptr, this, nullptr);
    // The disconnect above removed each connection from this button to the form, so a click
    // reaches the form through this handler alone.
    connect(&cancel_button(), &QPushButton::clicked, this, [this] { Btn_CancelClick(); });
    connect(&ok_button(), &QPushButton::clicked, this, [this] { Btn_OKClick(); });

    // The fold buttons have to exist before Set_Lang, which sets their hints, and the flags are
    // connected only once their check boxes and fields are made.
    Collapse_Expand_Creation();
    connect_flags();
    Set_Lang();
    // Set_Lang puts back the index it found, which is -1 for the list that was still empty, so the
    // first device is chosen only here.
    CB_Select_Device_->setCurrentIndex(0);
    Move_GroupBoxs();
}

// The label ends one gap before the field column: 282 - 4 - 10 = 268 pixels wide. Being in
// group.contents is what makes a control vanish when its group is folded, so each control added by
// hand has to be pushed there too.
QLabel* TFParGen::add_label(Group& group, const char* name, int row) {
    QLabel* label = gui::plain_label(group.box, name);
    label->setGeometry(kInnerLeft, row_top(row), kFieldLeft - kLabelGap - kInnerLeft, kRowHeight);
    group.contents.push_back(label);
    return label;
}

QLineEdit* TFParGen::add_edit(Group& group, const char* name, int row, int left, int width) {
    auto* edit = new QLineEdit(group.box);
    edit->setObjectName(name_of(name));
    edit->setGeometry(left, row_top(row), width, kRowHeight);
    // textEdited is not sent by setText, so filling the fields from a record does not count as a
    // change by the user.
    connect(edit, &QLineEdit::textEdited, this, [this] { On_Change(); });
    group.contents.push_back(edit);
    return edit;
}

QLineEdit* TFParGen::add_field(Group& group, const char* name, int row) {
    return add_edit(group, name, row, kFieldLeft, kFieldWidth);
}

QCheckBox* TFParGen::add_check(Group& group, const char* name, int row, int width) {
    auto* check = new QCheckBox(group.box);
    check->setObjectName(name_of(name));
    check->setGeometry(kInnerLeft, row_top(row), width, kRowHeight);
    // clicked stays silent on setChecked, for the same reason; connect_flags uses toggled because
    // it has to follow both.
    connect(check, &QCheckBox::clicked, this, [this] { On_Change(); });
    group.contents.push_back(check);
    return check;
}

void TFParGen::create_select_device() {
    Group& group = GB_select_Device_;
    group.box = new QGroupBox(&body());
    group.box->setObjectName(name_of("GB_select_Device"));
    CB_Select_Device_ = new QComboBox(group.box);
    CB_Select_Device_->setObjectName(name_of("CB_Select_Device"));
    CB_Select_Device_->setGeometry(kInnerLeft, row_top(0), kInnerRight - kInnerLeft, kRowHeight);
    group.contents.push_back(CB_Select_Device_);
    connect(CB_Select_Device_, &QComboBox::activated, this, [this] { On_Change(); });
    // Unlike activated, this also fires when show_record sets the index, so the rows shown follow
    // the loaded device.
    connect(CB_Select_Device_, &QComboBox::currentIndexChanged, this, [this] { Move_GroupBoxs(); });
}

// The last number of each call is the row, and controls side by side share it. Rows 7 to 9 have to
// stay at the bottom: for the older device Move_GroupBoxs ends the group below row 6.
void TFParGen::create_canopen() {
    Group& group = GB_CANopen_;
    group.box = new QGroupBox(&body());
    group.box->setObjectName(name_of("GB_CANopen"));
    const int check_width = kFieldLeft - kLabelGap - kInnerLeft;

    L_CANopen_IDDev_ = add_label(group, "L_CANopen_IDDev", 0);
    E_ID_CANopen_ = add_field(group, "E_ID_CANopen", 0);
    L_CANopen_Baud_ = add_label(group, "L_CANopen_Baud", 1);
    CB_Baud_CANopen_ = new QComboBox(group.box);
    CB_Baud_CANopen_->setObjectName(name_of("CB_Baud_CANopen"));
    CB_Baud_CANopen_->setGeometry(kFieldLeft, row_top(1), kFieldWidth, kRowHeight);
    // The order matters: record_from_controls stores the position plus one, so 125K at position 3
    // is stored as 4.
    for (const char* rate : kBitRates)
        CB_Baud_CANopen_->addItem(QString::fromUtf8(rate));
    connect(CB_Baud_CANopen_, &QComboBox::activated, this, [this] { On_Change(); });
    group.contents.push_back(CB_Baud_CANopen_);

    CB_Set_Ope_CANopen_ = add_check(group, "CB_Set_Ope_CANopen", 2, kInnerRight - kInnerLeft);
    // The delay takes at most three digits, which leaves its long caption room.
    constexpr int kDelayWidth = 40;
    CB_Net_Ope_CANopen_ =
        add_check(group, "CB_Net_Ope_CANopen", 3, kInnerRight - kDelayWidth - kInnerLeft);
    // The field starts at 354 - 40 = 314, exactly where its check box ends (10 + 304).
    E_NO_Delay_CANopen_ =
        add_edit(group, "E_NO_Delay_CANopen", 3, kInnerRight - kDelayWidth, kDelayWidth);
    L_CANopen_SDOc_TO_ = add_label(group, "L_CANopen_SDOc_TO", 4);
    E_SDO_TO_CANopen_ = add_field(group, "E_SDO_TO_CANopen", 4);
    CB_State_on_Modbus_CANopen_ = add_check(group, "CB_State_on_Modbus_CANopen", 5, check_width);
    E_State_on_Modbus_CANopen_ = add_field(group, "E_State_on_Modbus_CANopen", 5);
    // The two node guarding registers side by side, the second in the column.
    constexpr int kRegisterWidth = 60;
    // 282 - 4 - 60 = 218, which leaves the check box 218 - 4 - 10 = 204 pixels for its caption.
    constexpr int kRegister1Left = kFieldLeft - kLabelGap - kRegisterWidth;
    CB_En_NodeGuard_CANopen_ =
        add_check(group, "CB_En_NodeGuard_CANopen", 6, kRegister1Left - kLabelGap - kInnerLeft);
    E_NodeGuard_Reg1_CANopen_ =
        add_edit(group, "E_NodeGuard_Reg1_CANopen", 6, kRegister1Left, kRegisterWidth);
    E_NodeGuard_Reg2_CANopen_ = add_field(group, "E_NodeGuard_Reg2_CANopen", 6);
    CB_CANopen_Sync_ = add_check(group, "CB_CANopen_Sync", 7, check_width);
    E_CANopen_SyncTime_ = add_field(group, "E_CANopen_SyncTime", 7);
    L_CANopen_Heartbeat_Time_ = add_label(group, "L_CANopen_Heartbeat_Time", 8);
    E_CANopen_Heartbeat_Time_ = add_field(group, "E_CANopen_Heartbeat_Time", 8);
    CB_CANopen_Eth_Conf_SDO_ = add_check(group, "CB_CANopen_Eth_Conf_SDO", 9, check_width);
    E_CANopen_Eth_Conf_SDO_ = add_field(group, "E_CANopen_Eth_Conf_SDO", 9);

    // These controls are in group.contents as well. One that is added to rows 7 to 9 but not
    // listed here would be switched on for the older device too, below the end of the group.
    newer_device_rows_ = {CB_CANopen_Sync_,          E_CANopen_SyncTime_,
                          L_CANopen_Heartbeat_Time_, E_CANopen_Heartbeat_Time_,
                          CB_CANopen_Eth_Conf_SDO_,  E_CANopen_Eth_Conf_SDO_};
}

void TFParGen::create_modbus_tcp() {
    Group& group = GB_Modbus_TCP_Slave_;
    group.box = new QGroupBox(&body());
    group.box->setObjectName(name_of("GB_Modbus_TCP_Slave"));
    const int caption_width = kOctetsLeft - kLabelGap - kInnerLeft;

    // Lays out one address from left to right. The octets start at 178, 224, 270 and 316, and the
    // last ends at 354, the inner right edge. The names count from 1, as in E_IP1 to E_IP4.
    const auto add_octets = [&](std::array<QLineEdit*, 4>& fields, const char* prefix, int row) {
        int left = kOctetsLeft;
        for (std::size_t i = 0; i < fields.size(); ++i) {
            const std::string name = prefix + std::to_string(i + 1);
            fields[i] = add_edit(group, name.c_str(), row, left, kOctetWidth);
            fields[i]->setAlignment(Qt::AlignCenter);
            // eventFilter depends on this: it handles a typed "." and a pasted address for the
            // fields that have the filter.
            fields[i]->installEventFilter(this);
            left += kOctetWidth;
            // No dot follows the fourth octet.
            if (i + 1 == fields.size())
                break;
            auto* dot = new QLabel(QString(QLatin1Char('.')), group.box);
            dot->setObjectName(from_std("L_Dot_" + name));
            dot->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
            dot->setGeometry(left, row_top(row), kDotWidth, kRowHeight - 4);
            group.contents.push_back(dot);
            left += kDotWidth;
        }
    };

    L_ModTCPs_IP_ = add_label(group, "L_ModTCPs_IP", 0);
    // add_label made the label 268 pixels wide for the single field column, which would run under
    // the octets. caption_width is 178 - 4 - 10 = 164.
    L_ModTCPs_IP_->resize(caption_width, kRowHeight);
    add_octets(E_IP_, "E_IP", 0);
    L_ModTCPs_SM_ = add_label(group, "L_ModTCPs_SM", 1);
    L_ModTCPs_SM_->resize(caption_width, kRowHeight);
    add_octets(E_SM_, "E_SM", 1);
    CB_ModTCPs_EN_GAT_ = add_check(group, "CB_ModTCPs_EN_GAT", 2, caption_width);
    add_octets(E_GAT_, "E_GAT", 2);
    L_ModTCPs_Port_ = add_label(group, "L_ModTCPs_Port", 3);
    L_ModTCPs_Port_->resize(caption_width, kRowHeight);
    // Spans two octets and the dot between them, 84 pixels, so the port lines up with the
    // addresses above.
    E_PORT_ = add_edit(group, "E_PORT", 3, kOctetsLeft, 2 * kOctetWidth + kDotWidth);

    // Chain positions 0 to 3 are the IP address, 4 to 7 the subnet mask and 8 to 11 the gateway.
    // paste_address divides by 4 to find where an address ends, so each has to fill a whole group
    // of four.
    std::size_t next = 0;
    for (const auto* fields : {&E_IP_, &E_SM_, &E_GAT_}) {
        for (QLineEdit* field : *fields)
            octet_chain_[next++] = field;
    }
}

void TFParGen::connect_flags() {
    // toggled also fires on setChecked, so loading a record enables the right fields without a
    // further call.
    for (QCheckBox* flag :
         {CB_Net_Ope_CANopen_, CB_State_on_Modbus_CANopen_, CB_En_NodeGuard_CANopen_,
          CB_CANopen_Sync_, CB_CANopen_Eth_Conf_SDO_, CB_ModTCPs_EN_GAT_})
        connect(flag, &QCheckBox::toggled, this, [this] { enable_flagged_fields(); });
    // Nothing has been toggled yet, so the first state is set by hand.
    enable_flagged_fields();
}

// A disabled field keeps its text and record_from_controls still reads it, so switching a flag off
// does not drop the value beside it.
void TFParGen::enable_flagged_fields() {
    E_NO_Delay_CANopen_->setEnabled(CB_Net_Ope_CANopen_->isChecked());
    E_State_on_Modbus_CANopen_->setEnabled(CB_State_on_Modbus_CANopen_->isChecked());
    E_NodeGuard_Reg1_CANopen_->setEnabled(CB_En_NodeGuard_CANopen_->isChecked());
    E_NodeGuard_Reg2_CANopen_->setEnabled(CB_En_NodeGuard_CANopen_->isChecked());
    E_CANopen_SyncTime_->setEnabled(CB_CANopen_Sync_->isChecked());
    E_CANopen_Eth_Conf_SDO_->setEnabled(CB_CANopen_Eth_Conf_SDO_->isChecked());
    for (QLineEdit* octet : E_GAT_)
        octet->setEnabled(CB_ModTCPs_EN_GAT_->isChecked());
}

void TFParGen::Collapse_Expand_Creation() {
    for (Group* group : {&GB_select_Device_, &GB_CANopen_, &GB_Modbus_TCP_Slave_}) {
        const QString suffix = group->box->objectName().mid(2);  // "_CANopen", ...
        const auto make = [&](const char* action, Qt::ArrowType arrow, bool expand) {
            auto* button = new QToolButton(group->box);
            button->setObjectName(QString::fromUtf8(action) + suffix);
            button->setArrowType(arrow);
            button->setAutoRaise(true);
            // Tab passes over the fold buttons and goes from field to field.
            button->setFocusPolicy(Qt::NoFocus);
            button->setGeometry(kFoldButtonLeft, kFoldButtonTop, kFoldButtonSize, kFoldButtonSize);
            // group is copied as a pointer to a member of the form, so it is still valid when the
            // click comes; a reference to the loop variable would not be.
            connect(button, &QToolButton::clicked, this,
                    [this, group, expand] { set_expanded(*group, expand); });
            return button;
        };
        // Both buttons take the same place at the right of the caption, and set_expanded shows
        // just one of them at a time.
        group->collapse = make("Btn_GB_Collapse", Qt::UpArrow, false);
        group->expand = make("Btn_GB_Expande", Qt::DownArrow, true);
        group->visible = true;
        group->collapse->show();
        group->expand->hide();
    }
}

// Records the state and swaps the two buttons. The contents and the height follow in
// Move_GroupBoxs, which reads group.visible, so the flag has to be set before that call.
void TFParGen::set_expanded(Group& group, bool expanded) {
    group.visible = expanded;
    group.collapse->setVisible(expanded);
    group.expand->setVisible(!expanded);
    Move_GroupBoxs();
}

void TFParGen::Move_GroupBoxs() {
    // The mapTo calls below need the body's current position, which a layout that is still pending
    // would not give.
    layout()->activate();  // the body's place in the client area
    const bool newer = shows_newer_device_rows(CB_Select_Device_->currentIndex());
    for (const Group* group : {&GB_select_Device_, &GB_CANopen_, &GB_Modbus_TCP_Slave_}) {
        for (QWidget* control : group->contents)
            control->setVisible(group->visible);
    }
    // Has to follow the loop above, which has just shown these rows along with the rest of their
    // group. They stay visible only when the group is open and the device has them.
    for (QWidget* control : newer_device_rows_)
        control->setVisible(GB_CANopen_.visible && newer);

    // The groups stand at fixed places of the client area whatever the title
    // band's height.
    const int top = kFirstGroupTop - body().mapTo(this, QPoint(0, 0)).y();
    // Returns the bottom of the group it placed, from which the next one starts. In client
    // coordinates an open device group runs from 70 to 128, so the CANopen group starts at 134;
    // folded it ends at 96 and the next starts at 102.
    const auto place = [](Group& group, int group_top, int expanded_height) {
        group.box->setGeometry(kGroupLeft, group_top, kGroupWidth,
                               group.visible ? expanded_height : kCaptionStrip);
        return group_top + group.box->height();
    };
    int bottom = place(GB_select_Device_, top, kSelectDeviceHeight);
    // The last row shown decides the height: row 9 ends at 282 and gives 297, row 6 ends at 204
    // and gives 219. The difference of 78 is the three rows of the newer device.
    const QWidget& last_canopen_row = newer ? *E_CANopen_Eth_Conf_SDO_ : *E_NodeGuard_Reg2_CANopen_;
    bottom = place(GB_CANopen_, bottom + kGroupGap, bottom_of(last_canopen_row) + kBelowLastRow);
    bottom = place(GB_Modbus_TCP_Slave_, bottom + kGroupGap, bottom_of(*E_PORT_) + kBelowLastRow);

    // bottom is in the body's coordinates and is mapped back to the form's. With all groups open
    // the window is 632 high for the newer device and 554 for the older, with all folded 214.
    setFixedSize(kClientWidth, body().mapTo(this, QPoint(0, bottom)).y() + kBelowLastGroup);
}

void TFParGen::Set_Lang() {
    const auto entry = [this](int e) { return text(kParGenSlot + e); };
    // Captions of check boxes and group boxes would read "&" as a shortcut.
    const auto caption = [&entry](int e) { return gui::literal_caption(entry(e)); };
    setWindowTitle(entry(kCaption));
    sw_desc().setText(entry(kDescription));
    ok_button().setText(caption(kOk));
    cancel_button().setText(caption(kCancel));

    GB_select_Device_.box->setTitle(caption(kSelectDevice));
    // Refilled in the new language, keeping the item the user sees.
    const int device = CB_Select_Device_->currentIndex();
    // Clearing sets the index to -1 and the first new item sets it to 0. Unblocked, both would lay
    // out the form for a device the user did not choose.
    const QSignalBlocker quiet(CB_Select_Device_);
    CB_Select_Device_->clear();
    CB_Select_Device_->addItems({entry(kOlderDevice), entry(kNewerDevice)});
    CB_Select_Device_->setCurrentIndex(device);

    GB_CANopen_.box->setTitle(caption(kCANopen));
    L_CANopen_IDDev_->setText(entry(kDeviceId));
    L_CANopen_Baud_->setText(entry(kBaudrate));
    CB_Set_Ope_CANopen_->setText(caption(kOperational));
    CB_Net_Ope_CANopen_->setText(caption(kNetworkStart));
    L_CANopen_SDOc_TO_->setText(entry(kSdoTimeOut));
    CB_State_on_Modbus_CANopen_->setText(caption(kStateOnModbus));
    CB_En_NodeGuard_CANopen_->setText(caption(kNodeGuard));
    CB_CANopen_Sync_->setText(caption(kSync));
    L_CANopen_Heartbeat_Time_->setText(entry(kHeartbeat));
    CB_CANopen_Eth_Conf_SDO_->setText(caption(kEthernetConf));

    GB_Modbus_TCP_Slave_.box->setTitle(caption(kModbusTcpSlave));
    L_ModTCPs_IP_->setText(entry(kIpAddress));
    L_ModTCPs_SM_->setText(entry(kSubnetMask));
    CB_ModTCPs_EN_GAT_->setText(caption(kGateway));
    L_ModTCPs_Port_->setText(entry(kPort));

    // The two register fields of the node-guarding row have no label of
    // their own: their hints name them.
    gui::set_hint(*E_NodeGuard_Reg1_CANopen_, text(kNodeGuardRegister1Slot));
    gui::set_hint(*E_NodeGuard_Reg2_CANopen_, text(kNodeGuardRegister2Slot));
    for (Group* group : {&GB_select_Device_, &GB_CANopen_, &GB_Modbus_TCP_Slave_}) {
        gui::set_hint(*group->collapse, entry(kCollapse));
        gui::set_hint(*group->expand, entry(kExpand));
    }
}

void TFParGen::showEvent(QShowEvent* event) {
    BandedDialog::showEvent(event);
    // A spontaneous show comes from the window system, as when a minimized window is restored.
    // Loading again then would overwrite what the user has typed.
    if (!event->spontaneous())
        FormShow();
}

void TFParGen::FormShow() {
    // The record is shown even when the load reports a problem; the message follows at the end.
    const ParGenLoad loaded = load_par_gen(ws_.Project_Files.File_ParGen, ws_.Lang_Table);
    show_record(loaded.record);
    // Called outright because show_record sends no index change when the device is the same as
    // before.
    Move_GroupBoxs();
    // Cleared after the controls are filled, so that an untouched form closes without a question.
    Is_Change = false;
    // The keyboard starts in the first control, never on OK.
    CB_Select_Device_->setFocus(Qt::OtherFocusReason);
    // Comes after the default focus so that it wins, and is reset so that a later show starts in
    // the first control again.
    if (pending_element_) {
        focus_element(*pending_element_);
        pending_element_.reset();
    }
    if (loaded.problem) {
        // Once the form is up, so that the message stands over it.
        QTimer::singleShot(0, this, [this, problem = *loaded.problem] { messages_.show(problem); });
    }
}

std::string_view TFParGen::edited_document() const {
    return "ParGen.xml";
}

// Only keeps the element's name. FormShow uses it once the record is in the controls, so a call on
// a form already shown has no effect until its next show.
void TFParGen::open_at(const Place& place) {
    pending_element_ = place.field;
}

// Finds a control by the name its value has in the document, for open_at and for a refused OK. An
// element without an entry here gives null, and focus_element then does nothing.
QWidget* TFParGen::control_of(std::string_view element) {
    namespace pg = documents::par_gen;
    const std::pair<documents::Field<pg::Document>, QWidget*> controls[] = {
        {pg::Device_Type, CB_Select_Device_},
        {pg::CAN_ID, E_ID_CANopen_},
        {pg::CAN_BR, CB_Baud_CANopen_},
        {pg::CAN_OaS, CB_Set_Ope_CANopen_},
        {pg::CAN_NetS, CB_Net_Ope_CANopen_},
        {pg::CAN_Delay, E_NO_Delay_CANopen_},
        {pg::CAN_TO_SDO, E_SDO_TO_CANopen_},
        {pg::CAN_MB_Start, CB_State_on_Modbus_CANopen_},
        {pg::CAN_ADD_MB, E_State_on_Modbus_CANopen_},
        {pg::CAN_Enable_NG, CB_En_NodeGuard_CANopen_},
        {pg::CAN_NG_W1, E_NodeGuard_Reg1_CANopen_},
        {pg::CAN_NG_W2, E_NodeGuard_Reg2_CANopen_},
        {pg::CAN_Enable_SYNC, CB_CANopen_Sync_},
        {pg::CAN_SYNC_Time, E_CANopen_SyncTime_},
        {pg::CAN_Heartbeat_Time, E_CANopen_Heartbeat_Time_},
        {pg::CAN_Ethernet_Conf_Enable, CB_CANopen_Eth_Conf_SDO_},
        {pg::CAN_Ethernet_Conf_SDO_Index, E_CANopen_Eth_Conf_SDO_},
        {pg::ETH_IP_1, E_IP_[0]},
        {pg::ETH_IP_2, E_IP_[1]},
        {pg::ETH_IP_3, E_IP_[2]},
        {pg::ETH_IP_4, E_IP_[3]},
        {pg::ETH_SM_1, E_SM_[0]},
        {pg::ETH_SM_2, E_SM_[1]},
        {pg::ETH_SM_3, E_SM_[2]},
        {pg::ETH_SM_4, E_SM_[3]},
        {pg::ETH_GAT_1, E_GAT_[0]},
        {pg::ETH_GAT_2, E_GAT_[1]},
        {pg::ETH_GAT_3, E_GAT_[2]},
        {pg::ETH_GAT_4, E_GAT_[3]},
        {pg::ETH_EN_GAT, CB_ModTCPs_EN_GAT_},
        {pg::ETH_Port, E_PORT_},
    };
    for (const auto& [field, control] : controls) {
        if (field.name() == element)
            return control;
    }
    return nullptr;
}

void TFParGen::focus_element(std::string_view element) {
    QWidget* control = control_of(element);
    if (!control)
        return;
    // A hidden control cannot take the focus, so its group is opened first. The comparison works
    // because the controls are direct children of their group box.
    for (Group* group : {&GB_select_Device_, &GB_CANopen_, &GB_Modbus_TCP_Slave_}) {
        if (control->parentWidget() == group->box && !group->visible)
            set_expanded(*group, true);
    }
    control->setFocus(Qt::OtherFocusReason);
    // Check boxes and lists have no text to select and only take the focus.
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        edit->selectAll();
}

bool TFParGen::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate)
        FormActivate();
    return BandedDialog::event(event);
}

void TFParGen::FormActivate() {
    // A form taller than the screen keeps its title bar reachable.
    const QScreen* shown_on = screen();
    // Without a screen the limit is 0.
    const int screen_top = shown_on ? shown_on->availableGeometry().top() : 0;
    // The form is only ever moved down, and keeps its horizontal place. A frame top of -40 on a
    // screen whose free area starts at 0 becomes 0.
    if (frameGeometry().top() < screen_top)
        move(x(), screen_top);
}

void TFParGen::keyPressEvent(QKeyEvent* event) {
    // Escape is the Cancel button, with its question.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        Btn_CancelClick();
        // Returning here keeps the base dialog from handling the same key, which would call reject
        // a second time.
        return;
    }
    BandedDialog::keyPressEvent(event);
}

bool TFParGen::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        if (auto* field = qobject_cast<QLineEdit*>(watched)) {
            const auto& key = *static_cast<QKeyEvent*>(event);
            // A true result keeps the key from the field, a false one leaves it to the line edit,
            // so digits and a plain paste work as usual.
            if (key.matches(QKeySequence::Paste))
                return paste_address(*field);
            return octet_key(*field, key);
        }
    }
    return BandedDialog::eventFilter(watched, event);
}

bool TFParGen::paste_address(QLineEdit& field) {
    const auto at = std::find(octet_chain_.begin(), octet_chain_.end(), &field);
    const QClipboard* clipboard = QGuiApplication::clipboard();
    if (at == octet_chain_.end() || clipboard == nullptr)
        return false;
    const QStringList parts = clipboard->text().trimmed().split(QLatin1Char('.'));
    // A dotted address ("10.0.0.50") fills its octet and the ones after it
    // within the same address; anything else is pasted as usual.
    const auto index = static_cast<std::size_t>(at - octet_chain_.begin());
    // One past the last octet of the address that holds the field: for position 1 it is 4, for
    // position 8 it is 12.
    const std::size_t address_end = (index / 4 + 1) * 4;
    if (parts.size() < 2 || index + static_cast<std::size_t>(parts.size()) > address_end)
        return false;
    for (qsizetype i = 0; i < parts.size(); ++i)
        octet_chain_[index + static_cast<std::size_t>(i)]->setText(parts[i].trimmed());
    // The keyboard goes to the last octet filled, where typing can go on.
    QLineEdit& last = *octet_chain_[index + static_cast<std::size_t>(parts.size()) - 1];
    last.setFocus(Qt::TabFocusReason);
    return true;
}

bool TFParGen::octet_key(QLineEdit& field, const QKeyEvent& key) {
    // The typed text is compared, not the key code, so a "." counts wherever the keyboard layout
    // has it.
    if (key.text() != QString(QLatin1Char('.')))
        return false;
    const auto at = std::find(octet_chain_.begin(), octet_chain_.end(), &field);
    if (at == octet_chain_.end())
        return false;
    // The chain runs on across addresses: a "." in the fourth IP octet leads to the first mask
    // octet. From the fourth mask octet it leads to the gateway only while that is enabled.
    if (const auto next = std::next(at); next != octet_chain_.end()) {
        QLineEdit& target = **next;
        if (target.isVisible() && target.isEnabled())
            target.setFocus(Qt::TabFocusReason);  // selects its text, ready to be typed over
    }
    // The "." is swallowed even when the focus cannot move, so that typing one never puts it into
    // an octet.
    return true;
}

void TFParGen::Btn_OKClick() {
    const ParGenRecord record = record_from_controls();
    if (const auto refused =
            confirm_par_gen(ws_.Project_Files.File_ParGen, record, ws_.Lang_Table)) {
        // The message comes first, since its window would take the focus away again. first_refusal
        // may return nothing, and then the focus is left alone.
        messages_.show(*refused);
        // The keyboard goes to the value refused, ready to be typed over.
        if (const auto value = first_refusal(record, ws_.Lang_Table))
            focus_element(value->element);
        return;
    }
    accept();
}

void TFParGen::Btn_CancelClick() {
    reject();
}

// The conditions are tested from left to right, so the question appears only for a visible form
// with changes. An answer of false keeps the form open with its values.
void TFParGen::reject() {
    // The close box comes here too, and asks like Cancel.
    if (isVisible() && Is_Change && !messages_.ask(exit_without_saving(ws_.Lang_Table)))
        return;
    BandedDialog::reject();
}

// The counterpart of record_from_controls: a value added to one has to be added to the other, or
// it is lost between loading and OK. Setting the flags here also enables or disables the fields
// beside them.
void TFParGen::show_record(const ParGenRecord& r) {
    CB_Select_Device_->setCurrentIndex(device_position(r));
    E_ID_CANopen_->setText(from_std(r.CAN_ID));
    // The record's bit rate counts from 1 and the list from 0, so the value goes through
    // bit_rate_position and not straight into the list.
    CB_Baud_CANopen_->setCurrentIndex(bit_rate_position(r));
    CB_Set_Ope_CANopen_->setChecked(r.CAN_OaS);
    CB_Net_Ope_CANopen_->setChecked(r.CAN_NetS);
    E_NO_Delay_CANopen_->setText(from_std(r.CAN_Delay));
    E_SDO_TO_CANopen_->setText(from_std(r.CAN_TO_SDO));
    CB_State_on_Modbus_CANopen_->setChecked(r.CAN_MB_Start);
    E_State_on_Modbus_CANopen_->setText(from_std(r.CAN_ADD_MB));
    CB_En_NodeGuard_CANopen_->setChecked(r.CAN_Enable_NG);
    E_NodeGuard_Reg1_CANopen_->setText(from_std(r.CAN_NG_W1));
    E_NodeGuard_Reg2_CANopen_->setText(from_std(r.CAN_NG_W2));
    CB_CANopen_Sync_->setChecked(r.CAN_Enable_SYNC);
    E_CANopen_SyncTime_->setText(from_std(r.CAN_SYNC_Time));
    E_CANopen_Heartbeat_Time_->setText(from_std(r.CAN_Heartbeat_Time));
    CB_CANopen_Eth_Conf_SDO_->setChecked(r.CAN_Ethernet_Conf_Enable);
    E_CANopen_Eth_Conf_SDO_->setText(from_std(r.CAN_Ethernet_Conf_SDO_Index));
    for (std::size_t i = 0; i < 4; ++i) {
        E_IP_[i]->setText(from_std(r.ETH_IP[i]));
        E_SM_[i]->setText(from_std(r.ETH_SM[i]));
        E_GAT_[i]->setText(from_std(r.ETH_GAT[i]));
    }
    CB_ModTCPs_EN_GAT_->setChecked(r.ETH_EN_GAT);
    E_PORT_->setText(from_std(r.ETH_Port));
}

ParGenRecord TFParGen::record_from_controls() const {
    ParGenRecord r;
    // No selection gives numbers outside both lists, which OK refuses.
    r.Device_Type = CB_Select_Device_->currentIndex();
    // Numbers travel as the text typed, so an empty or malformed entry reaches confirm_par_gen
    // unchanged.
    r.CAN_ID = to_std(*E_ID_CANopen_);
    // The eight rates give 1 to 8, and no selection gives -1 + 1 = 0.
    r.CAN_BR = CB_Baud_CANopen_->currentIndex() + 1;
    r.CAN_OaS = CB_Set_Ope_CANopen_->isChecked();
    r.CAN_NetS = CB_Net_Ope_CANopen_->isChecked();
    r.CAN_Delay = to_std(*E_NO_Delay_CANopen_);
    r.CAN_TO_SDO = to_std(*E_SDO_TO_CANopen_);
    r.CAN_MB_Start = CB_State_on_Modbus_CANopen_->isChecked();
    r.CAN_ADD_MB = to_std(*E_State_on_Modbus_CANopen_);
    r.CAN_Enable_NG = CB_En_NodeGuard_CANopen_->isChecked();
    r.CAN_NG_W1 = to_std(*E_NodeGuard_Reg1_CANopen_);
    r.CAN_NG_W2 = to_std(*E_NodeGuard_Reg2_CANopen_);
    r.CAN_Enable_SYNC = CB_CANopen_Sync_->isChecked();
    r.CAN_SYNC_Time = to_std(*E_CANopen_SyncTime_);
    r.CAN_Heartbeat_Time = to_std(*E_CANopen_Heartbeat_Time_);
    r.CAN_Ethernet_Conf_Enable = CB_CANopen_Eth_Conf_SDO_->isChecked();
    r.CAN_Ethernet_Conf_SDO_Index = to_std(*E_CANopen_Eth_Conf_SDO_);
    for (std::size_t i = 0; i < 4; ++i) {
        r.ETH_IP[i] = to_std(*E_IP_[i]);
        r.ETH_SM[i] = to_std(*E_SM_[i]);
        r.ETH_GAT[i] = to_std(*E_GAT_[i]);
    }
    r.ETH_EN_GAT = CB_ModTCPs_EN_GAT_->isChecked();
    r.ETH_Port = to_std(*E_PORT_);
    return r;
}

}  // namespace plexor::editors
