#pragma once

#include "app/banded_dialog.h"

namespace plexor::editors {

// The receive PDO frame-to-register definition; until it is built, a form with its bands only.
class TFRPDODefine final : public app::PlaceholderDialog {
  public:
    TFRPDODefine(const workspace::Workspace& ws, QWidget* parent)
        : PlaceholderDialog(ws, {10, 0, 1, 17, 18, "Btn_OK"}, QSize(629, 496), parent) {}
};

}  // namespace plexor::editors
