/*
 * Paints the program's icons and logo in code with QPainter. Each public function hands a lambda
 * to draw_pixmap, which prepares a transparent pixmap and runs the lambda on a grid of 64 by 64
 * units, so the shapes have fixed coordinates whatever the pixel size. The icon functions paint at
 * kSize and wrap the result in a QIcon, while logo_picture takes its size from the caller. Nothing
 * is cached: a call paints anew.
 */
#include "gui/drawn_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <numbers>

namespace plexor::gui {

namespace {

constexpr int kSize = 64;
const QColor kInk(0x4a, 0x5a, 0x6e);
const QColor kAccent(0x2f, 0x7d, 0xc1);

template <typename Draw>
QPixmap draw_pixmap(int size, Draw draw) {
    QPixmap pixmap(size, size);
    // A new QPixmap has undefined contents, so it is cleared before painting.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // Maps the 64-unit grid to the pixmap: at size 128 the factor is 2, and a pen 7 units wide
    // covers 14 pixels.
    painter.scale(size / 64.0, size / 64.0);
    draw(painter);
    return pixmap;
}

}  // namespace

QIcon information_icon() {
    return QIcon(draw_pixmap(kSize, [](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(kAccent);
        p.drawEllipse(QRectF(6, 6, 52, 52));
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(28, 15, 8, 8));
        p.drawRoundedRect(QRectF(28, 27, 8, 22), 2, 2);
    }));
}

QIcon options_icon() {
    return QIcon(draw_pixmap(kSize, [](QPainter& p) {
        QPainterPath gear;
        constexpr int kTeeth = 8;
        for (int i = 0; i < kTeeth; ++i) {
            const double angle = i * 2 * std::numbers::pi / kTeeth;
            QPainterPath tooth;
            // Upright tooth around the origin, reaching from 13 to 27 units out. The disc's radius
            // is 19, so 6 units sink into it and 8 stand out.
            tooth.addRoundedRect(QRectF(-5, -27, 10, 14), 2, 2);
            QTransform turn;
            // The transform added last acts first: the tooth turns about the origin, then moves to
            // the centre. The other order would swing it round the icon's corner.
            turn.translate(32, 32);
            turn.rotateRadians(angle);
            gear.addPath(turn.map(tooth));
        }
        gear.addEllipse(QPointF(32, 32), 19, 19);
        // Winding fill keeps the overlaps of teeth and disc solid, where the default odd-even rule
        // would leave gaps.
        gear.setFillRule(Qt::WindingFill);
        QPainterPath hole;
        hole.addEllipse(QPointF(32, 32), 7, 7);
        p.setPen(Qt::NoPen);
        p.setBrush(kInk);
        p.drawPath(gear.simplified().subtracted(hole));
    }));
}

QIcon close_icon() {
    return QIcon(draw_pixmap(kSize, [](QPainter& p) {
        QPen pen(QColor(0xc0, 0x39, 0x2b), 7, Qt::SolidLine, Qt::RoundCap);
        p.setPen(pen);
        // Qt counts arcs in sixteenths of a degree, anticlockwise from three o'clock. From 120
        // over 300 degrees ends at 60, leaving a gap at the top for the line.
        p.drawArc(QRectF(12, 14, 40, 40), 120 * 16, 300 * 16);
        p.drawLine(QPointF(32, 8), QPointF(32, 32));
    }));
}

QIcon refresh_icon() {
    return QIcon(draw_pixmap(kSize, [](QPainter& p) {
        p.setPen(QPen(kAccent, 7, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(13, 13, 38, 38), 60 * 16, 280 * 16);
        // The arrow head at the arc's open end, pointing along it.
        QPainterPath head;
        head.moveTo(44, 4);
        head.lineTo(54, 22);
        head.lineTo(34, 22);
        head.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(kAccent);
        p.drawPath(head);
    }));
}

QPixmap logo_picture(int size) {
    // The same drawing as the installed icon (packaging/plexor.svg).
    return draw_pixmap(size, [](QPainter& p) {
        QLinearGradient tile(0, 4, 0, 60);
        tile.setColorAt(0, QColor(0xf8, 0xfa, 0xfc));
        tile.setColorAt(1, QColor(0xd9, 0xe2, 0xec));
        p.setPen(QPen(QColor(0x9f, 0xb0, 0xc2), 1.5));
        p.setBrush(tile);
        p.drawRoundedRect(QRectF(4, 4, 56, 56), 11, 11);
        p.setPen(QPen(kInk, 4.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(19, 45), QPointF(45, 19));
        p.setPen(Qt::NoPen);
        p.setBrush(kAccent);
        p.drawEllipse(QPointF(19, 45), 9.5, 9.5);
        p.setBrush(kInk);
        p.drawEllipse(QPointF(45, 19), 9.5, 9.5);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(19, 45), 3.5, 3.5);
        p.drawEllipse(QPointF(45, 19), 3.5, 3.5);
        // The square becomes a diamond at the link's midpoint. The painter stays moved and turned,
        // so this has to be drawn last.
        p.translate(32, 32);
        p.rotate(45);
        p.setPen(QPen(Qt::white, 1.5));
        p.setBrush(QColor(0xe8, 0x96, 0x2e));
        p.drawRoundedRect(QRectF(-4.5, -4.5, 9, 9), 2, 2);
    });
}

}  // namespace plexor::gui
