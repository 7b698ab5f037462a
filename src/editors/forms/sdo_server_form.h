#pragma once

#include "app/banded_dialog.h"

namespace plexor::editors {

// The SDO server table; until it is built, a form with its bands only.
class TFSDOServer final : public app::PlaceholderDialog {
  public:
    TFSDOServer(const workspace::Workspace& ws, QWidget* parent)
        : PlaceholderDialog(ws, {6, 0, 1, 2, 3, "Btn_OK"}, QSize(800, 337), parent) {}
};

}  // namespace plexor::editors
