/*
 * Paints the recent samples of several registers as coloured step lines in one widget with shared
 * axes. set_series replaces the whole data set together with the current time and the span, then
 * asks for a repaint. paintEvent works out everything else from those three on each paint: first
 * the value range over all series, then the axis texts, then one path and one legend line per
 * series.
 */
#include "check_view/live_plot.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace plexor::check_view {

namespace {

const QColor kColours[] = {QColor(0x1f, 0x77, 0xb4), QColor(0xd6, 0x27, 0x28),
                           QColor(0x2c, 0xa0, 0x2c), QColor(0xff, 0x7f, 0x0e),
                           QColor(0x94, 0x67, 0xbd), QColor(0x8c, 0x56, 0x4b)};

}  // namespace

LivePlot::LivePlot(QWidget* parent) : QWidget(parent) {
    setObjectName(QString::fromUtf8("PB_Plot"));
    setMinimumSize(200, 120);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
}

void LivePlot::set_series(std::vector<Series> series, live::LiveTime now, live::LiveTime span) {
    series_ = std::move(series);
    now_ = now;
    span_ = span;
    update();
}

void LivePlot::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QFontMetrics metrics = fontMetrics();
    // Both bounds start at the wrong end, so low > high afterwards means that no series had a
    // sample.
    int low = 65535;
    int high = 0;
    for (const Series& one : series_) {
        for (const live::Sample& sample : one.samples) {
            low = std::min<int>(low, sample.value);
            high = std::max<int>(high, sample.value);
        }
    }
    if (low > high) {
        low = 0;
        high = 1;
    } else if (low == high) {
        // A flat line still needs a range, since y_of divides by high - low. A constant 7 gives
        // the axis 6 to 8; a constant 0 gives 0 to 1, as the axis does not go below zero.
        low = std::max(0, low - 1);
        high = high + 1;
    }
    const int left = metrics.horizontalAdvance(QStringLiteral("65535")) + 8;
    const QRect area(left, 6, width() - left - 8, height() - 12 - metrics.height());
    painter.setPen(QColor(0xc0, 0xc0, 0xc0));
    painter.drawRect(area);
    painter.setPen(Qt::black);
    painter.drawText(QRect(0, area.top() - 2, left - 4, metrics.height()),
                     Qt::AlignRight | Qt::AlignTop, QString::number(high));
    painter.drawText(QRect(0, area.bottom() - metrics.height() + 2, left - 4, metrics.height()),
                     Qt::AlignRight | Qt::AlignBottom, QString::number(low));
    const auto seconds = static_cast<int>(span_.count() / 1000);
    painter.drawText(QRect(area.left(), area.bottom() + 2, area.width(), metrics.height()),
                     Qt::AlignLeft, QStringLiteral("-%1 s").arg(seconds));
    painter.drawText(QRect(area.left(), area.bottom() + 2, area.width(), metrics.height()),
                     Qt::AlignRight, QStringLiteral("0 s"));

    const auto x_of = [&](live::LiveTime at) {
        // The share of the way from the left edge: with a span of 120000, a sample 30000 old sits
        // at 1 - 0.25 = 0.75. The clamp below puts samples older than the span on the left edge.
        const double share =
            1.0 - static_cast<double>((now_ - at).count()) / static_cast<double>(span_.count());
        return area.left() + std::clamp(share, 0.0, 1.0) * area.width();
    };
    const auto y_of = [&](int value) {
        return area.bottom() - (value - low) * static_cast<double>(area.height()) / (high - low);
    };
    int legend = area.top() + 2;
    for (std::size_t i = 0; i < series_.size(); ++i) {
        const Series& one = series_[i];
        // Colours repeat after the end of the table, so the seventh series has the first one's
        // colour.
        const QColor colour = kColours[i % std::size(kColours)];
        if (!one.samples.empty()) {
            QPainterPath path;
            path.moveTo(x_of(one.samples.front().at), y_of(one.samples.front().value));
            for (std::size_t s = 1; s < one.samples.size(); ++s) {
                // A value holds until the next sample, so the line runs level to the new time
                // first and only then jumps to the new value.
                path.lineTo(x_of(one.samples[s].at), y_of(one.samples[s - 1].value));
                path.lineTo(x_of(one.samples[s].at), y_of(one.samples[s].value));
            }
            // The last value is taken to hold until now, which also gives a lone sample a visible
            // line.
            path.lineTo(x_of(now_), y_of(one.samples.back().value));
            painter.setPen(QPen(colour, 2));
            painter.drawPath(path);
        }
        painter.setPen(colour);
        painter.drawText(area.left() + 6, legend + metrics.ascent(), one.name);
        legend += metrics.height();
    }
}

}  // namespace plexor::check_view
