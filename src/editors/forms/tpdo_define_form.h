#pragma once

#include "app/banded_dialog.h"

namespace plexor::editors {

// The transmit PDO frame-to-register definition; until it is built, a form with its bands only.
class TFTPDODefine final : public app::PlaceholderDialog {
  public:
    TFTPDODefine(const workspace::Workspace& ws, QWidget* parent)
        : PlaceholderDialog(ws, {12, 0, 1, 20, 21, "Btn_OK"}, QSize(629, 496), parent) {}
};

}  // namespace plexor::editors
