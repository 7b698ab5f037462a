#pragma once

#include "app/banded_dialog.h"

namespace plexor::editors {

// The emergency access table; until it is built, a form with its bands only.
class TFEMCYAccess final : public app::PlaceholderDialog {
  public:
    TFEMCYAccess(const workspace::Workspace& ws, QWidget* parent)
        : PlaceholderDialog(ws, {7, 0, 1, 2, 3, "Btn_OK"}, QSize(700, 337), parent) {}
};

}  // namespace plexor::editors
