/*
 * Paints a 16-lane relay timeline into a rectangle: labels on the left, a seconds axis below, and
 * bars in the plot wherever relays are on. A TimelineFrame maps ticks to plot columns through
 * firstTick and ticksPerPixel, which TickAtX and XAtTick convert both ways. PaintTimeline draws
 * bars step by step when the visible steps average at least two pixels and column by column
 * otherwise, then lays the current-step band and the playhead on top. Those two overlays can also
 * be painted alone over an earlier picture; they recompute PlotArea from the area, so they need
 * the same area the picture was painted with.
 */
#include "picture/timeline_painter.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <iterator>

namespace picture {

namespace {

constexpr double kSecondsPerTick = 0.05;
constexpr int kRelays = 16;
constexpr int kBarInset = 2;
constexpr int kLabelGap = 8;
constexpr double kMinAxisSpacing = 80.0; // pixels between axis labels

const QColor kBackground(255, 255, 255);
const QColor kStripe(242, 244, 247);
const QColor kGrid(215, 219, 224);
const QColor kText(40, 40, 40);
const QColor kOn(38, 110, 180);      // on all through the column
const QColor kPartly(150, 186, 225); // on in part of the column
const QColor kOdd(200, 70, 20);
const QColor kCurrent(255, 196, 0, 80);
const QColor kCurrentEdge(220, 160, 0);
const QColor kPlayhead(220, 30, 30);

// Ticks left of the show's start clamp to 0, so the unsigned cast never sees a negative value.
std::uint64_t TickFloor(double tick) {
    return tick <= 0.0 ? 0 : static_cast<std::uint64_t>(std::floor(tick));
}

// Bars step by step: exact edges when steps are wider than a pixel or two.
void PaintSteps(QPainter& painter, const QRect& plot, const sequence::ShowSummary& summary,
                const TimelineFrame& frame, std::size_t first, std::size_t last) {
    // Odd steps' rectangles are gathered into one path and hatched in a single fill after all
    // bars, so the hatching lies over them.
    QPainterPath hatched;
    for (std::size_t step = first; step <= last; ++step) {
        const double start = static_cast<double>(summary.StepStart(step));
        const double end = start + static_cast<double>(summary.ticks(step));
        // Edges are clamped to a pixel beyond each plot side, so a step reaching far off-screen
        // gives no huge rectangle; the clip set by PaintTimeline trims the rest.
        const double x0 = std::max(XAtTick(frame, start), -1.0) + plot.left();
        const double x1 = std::min(XAtTick(frame, end), plot.width() + 1.0) + plot.left();
        const std::uint16_t relays = summary.relays(step);
        for (int relay = 1; relay <= kRelays; ++relay) {
            // Bit relay-1 of the step's mask is that relay's state: bit 0 is relay 1, the top
            // lane.
            if ((relays >> (relay - 1)) & 1) {
                const QRect lane = LaneRect(plot, relay);
                painter.fillRect(
                    QRectF(x0, lane.top() + kBarInset, x1 - x0, lane.height() - 2 * kBarInset),
                    kOn);
            }
        }
        if (summary.odd(step)) {
            hatched.addRect(QRectF(x0, plot.top(), x1 - x0, plot.height()));
        }
    }
    painter.fillPath(hatched, QBrush(kOdd, Qt::BDiagPattern));
}

// One column per pixel from the summary; runs of equal columns become one rectangle.
void PaintColumns(QPainter& painter, const QRect& plot, const sequence::ShowSummary& summary,
                  const TimelineFrame& frame) {
    // For each lane, the shade of the run being scanned and the column where it began; a rectangle
    // is drawn only when the shade changes or the scan ends.
    enum Shade : std::uint8_t { None, Partly, On };
    std::array<Shade, kRelays> shade{};
    std::array<int, kRelays> runStart{};
    bool odd = false;
    int oddStart = 0;
    // Draws lane i's run from its start up to column x, not including x; runs that are off or
    // empty draw nothing.
    const auto flushLane = [&](int i, int x) {
        if (shade[i] != None && x > runStart[i]) {
            const QRect lane = LaneRect(plot, i + 1);
            painter.fillRect(QRect(plot.left() + runStart[i], lane.top() + kBarInset,
                                   x - runStart[i], lane.height() - 2 * kBarInset),
                             shade[i] == On ? kOn : kPartly);
        }
    };
    const QBrush hatch(kOdd, Qt::BDiagPattern);
    const auto flushOdd = [&](int x) {
        if (odd && x > oddStart) {
            painter.fillRect(QRect(plot.left() + oddStart, plot.top(), x - oddStart, plot.height()),
                             hatch);
        }
    };
    const std::uint64_t total = summary.totalTicks();
    int x = 0;
    for (; x < plot.width(); ++x) {
        // Column x covers ticks from..to, at least one tick, so a zoomed-in column still gets a
        // state. E.g. with firstTick 0 and 2.5 ticks a pixel, column 1 covers ticks 2 up to 5.
        const std::uint64_t from = TickFloor(TickAtX(frame, x));
        // Columns past the show's end stop the scan and stay empty.
        if (from >= total) {
            break;
        }
        const std::uint64_t to = std::max(from + 1, TickFloor(TickAtX(frame, x + 1)));
        const sequence::ShowSummary::Span span = summary.Reduce(from, std::min(to, total));
        for (int i = 0; i < kRelays; ++i) {
            // Relays on through the whole column get the dark shade; relays on for only part of it
            // get the light one.
            const Shade now = (span.allOn >> i) & 1 ? On : (span.anyOn >> i) & 1 ? Partly : None;
            if (now != shade[i]) {
                flushLane(i, x);
                shade[i] = now;
                runStart[i] = x;
            }
        }
        if (span.anyOdd != odd) {
            flushOdd(x);
            odd = span.anyOdd;
            oddStart = x;
        }
    }
    // Closes the runs still open at the last column scanned, where the show or the plot ends.
    for (int i = 0; i < kRelays; ++i) {
        flushLane(i, x);
    }
    flushOdd(x);
}

void PaintAxis(QPainter& painter, const QRect& area, const QRect& plot,
               const TimelineFrame& frame) {
    const double secondsPerPixel = frame.ticksPerPixel * kSecondsPerTick;
    static constexpr double kSpacings[] = {0.05, 0.1,  0.2,  0.5,  1,     2,     5,
                                           10,   15,   30,   60,   120,   300,   600,
                                           900,  1800, 3600, 7200, 14400, 43200, 86400};
    // The first spacing in the table that puts at least 80 pixels between labels is taken; past
    // the last one it doubles until it does. E.g. at 1 tick a pixel (0.05 s a pixel), 5 s is the
    // first, giving labels 100 pixels apart.
    double spacing = kSpacings[std::size(kSpacings) - 1];
    for (const double s : kSpacings) {
        if (s / secondsPerPixel >= kMinAxisSpacing) {
            spacing = s;
            break;
        }
    }
    while (spacing / secondsPerPixel < kMinAxisSpacing) {
        spacing *= 2;
    }
    // Labels fall on multiples of the spacing, from the first at or after the plot's left edge;
    // the 1e-9 keeps a label landing exactly on the right edge despite rounding.
    const double firstSecond = frame.firstTick * kSecondsPerTick;
    const double lastSecond = TickAtX(frame, plot.width()) * kSecondsPerTick;
    painter.setPen(QPen(kText, 1));
    painter.drawLine(plot.left(), plot.bottom() + 1, plot.right(), plot.bottom() + 1);
    const QFontMetrics metrics(painter.font());
    for (double s = std::ceil(firstSecond / spacing) * spacing; s <= lastSecond + 1e-9;
         s += spacing) {
        const int x =
            plot.left() + static_cast<int>(std::lround(XAtTick(frame, s / kSecondsPerTick)));
        painter.setPen(QPen(kGrid, 1));
        painter.drawLine(x, plot.top(), x, plot.bottom());
        painter.setPen(QPen(kText, 1));
        painter.drawLine(x, plot.bottom() + 1, x, plot.bottom() + 5);
        const QString text = SecondsText(s, spacing);
        const int width = metrics.horizontalAdvance(text);
        // Keeps each label inside the picture: not left of the plot, not past the area's right
        // edge.
        const int left = std::clamp(x - width / 2, plot.left(), area.right() - width);
        painter.drawText(
            QRect(left, plot.bottom() + 6, width + 2, area.bottom() - plot.bottom() - 6),
            Qt::AlignLeft | Qt::AlignTop, text);
    }
}

} // namespace

QRect PlotArea(const QRect& area) {
    // The plot is never narrower than 1 pixel or lower than 16, one per lane, so a tiny area
    // yields a plot larger than the area rather than none.
    return QRect(area.left() + kLabelWidth, area.top() + 4,
                 std::max(1, area.width() - kLabelWidth - 8),
                 std::max(kRelays, area.height() - kAxisHeight - 4));
}

QRect LaneRect(const QRect& plot, int relay) {
    // Edges are computed from the relay index, not summed, so the 16 lanes tile the plot exactly
    // and differ by at most a pixel. E.g. a plot 100 high gives lanes 6, 6, 6 and then 7 high (18
    // to 25).
    const int top = plot.top() + plot.height() * (relay - 1) / kRelays;
    const int bottom = plot.top() + plot.height() * relay / kRelays;
    return QRect(plot.left(), top, plot.width(), bottom - top);
}

double TickAtX(const TimelineFrame& frame, double x) {
    return frame.firstTick + x * frame.ticksPerPixel;
}

double XAtTick(const TimelineFrame& frame, double tick) {
    return (tick - frame.firstTick) / frame.ticksPerPixel;
}

double FitTicksPerPixel(const sequence::ShowSummary& summary, int width) {
    // An empty show counts as one tick and a width below 1 as one pixel, so the zoom is never zero
    // and there is no division by zero.
    const double ticks = std::max<double>(1.0, static_cast<double>(summary.totalTicks()));
    return ticks / std::max(1, width);
}

QString SecondsText(double seconds, double spacing) {
    // Minutes appear once the spacing is a minute or more or the time reaches 600 s: 125 s gives
    // "2:05", 3725 s gives "1:02:05", minutes padded to two digits only under hours.
    if (spacing >= 60.0 || seconds >= 600.0) {
        const auto whole = static_cast<long long>(std::llround(seconds));
        const long long hours = whole / 3600;
        const long long minutes = whole / 60 % 60;
        const QString mmss = QStringLiteral("%1:%2")
                                 .arg(minutes, hours > 0 ? 2 : 1, 10, QLatin1Char('0'))
                                 .arg(whole % 60, 2, 10, QLatin1Char('0'));
        return hours > 0 ? QStringLiteral("%1:%2").arg(hours).arg(mmss) : mmss;
    }
    // Below that the decimals follow the spacing: 0.5 gives one, as in "1.5 s"; 0.05 gives two.
    const int decimals = spacing >= 1.0 ? 0 : spacing >= 0.1 ? 1 : 2;
    return QStringLiteral("%1 s").arg(seconds, 0, 'f', decimals);
}

void PaintTimeline(QPainter& painter, const QRect& area, const sequence::ShowSummary& summary,
                   const TimelineFrame& frame) {
    // Saving and restoring keeps the font and clip set below from leaking into the caller's
    // painter.
    painter.save();
    QFont font = painter.font();
    font.setPixelSize(11);
    painter.setFont(font);
    painter.fillRect(area, kBackground);
    const QRect plot = PlotArea(area);

    // Lanes and their labels.
    for (int relay = 1; relay <= kRelays; ++relay) {
        const QRect lane = LaneRect(plot, relay);
        if (relay % 2 == 0) {
            painter.fillRect(lane, kStripe);
        }
        const QString& name = frame.names[static_cast<std::size_t>(relay - 1)];
        const QString label =
            name.isEmpty() ? QString::number(relay) : QStringLiteral("%1  %2").arg(relay).arg(name);
        painter.setPen(kText);
        const QRect labelRect(area.left() + 4, lane.top(), kLabelWidth - 4 - kLabelGap,
                              lane.height());
        painter.drawText(labelRect, Qt::AlignLeft | Qt::AlignVCenter,
                         QFontMetrics(font).elidedText(label, Qt::ElideRight, labelRect.width()));
    }
    PaintAxis(painter, area, plot, frame);

    // Clipping to the plot trims bars that PaintSteps lets reach a pixel past the edges.
    painter.setClipRect(plot);
    if (summary.stepCount() > 0) {
        // The first and last steps in sight; their count decides the method. E.g. in a 600-pixel
        // plot 300 steps are drawn one by one, 301 column by column.
        const std::size_t first = summary.StepAt(TickFloor(frame.firstTick));
        const std::size_t last = summary.StepAt(TickFloor(TickAtX(frame, plot.width())));
        // Steps at least about two pixels wide on average: drawn one by one.
        if ((last - first + 1) * 2 <= static_cast<std::size_t>(plot.width())) {
            PaintSteps(painter, plot, summary, frame, first, last);
        } else {
            PaintColumns(painter, plot, summary, frame);
        }
    }

    if (frame.current) {
        PaintCurrentStep(painter, area, summary, frame, *frame.current);
    }
    if (frame.playhead) {
        PaintPlayhead(painter, area, frame, *frame.playhead);
    }
    painter.restore();
}

QRect CurrentStepBand(const QRect& area, const sequence::ShowSummary& summary,
                      const TimelineFrame& frame, std::size_t step) {
    // A step beyond the show gives an empty band, which the painter skips.
    if (step >= summary.stepCount()) {
        return {};
    }
    const QRect plot = PlotArea(area);
    const auto start = static_cast<double>(summary.StepStart(step));
    const double x0 = XAtTick(frame, start) + plot.left();
    const double x1 =
        XAtTick(frame, start + static_cast<double>(summary.ticks(step))) + plot.left();
    // Never thinner than two pixels, so it shows at any zoom.
    const int left = static_cast<int>(std::floor(std::max(x0, plot.left() - 2.0)));
    const int right =
        static_cast<int>(std::ceil(std::min(std::max(x1, x0 + 2.0), plot.right() + 2.0)));
    // A step wholly outside the plot ends with right at or before left and gives no band.
    if (right <= left) {
        return {};
    }
    return QRect(left, plot.top(), right - left, plot.height());
}

void PaintCurrentStep(QPainter& painter, const QRect& area, const sequence::ShowSummary& summary,
                      const TimelineFrame& frame, std::size_t step) {
    const QRect band = CurrentStepBand(area, summary, frame, step);
    if (band.isEmpty()) {
        return;
    }
    painter.save();
    // The band may reach two pixels past the plot, so it is clipped here too.
    painter.setClipRect(PlotArea(area));
    painter.fillRect(band, kCurrent);
    painter.setPen(QPen(kCurrentEdge, 1));
    // The outline is drawn one pixel in from the right and bottom so the pen stays within the
    // band's own rectangle.
    painter.drawRect(band.adjusted(0, 0, -1, -1));
    painter.restore();
}

void PaintPlayhead(QPainter& painter, const QRect& area, const TimelineFrame& frame, double tick) {
    const QRect plot = PlotArea(area);
    const double x = XAtTick(frame, tick) + plot.left();
    // A playhead more than a pixel outside the plot draws nothing.
    if (x < plot.left() - 1 || x > plot.right() + 1) {
        return;
    }
    painter.save();
    painter.setPen(QPen(kPlayhead, kPlayheadWidth));
    painter.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
    painter.restore();
}

} // namespace picture
