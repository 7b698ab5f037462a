/*
 * Centres a window on the primary screen by moving its whole frame, title bar included, within the
 * area that task bars and docks leave free.
 */
#include "gui/screen_place.h"

#include <QGuiApplication>
#include <QScreen>

namespace plexor::gui {

void center_on_screen(QWidget& window) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // The frame and not the client area is centred, because move() also places the frame's corner.
    // Before the window system has given the window its frame, this is the bare client rectangle.
    QRect frame = window.frameGeometry();
    // Only the copy moves here; its size stays. A free area of 1920 by 1040 at (0, 0) has its
    // centre at (959, 519), so a frame of 800 by 600 gets its corner at (560, 220).
    frame.moveCenter(screen->availableGeometry().center());
    window.move(frame.topLeft());
}

}  // namespace plexor::gui
