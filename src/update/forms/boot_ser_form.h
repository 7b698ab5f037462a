#pragma once

#include "gui/banded_dialog.h"

namespace plexor::update {

// The serial update dialog; until it is built, a form with its bands only.
class TFBootSer final : public gui::PlaceholderDialog {
  public:
    explicit TFBootSer(const gui::FormContext& context);
};

}  // namespace plexor::update
