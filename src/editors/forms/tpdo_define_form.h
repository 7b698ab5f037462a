#pragma once

#include "gui/banded_dialog.h"

namespace plexor::editors {

// The transmit PDO frame-to-register definition; until it is built, a form with its bands only.
class TFTPDODefine final : public gui::PlaceholderDialog {
  public:
    explicit TFTPDODefine(const gui::FormContext& context);
};

}  // namespace plexor::editors
