#pragma once

#include <QLabel>
#include <QListWidget>
#include <optional>
#include <string>

#include "gui/banded_dialog.h"

namespace plexor::app {

// Lists the configurations of PROJECTS and lets the user choose one; OK
// makes the chosen one active (none when the list was empty). The list is
// rebuilt on every showing, with the active configuration (or the first
// entry) preselected.
class TFOpenConf final : public gui::BandedDialog {
  public:
    explicit TFOpenConf(const gui::FormContext& context);
    void Set_Lang() override;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void fill_list();
    void Btn_OKClick();

    workspace::Workspace& workspace_;
    QLabel* Label1_;
    QListWidget* ListBox1_;
    // The chosen name; nothing when the list was empty.
    std::optional<std::string> Name_Conf_;
};

}  // namespace plexor::app
