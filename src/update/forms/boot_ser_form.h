#pragma once

#include "app/banded_dialog.h"

namespace plexor::update {

// The serial update dialog; until it is built, a form with its bands only.
class TFBootSer final : public app::PlaceholderDialog {
  public:
    TFBootSer(const workspace::Workspace& ws, QWidget* parent)
        : PlaceholderDialog(ws, {15, 0, 1, 14, 13, "Btn_Next"}, QSize(350, 233), parent) {}
};

}  // namespace plexor::update
