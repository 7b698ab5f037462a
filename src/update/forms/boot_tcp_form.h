#pragma once

#include "gui/banded_dialog.h"

namespace plexor::update {

// The Ethernet update dialog; until it is built, a form with its bands only.
class TFBootTCP final : public gui::PlaceholderDialog {
  public:
    explicit TFBootTCP(const gui::FormContext& context);
};

}  // namespace plexor::update
