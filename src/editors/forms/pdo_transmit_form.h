#pragma once

#include "gui/banded_dialog.h"

namespace plexor::editors {

// The transmit PDO access table; until it is built, a form with its bands only.
class TFPDOTransmit final : public gui::PlaceholderDialog {
  public:
    explicit TFPDOTransmit(const gui::FormContext& context);
};

}  // namespace plexor::editors
