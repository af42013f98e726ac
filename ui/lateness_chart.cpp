/*
 * Draws the chart in paintEvent from the ring and figures that Show stores; Show only saves them
 * and asks for a repaint. Each paint scans the ring twice. The first pass finds the time span and
 * the lowest lateness. The second puts each timed command in a pixel column and keeps that
 * column's highest and lowest lateness. Grid lines, bars and the median, 99th-percentile and worst
 * levels all share one y mapping, running from a step multiple below the lowest value to one above
 * the worst.
 */
#include "ui/lateness_chart.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace ui {

namespace {

// 1, 2 or 5 times a power of ten, at least `value`.
double NiceStep(double value) {
    // power is the largest power of ten not above value. For example, 0.9 gives power 0.1 and step
    // 1.0, and 0.37 gives 0.5. The caller's value is always positive, because highest is at least
    // 0.001 and lowest at most 0.
    const double power = std::pow(10.0, std::floor(std::log10(value)));
    for (const double factor : {1.0, 2.0, 5.0, 10.0}) {
        if (factor * power >= value) {
            return factor * power;
        }
    }
    return 10.0 * power;
}

QString Figure(double value) {
    // Used only to size the label column.
    return QString::number(value, 'f', 3);
}

// Lines across the plot, with their labels at the right.
struct Level {
    double ms;
    QColor colour;
    QString name;
};

} // namespace

LatenessChart::LatenessChart(QWidget* parent) : QWidget(parent) {
    // Safe to mark opaque because paintEvent fills the whole rect before drawing anything else.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void LatenessChart::Show(const sequencer::TimingRing* ring,
                         const sequencer::LatenessFigures& figures) {
    ring_ = ring;
    figures_ = figures;
    update();
}

void LatenessChart::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().base());
    painter.setPen(palette().text().color());
    if (!ring_ || figures_.timed == 0) {
        painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("Nothing recorded"));
        return;
    }

    // The span of time the timed commands went out in, and the lateness range.
    double first = std::numeric_limits<double>::infinity();
    // lowest starts at 0, so the zero line stays inside the scale even when every command was
    // late.
    double last = -first;
    double lowest = 0.0;
    for (std::size_t i = 0; i < ring_->size(); ++i) {
        const sequencer::TimedCommand& timed = (*ring_)[i];
        if (const std::optional<double> late = timed.lateMs()) {
            first = std::min(first, timed.sentMs);
            last = std::max(last, timed.sentMs);
            lowest = std::min(lowest, *late);
        }
    }
    // The 0.001 floor keeps top above bottom when nothing was late, so y never divides by zero.
    // For example, worst 3.2 and lowest -0.4 give step NiceStep(0.9) = 1, top 4 and bottom -1.
    const double highest = std::max(figures_.worstMs, 0.001);
    const double step = NiceStep((highest - lowest) / 4.0);
    const double top = std::ceil(highest / step) * step;
    const double bottom = std::floor(lowest / step) * step;

    const QFontMetrics metrics = painter.fontMetrics();
    const int labelWidth = metrics.horizontalAdvance(Figure(-top) + QStringLiteral(" ms")) + 8;
    const QRect plot = rect().adjusted(labelWidth, metrics.height() / 2 + 2,
                                       -metrics.horizontalAdvance(QStringLiteral("99th %")) - 12,
                                       -metrics.height() - 6);
    // A widget too small for a plot keeps only the background already filled.
    if (plot.width() < 2 || plot.height() < 2) {
        return;
    }
    const auto y = [&](double ms) {
        // Maps bottom to plot.bottom() and top to height-1 pixels above it, that is plot.top().
        return plot.bottom() - (ms - bottom) / (top - bottom) * (plot.height() - 1);
    };

    // Grid and axis labels.
    const QColor gridColour = palette().mid().color();
    // The half-step slack keeps the top line when repeated addition lands just past top.
    for (double ms = bottom; ms <= top + step / 2; ms += step) {
        const int at = static_cast<int>(std::lround(y(ms)));
        painter.setPen(gridColour);
        painter.drawLine(plot.left(), at, plot.right(), at);
        painter.setPen(palette().text().color());
        painter.drawText(QRect(0, at - metrics.height() / 2, labelWidth - 6, metrics.height()),
                         Qt::AlignRight | Qt::AlignVCenter,
                         QString::number(ms, 'g', 6) + QStringLiteral(" ms"));
    }
    painter.drawText(QRect(plot.left(), plot.bottom() + 4, plot.width(), metrics.height()),
                     Qt::AlignLeft, QStringLiteral("%1 s").arg(first / 1000.0, 0, 'f', 1));
    painter.drawText(QRect(plot.left(), plot.bottom() + 4, plot.width(), metrics.height()),
                     Qt::AlignRight, QStringLiteral("%1 s").arg(last / 1000.0, 0, 'f', 1));

    // One column per pixel: the latest and earliest commands that fall in it.
    const int columns = plot.width();
    // These sentinels make high < low mark a column that got no command.
    std::vector<double> high(static_cast<std::size_t>(columns), -1e300);
    std::vector<double> low(static_cast<std::size_t>(columns), 1e300);
    // The floor avoids dividing by zero when every command went out at the same time; they then
    // all fall in column 0.
    const double span = std::max(last - first, 1e-9);
    for (std::size_t i = 0; i < ring_->size(); ++i) {
        const sequencer::TimedCommand& timed = (*ring_)[i];
        if (const std::optional<double> late = timed.lateMs()) {
            const auto column = static_cast<std::size_t>(
                std::clamp((timed.sentMs - first) / span * (columns - 1), 0.0, columns - 1.0));
            high[column] = std::max(high[column], *late);
            low[column] = std::min(low[column], *late);
        }
    }
    painter.setPen(QPen(QColor(0x30, 0x60, 0xc0), 1));
    const double zero = y(0.0);
    for (int column = 0; column < columns; ++column) {
        const auto c = static_cast<std::size_t>(column);
        if (high[c] < low[c]) {
            continue;
        }
        const int x = plot.left() + column;
        // Each bar runs from the zero line out to the column's extremes, so a column of only late
        // commands still touches zero.
        painter.drawLine(QPointF(x, std::min(zero, y(high[c]))),
                         QPointF(x, std::max(zero, y(low[c]))));
    }

    const Level levels[] = {
        {figures_.medianMs, QColor(0x20, 0x90, 0x30), QStringLiteral("median")},
        {figures_.p99Ms, QColor(0xd0, 0x80, 0x00), QStringLiteral("99th %")},
        {figures_.worstMs, QColor(0xc0, 0x20, 0x20), QStringLiteral("worst")},
    };
    // The levels rise in this order; close ones keep their labels a line apart.
    double labelAt = std::numeric_limits<double>::infinity();
    for (const Level& level : levels) {
        painter.setPen(QPen(level.colour, 1, Qt::DashLine));
        const double at = y(level.ms);
        painter.drawLine(QPointF(plot.left(), at), QPointF(plot.right(), at));
        // y grows downward, so each label sits at its line or one text height above the previous
        // label, whichever is higher.
        labelAt = std::min(at, labelAt - metrics.height());
        painter.drawText(QPointF(plot.right() + 4, labelAt + metrics.ascent() / 2.0), level.name);
    }
    painter.setPen(palette().text().color());
    // Shrunk by one because a 1-pixel rectangle outline extends one pixel past the given size.
    painter.drawRect(plot.adjusted(0, 0, -1, -1));
}

} // namespace ui
