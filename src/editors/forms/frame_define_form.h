#pragma once

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <memory>
#include <optional>

#include "common/message.h"
#include "editors/model/frame_define.h"
#include "gui/banded_dialog.h"
#include "gui/modal_form.h"
#include "gui/place_editor.h"

namespace plexor::editors {

// The form of the three definition editors: the frames of an access table on
// the left, the registers of the chosen frame in the middle, and the green
// fields that create or change a register on the right. It only shows the
// model and passes the user's choices on to it.
class FrameDefineForm : public gui::BandedDialog, public gui::PlaceEditor {
  public:
    FrameDefineForm(FrameKind kind, const gui::FormContext& context);
    ~FrameDefineForm() override;

    void Set_Lang() override;

    const FrameDefine& model() const { return model_; }

    std::string_view edited_document() const override;
    void open_at(const Place& place) override;

    // Cancel, Escape and the close box ask first when registers changed.
    void reject() override;

  protected:
    // FormShow: reloads both documents and refreshes every list.
    void showEvent(QShowEvent* event) override;

  private:
    void build_controls();
    QLabel* add_label(const char* name);
    QPushButton* add_button(const char* name);

    void LB_FramesClick(int row);
    void LB_Modbus_RegsClick(int row);
    void Btn_Click(QPushButton* button);
    void Btn_OKClick();

    void Aggiorna_Lista_Frame();
    void Aggiorna_Lista_ModReg();
    void Aggiorna_Green_Fields();
    void Aggiorna_Lista_Byte();
    // A refused Create or Modify leaves the lists as they are.
    void refused_or_refill(const std::optional<Message>& refusal);
    // Selects the frame and register stored at `place`, when there is one.
    void select_stored(const Place& place);

    MessageSink& messages_;
    FrameDefine model_;

    QLabel* L_CAN_Frame_Desc1_ = nullptr;
    QLabel* L_CAN_Frame_Desc2_ = nullptr;
    QLabel* L_Mod_Reg_Desc1_ = nullptr;
    QLabel* L_Mod_Reg_Desc2_ = nullptr;
    QLabel* L_Mod_Ind_Desc1_ = nullptr;
    QLabel* L_Mod_Ind_Desc2_ = nullptr;
    QLabel* L_High_Part_Desc1_ = nullptr;
    QLabel* L_High_Part_Desc2_ = nullptr;
    QLabel* L_Low_Part_Desc1_ = nullptr;
    QLabel* L_Low_Part_Desc2_ = nullptr;
    QLabel* L_Send_on_Write_ = nullptr;
    QListWidget* LB_Frames_ = nullptr;
    QListWidget* LB_Modbus_Regs_ = nullptr;
    QLineEdit* E_Index_Modbus_ = nullptr;
    QComboBox* CB_Byte_High_Part_ = nullptr;
    QComboBox* CB_Byte_Low_Part_ = nullptr;
    QComboBox* CB_SendCAN_OnModWrite_ = nullptr;
    QPushButton* Btn_Create_ = nullptr;
    QPushButton* Btn_Modify_ = nullptr;
    QPushButton* Btn_Delete_ = nullptr;
    QPushButton* Btn_Copy_ = nullptr;
    QPushButton* Btn_Paste_ = nullptr;
    std::optional<Place> pending_place_;
};

}  // namespace plexor::editors
