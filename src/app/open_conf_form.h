#pragma once

#include <QLabel>
#include <QListWidget>
#include <optional>
#include <string>

#include "app/banded_dialog.h"

namespace plexor::app {

// Lists the configurations of PROJECTS and lets the user choose one. The
// list is rebuilt on every showing, with the active configuration (or the
// first entry) preselected.
class TFOpenConf final : public BandedDialog {
  public:
    TFOpenConf(const workspace::Workspace& ws, QWidget* parent);
    void Set_Lang() override;

    // The chosen name; nothing when the list was empty.
    const std::optional<std::string>& Name_Conf() const { return Name_Conf_; }

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void fill_list();

    QLabel* Label1_;
    QListWidget* ListBox1_;
    std::optional<std::string> Name_Conf_;
};

}  // namespace plexor::app
