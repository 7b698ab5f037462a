#pragma once

#include "gui/banded_dialog.h"

namespace plexor::editors {

// The node guarding table; until it is built, a form with its bands only.
class TFNodeGuard final : public gui::PlaceholderDialog {
  public:
    explicit TFNodeGuard(const gui::FormContext& context);
};

}  // namespace plexor::editors
