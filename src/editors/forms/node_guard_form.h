#pragma once

#include "app/banded_dialog.h"

namespace plexor::editors {

// The node guarding table; until it is built, a form with its bands only.
class TFNodeGuard final : public app::PlaceholderDialog {
  public:
    TFNodeGuard(const workspace::Workspace& ws, QWidget* parent)
        : PlaceholderDialog(ws, {13, 0, 1, 2, 3, "Btn_OK"}, QSize(700, 337), parent) {}
};

}  // namespace plexor::editors
