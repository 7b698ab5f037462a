#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <array>
#include <string>

#include "update/forms/update_dialog.h"

namespace plexor::update {

// The Ethernet update dialog: the device's address, confirmed by a ping, then
// the options and the start of the Ethernet updater.
class TFBootTCP final : public UpdateDialog {
  public:
    explicit TFBootTCP(const gui::FormContext& context);
    void Set_Lang() override;

    // True after a ping that found the device since the dialog was shown.
    bool Esegui_Ping() const { return Esegui_Ping_; }

  protected:
    void FormShow() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Not while a check runs: the check would go on for a closed dialog.
    void reject() override;

  private:
    void LbButton1Click();  // Ping
    void LbButton2Click();  // Next
    void LbButton4Click();  // Update
    // The four address fields joined with ".", as typed.
    std::string address() const;
    void set_checking(bool checking);
    void set_ip_address_label();

    bool Esegui_Ping_ = false;
    bool checking_ = false;
    QLabel* L_IP_Address_;
    std::array<QLineEdit*, 4> E_IP_{};
    std::array<QLabel*, 3> dots_{};
    QLabel* L_Ping_;
    QPushButton* Btn_Ping_;
    QLabel* LPing_;
};

}  // namespace plexor::update
