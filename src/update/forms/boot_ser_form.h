#pragma once

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <array>

#include "update/forms/update_dialog.h"

namespace plexor::update {

// The serial update dialog: the port to update through, then the options and
// the start of the serial updater.
class TFBootSer final : public UpdateDialog {
  public:
    explicit TFBootSer(const gui::FormContext& context);
    void Set_Lang() override;

  protected:
    void FormShow() override;

  private:
    // Probes the ports again and lists them, the first one chosen.
    void update_ComPort();
    void Btn_NextClick();
    void Btn_UpdateClick();

    std::array<QLabel*, 5> L_Steps_{};
    QComboBox* CB_Com_;
    QPushButton* Btn_COM_List_;
};

}  // namespace plexor::update
