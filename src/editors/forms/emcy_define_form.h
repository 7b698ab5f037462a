#pragma once

#include "app/banded_dialog.h"

namespace plexor::editors {

// The emergency frame-to-register definition; until it is built, a form with its bands only.
class TFEMCYDefine final : public app::PlaceholderDialog {
  public:
    TFEMCYDefine(const workspace::Workspace& ws, QWidget* parent)
        : PlaceholderDialog(ws, {8, 0, 1, 17, 18, "Btn_OK"}, QSize(629, 496), parent) {}
};

}  // namespace plexor::editors
