#pragma once

#include "sequence/show_summary.h"

#include <QRect>
#include <QString>

#include <array>
#include <cstddef>
#include <optional>

class QPainter;

namespace picture {

// Each relay's label after its number; an empty name shows the number alone.
using LaneNames = std::array<QString, 16>;

// What part of the show a picture shows, and what it marks.
struct TimelineFrame {
    double firstTick = 0.0;             // the show's time at the plot's left edge, in 50 ms ticks
    double ticksPerPixel = 1.0;         // the zoom
    std::optional<std::size_t> current; // the step to highlight
    std::optional<double> playhead;     // the show's time of the playhead, in ticks
    LaneNames names;
};

// Where the parts of a picture go within `area`: the lane labels on the left, the time axis
// below, the lanes (relay 1 at the top) in the plot between.
inline constexpr int kLabelWidth = 120;
inline constexpr int kAxisHeight = 26;
QRect PlotArea(const QRect& area);
// Lane `relay` (1-16) within the plot.
QRect LaneRect(const QRect& plot, int relay);

// The show's time at plot column x (relative to the plot's left edge), and back.
double TickAtX(const TimelineFrame& frame, double x);
double XAtTick(const TimelineFrame& frame, double tick);
// The zoom at which the whole show fills a plot `width` pixels wide.
double FitTicksPerPixel(const sequence::ShowSummary& summary, int width);

// Draws the lanes, their labels, the axis in seconds, a bar wherever a relay is on, odd rows
// hatched, the current step and the playhead. Where many steps share a pixel column it draws
// one column per pixel from the summary's blocks, so the time does not grow with the show.
void PaintTimeline(QPainter& painter, const QRect& area, const sequence::ShowSummary& summary,
                   const TimelineFrame& frame);

// The current step's highlight alone, and where it goes (empty when out of sight): over a
// picture drawn without it, so that a step change redraws two bands.
QRect CurrentStepBand(const QRect& area, const sequence::ShowSummary& summary,
                      const TimelineFrame& frame, std::size_t step);
void PaintCurrentStep(QPainter& painter, const QRect& area, const sequence::ShowSummary& summary,
                      const TimelineFrame& frame, std::size_t step);

// The playhead alone, at the show's time `tick`: over a picture drawn without it, so that its
// moves redraw a few pixels instead of the picture.
void PaintPlayhead(QPainter& painter, const QRect& area, const TimelineFrame& frame, double tick);
inline constexpr int kPlayheadWidth = 2;

// The axis's text for a time, such as "1.5 s", "45 s" or "2:05".
QString SecondsText(double seconds, double spacing);

} // namespace picture
