#pragma once

#include <QLabel>
#include <QLineEdit>

#include "app/banded_dialog.h"
#include "common/message.h"

namespace plexor::app {

// Asks for the name of a new configuration and creates it on OK (or Enter
// in the name field); a refused name is reported and the dialog stays open.
class TFNew_Project final : public BandedDialog {
  public:
    TFNew_Project(workspace::Workspace& ws, MessageSink& messages, QWidget* parent);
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
