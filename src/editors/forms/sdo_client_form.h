#pragma once

#include "app/banded_dialog.h"

namespace plexor::editors {

// The SDO client table; until it is built, a form with its bands only.
class TFSDOClient final : public app::PlaceholderDialog {
  public:
    TFSDOClient(const workspace::Workspace& ws, QWidget* parent)
        : PlaceholderDialog(ws, {5, 0, 1, 2, 3, "Btn_OK"}, QSize(800, 337), parent) {}
};

}  // namespace plexor::editors
