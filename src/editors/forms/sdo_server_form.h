#pragma once

#include "gui/banded_dialog.h"

namespace plexor::editors {

// The SDO server table; until it is built, a form with its bands only.
class TFSDOServer final : public gui::PlaceholderDialog {
  public:
    explicit TFSDOServer(const gui::FormContext& context);
};

}  // namespace plexor::editors
