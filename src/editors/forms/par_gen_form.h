#pragma once

#include "app/banded_dialog.h"

namespace plexor::editors {

// The communication parameters; until it is built, a form with its bands only.
class TFParGen final : public app::PlaceholderDialog {
  public:
    TFParGen(const workspace::Workspace& ws, QWidget* parent)
        : PlaceholderDialog(ws, {4, 0, 1, 2, 3, "Btn_OK"}, QSize(312, 440), parent) {}
};

}  // namespace plexor::editors
