#pragma once

#include <QLabel>
#include <QLineEdit>

#include "common/message.h"
#include "gui/banded_dialog.h"

namespace plexor::app {

// Asks for the name of a new configuration and creates it on OK (or Enter
// in the name field, which presses OK); a refused name is reported and the
// dialog stays open.
class TFNew_Project final : public gui::BandedDialog {
  public:
    explicit TFNew_Project(const gui::FormContext& context);
    void Set_Lang() override;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void Btn_OKClick();

    workspace::Workspace& workspace_;
    MessageSink& messages_;
    QLabel* Label1_;
    QLineEdit* E_New_Proj_;
};

}  // namespace plexor::app
