#pragma once

#include "gui/banded_dialog.h"

namespace plexor::editors {

// The emergency access table; until it is built, a form with its bands only.
class TFEMCYAccess final : public gui::PlaceholderDialog {
  public:
    explicit TFEMCYAccess(const gui::FormContext& context);
};

}  // namespace plexor::editors
