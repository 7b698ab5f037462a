/*
 * Turns a QLabel into a link by changing its look once in the constructor and routing a left click
 * or a key press to the stored callback. Other input goes on to QLabel.
 */
#include "gui/link_label.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyleOptionFocusRect>
#include <QStylePainter>
#include <utility>

namespace plexor::gui {

LinkLabel::LinkLabel(QWidget* parent, const char* object_name, std::function<void()> on_activate)
    : QLabel(parent), on_activate_(std::move(on_activate)) {
    setObjectName(QString::fromUtf8(object_name));
    setTextFormat(Qt::PlainText);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    QPalette link = palette();
    // Plain label text is painted in the WindowText colour, so that role takes over the link
    // colour.
    link.setColor(QPalette::WindowText, link.color(QPalette::Link));
    setPalette(link);
    QFont underlined = font();
    underlined.setUnderline(true);
    setFont(underlined);
}

void LinkLabel::mouseReleaseEvent(QMouseEvent* event) {
    // The release decides, not the press: dragging off the label before letting go cancels the
    // click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        event->accept();
        // Called without a test, so the callback given to the constructor must not be empty.
        on_activate_();
        return;
    }
    QLabel::mouseReleaseEvent(event);
}

void LinkLabel::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Enter:
        case Qt::Key_Return:
        case Qt::Key_Space:
            event->accept();
            on_activate_();
            return;
        default:
            QLabel::keyPressEvent(event);
    }
}

void LinkLabel::paintEvent(QPaintEvent* event) {
    QLabel::paintEvent(event);
    if (!hasFocus())
        return;
    // Drawn after the label itself so that the frame lies on top of the text or picture.
    QStylePainter painter(this);
    QStyleOptionFocusRect frame;
    frame.initFrom(this);
    painter.drawPrimitive(QStyle::PE_FrameFocusRect, frame);
}

}  // namespace plexor::gui
