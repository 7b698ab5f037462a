#pragma once

#include "app/banded_dialog.h"

namespace plexor::app {

// The software options dialog; until it is built, a form with its bands only.
class TFSoftOptions final : public PlaceholderDialog {
  public:
    TFSoftOptions(const workspace::Workspace& ws, QWidget* parent)
        : PlaceholderDialog(ws, {3, 0, 1, 12, 13, "Btn_OK"}, QSize(509, 373), parent) {}
};

}  // namespace plexor::app
