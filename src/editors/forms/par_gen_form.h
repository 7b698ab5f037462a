#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "common/message.h"
#include "editors/model/par_gen.h"
#include "gui/banded_dialog.h"
#include "gui/modal_form.h"
#include "gui/place_editor.h"

namespace plexor::editors {

// The communication parameters: the device generation, the CANopen node and
// the Modbus TCP side, in three groups that fold to their caption. Shows the
// record of ParGen.xml, reloaded at every showing; OK checks and writes it.
class TFParGen final : public gui::BandedDialog, public gui::PlaceEditor {
  public:
    explicit TFParGen(const gui::FormContext& context);
    void Set_Lang() override;
    // Cancel, Escape and the close box: a question first when a field
    // changed since the showing.
    void reject() override;

    std::string_view edited_document() const override;
    // The control of the place's element gets the focus, its group unfolded.
    void open_at(const Place& place) override;

  protected:
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // A group box with its fold buttons and the controls it hides when folded.
    struct Group {
        QGroupBox* box = nullptr;
        QToolButton* collapse = nullptr;
        QToolButton* expand = nullptr;
        bool visible = true;  // expanded
        std::vector<QWidget*> contents;
    };

    void create_select_device();
    void create_canopen();
    void create_modbus_tcp();
    void Collapse_Expand_Creation();
    void set_expanded(Group& group, bool expanded);
    void Move_GroupBoxs();

    void FormShow();
    void FormActivate();
    void Btn_OKClick();
    void Btn_CancelClick();
    void On_Change() { Is_Change = true; }
    // A "." in an octet field moves on to the next one instead of being typed.
    bool octet_key(QLineEdit& field, const QKeyEvent& key);

    void show_record(const ParGenRecord& record);
    ParGenRecord record_from_controls() const;
    // A field whose flag is clear takes no input (OK does not check it).
    void connect_flags();
    void enable_flagged_fields();

    // Controls of a group, placed in its rows and listed in its contents.
    QLabel* add_label(Group& group, const char* name, int row);
    QLineEdit* add_edit(Group& group, const char* name, int row, int left, int width);
    QCheckBox* add_check(Group& group, const char* name, int row, int width);
    QLineEdit* add_field(Group& group, const char* name, int row);

    // The control that shows an element of ParGen.xml; nothing for one the
    // form does not show.
    QWidget* control_of(std::string_view element);
    void focus_element(std::string_view element);

    MessageSink& messages_;
    bool Is_Change = false;
    std::optional<std::string> pending_element_;

    Group GB_select_Device_;
    Group GB_CANopen_;
    Group GB_Modbus_TCP_Slave_;

    QComboBox* CB_Select_Device_ = nullptr;

    QLabel* L_CANopen_IDDev_ = nullptr;
    QLineEdit* E_ID_CANopen_ = nullptr;
    QLabel* L_CANopen_Baud_ = nullptr;
    QComboBox* CB_Baud_CANopen_ = nullptr;
    QCheckBox* CB_Set_Ope_CANopen_ = nullptr;
    QCheckBox* CB_Net_Ope_CANopen_ = nullptr;
    QLineEdit* E_NO_Delay_CANopen_ = nullptr;
    QLabel* L_CANopen_SDOc_TO_ = nullptr;
    QLineEdit* E_SDO_TO_CANopen_ = nullptr;
    QCheckBox* CB_State_on_Modbus_CANopen_ = nullptr;
    QLineEdit* E_State_on_Modbus_CANopen_ = nullptr;
    QCheckBox* CB_En_NodeGuard_CANopen_ = nullptr;
    QLineEdit* E_NodeGuard_Reg1_CANopen_ = nullptr;
    QLineEdit* E_NodeGuard_Reg2_CANopen_ = nullptr;
    QCheckBox* CB_CANopen_Sync_ = nullptr;
    QLineEdit* E_CANopen_SyncTime_ = nullptr;
    QLabel* L_CANopen_Heartbeat_Time_ = nullptr;
    QLineEdit* E_CANopen_Heartbeat_Time_ = nullptr;
    QCheckBox* CB_CANopen_Eth_Conf_SDO_ = nullptr;
    QLineEdit* E_CANopen_Eth_Conf_SDO_ = nullptr;
    // SYNC, heartbeat and Ethernet configuration: the newer device only.
    std::array<QWidget*, 6> newer_device_rows_{};

    QLabel* L_ModTCPs_IP_ = nullptr;
    QLabel* L_ModTCPs_SM_ = nullptr;
    QCheckBox* CB_ModTCPs_EN_GAT_ = nullptr;
    QLabel* L_ModTCPs_Port_ = nullptr;
    QLineEdit* E_PORT_ = nullptr;
    std::array<QLineEdit*, 4> E_IP_{};
    std::array<QLineEdit*, 4> E_SM_{};
    std::array<QLineEdit*, 4> E_GAT_{};
    // The twelve octet fields in the order a "." walks them.
    std::array<QLineEdit*, 12> octet_chain_{};
    // Ctrl+V of a dotted address into an octet field: true when it was one.
    bool paste_address(QLineEdit& field);
};

}  // namespace plexor::editors
