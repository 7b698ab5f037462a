#pragma once

#include "gui/banded_dialog.h"

namespace plexor::editors {

// The receive PDO access table; until it is built, a form with its bands only.
class TFPDOReceive final : public gui::PlaceholderDialog {
  public:
    explicit TFPDOReceive(const gui::FormContext& context);
};

}  // namespace plexor::editors
