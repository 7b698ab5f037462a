#pragma once

#include "gui/banded_dialog.h"

namespace plexor::editors {

// The receive PDO frame-to-register definition; until it is built, a form with its bands only.
class TFRPDODefine final : public gui::PlaceholderDialog {
  public:
    explicit TFRPDODefine(const gui::FormContext& context);
};

}  // namespace plexor::editors
