#pragma once

#include <QWidget>

namespace plexor::gui {

// Moves `window`, frame included, to the middle of the primary screen's free
// area; nothing without a screen.
void center_on_screen(QWidget& window);

}  // namespace plexor::gui
