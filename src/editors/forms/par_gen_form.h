#pragma once

#include "gui/banded_dialog.h"

namespace plexor::editors {

// The communication parameters; until it is built, a form with its bands only.
class TFParGen final : public gui::PlaceholderDialog {
  public:
    explicit TFParGen(const gui::FormContext& context);
};

}  // namespace plexor::editors
