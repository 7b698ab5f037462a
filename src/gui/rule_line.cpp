#include "gui/rule_line.h"

#include <QPainter>
#include <QPen>
#include <algorithm>
#include <cmath>

namespace plexor::gui {

RuleLine::RuleLine(QWidget* parent, const char* object_name, QColor colour)
    : QWidget(parent), colour_(colour) {
    setObjectName(QString::fromUtf8(object_name));
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void RuleLine::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // A cosmetic pen is as wide in device pixels as asked, whatever the scale:
    // one pixel at 1x, two from 1.5x on, so the rule keeps its weight.
    const qreal ratio = painter.device()->devicePixelRatioF();
    QPen pen(colour_, std::max(1.0, std::round(ratio)));
    pen.setCosmetic(true);
    pen.setCapStyle(Qt::FlatCap);
    painter.setPen(pen);
    const qreal middle = height() / 2.0;
    painter.drawLine(QPointF(0, middle), QPointF(width(), middle));
}

}  // namespace plexor::gui
