#pragma once

#include "app/banded_dialog.h"

namespace plexor::editors {

// The transmit PDO access table; until it is built, a form with its bands only.
class TFPDOTransmit final : public app::PlaceholderDialog {
  public:
    TFPDOTransmit(const workspace::Workspace& ws, QWidget* parent)
        : PlaceholderDialog(ws, {11, 0, 1, 2, 3, "Btn_OK"}, QSize(700, 337), parent) {}
};

}  // namespace plexor::editors
