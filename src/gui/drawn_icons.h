#pragma once

#include <QIcon>
#include <QPixmap>

namespace plexor::gui {

// The pictures of the image buttons and the About box, drawn rather than
// loaded so that the program needs no picture files.
QIcon information_icon();
QIcon options_icon();
QIcon close_icon();
// A circling arrow: look again (the serial port list).
QIcon refresh_icon();
// Two linked nodes: the two networks the device joins.
QPixmap logo_picture(int size);

}  // namespace plexor::gui
