#pragma once

#include "gui/banded_dialog.h"

namespace plexor::editors {

// The emergency frame-to-register definition; until it is built, a form with its bands only.
class TFEMCYDefine final : public gui::PlaceholderDialog {
  public:
    explicit TFEMCYDefine(const gui::FormContext& context);
};

}  // namespace plexor::editors
