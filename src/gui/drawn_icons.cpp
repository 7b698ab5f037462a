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
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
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
            tooth.addRoundedRect(QRectF(-5, -27, 10, 14), 2, 2);
            QTransform turn;
            turn.translate(32, 32);
            turn.rotateRadians(angle);
            gear.addPath(turn.map(tooth));
        }
        gear.addEllipse(QPointF(32, 32), 19, 19);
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
    return draw_pixmap(size, [](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xee, 0xf2, 0xf6));
        p.drawRoundedRect(QRectF(2, 2, 60, 60), 10, 10);
        p.setPen(QPen(kInk, 4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(20, 42), QPointF(44, 22));
        p.setPen(Qt::NoPen);
        p.setBrush(kAccent);
        p.drawEllipse(QPointF(20, 42), 10, 10);
        p.setBrush(kInk);
        p.drawEllipse(QPointF(44, 22), 10, 10);
    });
}

}  // namespace plexor::gui
