#pragma once

#include "app/banded_dialog.h"

namespace plexor::update {

// The Ethernet update dialog; until it is built, a form with its bands only.
class TFBootTCP final : public app::PlaceholderDialog {
  public:
    TFBootTCP(const workspace::Workspace& ws, QWidget* parent)
        : PlaceholderDialog(ws, {14, 0, 0, 5, 4, "Btn_Next"}, QSize(350, 233), parent) {}
};

}  // namespace plexor::update
