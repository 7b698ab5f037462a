#pragma once

#include "gui/banded_dialog.h"

namespace plexor::app {

// The software options dialog; until it is built, a form with its bands only.
class TFSoftOptions final : public gui::PlaceholderDialog {
  public:
    explicit TFSoftOptions(const gui::FormContext& context);
};

}  // namespace plexor::app
