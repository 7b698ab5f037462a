#pragma once

#include "gui/banded_dialog.h"

namespace plexor::editors {

// The SDO client table; until it is built, a form with its bands only.
class TFSDOClient final : public gui::PlaceholderDialog {
  public:
    explicit TFSDOClient(const gui::FormContext& context);
};

}  // namespace plexor::editors
