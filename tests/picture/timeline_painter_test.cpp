/*
 * Checks that picture::PaintTimeline draws a short show at a fixed zoom of 20 pixels per tick, by
 * sampling pixel colours in chosen relay lanes at chosen times. It then checks the automatic zoom
 * on a long show and the axis text from picture::SecondsText. Sample positions come from
 * picture::PlotArea and picture::LaneRect, so they follow whatever layout those return. Times
 * become pixels as ms / 50 * 20: for example, 150 ms is 3 ticks, 60 pixels from the lane's left
 * edge.
 */
#include "picture/timeline_painter.h"

#include "sequence/show_summary.h"

#include <QColor>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using picture::TimelineFrame;

// Relay 1 on for 0-150 ms, relay 3 for 150-250 ms, relays 3 and 16 for 250-450 ms, then an
// odd row (a letter in column 5) for 50 ms and all off for 100 ms.
const std::vector<std::string> kShow = {
    "1000000000000000 -    3    ", "0010000000000000 -    2    ", "0010000000000001 -    4    ",
    "00001x0000000000 -    1    ", "0000000000000000 -    2    ",
};

constexpr double kPixelsPerTick = 20.0;
// This is the bar colour for a relay on throughout a column, and it is compared exactly.
const QColor kOn(38, 110, 180);

class TimelinePainterTest : public testing::Test {
protected:
    QImage Render(TimelineFrame frame = {}) {
        // Every render uses this zoom, whatever frame the caller passes.
        frame.ticksPerPixel = 1.0 / kPixelsPerTick;
        QImage image(area.size(), QImage::Format_RGB32);
        QPainter painter(&image);
        picture::PaintTimeline(painter, area, summary, frame);
        return image;
    }
    // The pixel in the middle of relay's lane, `ms` into the show.
    QColor At(const QImage& image, int relay, double ms) const {
        // Relays count from 1 here, and the lane's left edge is taken as time zero.
        const QRect lane = picture::LaneRect(picture::PlotArea(area), relay);
        const int x = lane.left() + static_cast<int>(ms / 50.0 * kPixelsPerTick);
        return image.pixelColor(x, lane.center().y());
    }

    const QRect area{0, 0, 460, 400};
    const sequence::ShowSummary summary{kShow};
};

TEST_F(TimelinePainterTest, BarsStandWhereRelaysAreOn) {
    const QImage image = Render();
    struct Probe {
        int relay;
        double ms;
        bool on;
    };
    // Each probe sits 10 ms inside or outside a step boundary, so a bar drawn a step too long or
    // too short fails. Relay 5 at 475 ms checks that the odd row still draws its bar.
    const Probe probes[] = {
        {1, 10, true},   {1, 140, true}, {1, 160, false}, {3, 140, false},  {3, 160, true},
        {3, 240, true},  {3, 440, true}, {3, 460, false}, {16, 240, false}, {16, 260, true},
        {16, 440, true}, {5, 475, true}, {2, 100, false}, {1, 520, false},  {8, 300, false},
    };
    for (const Probe& probe : probes) {
        EXPECT_EQ(At(image, probe.relay, probe.ms) == kOn, probe.on)
            << "relay " << probe.relay << " at " << probe.ms << " ms";
    }
}

TEST_F(TimelinePainterTest, OddRowsAreHatchedAcrossAllLanes) {
    const QImage image = Render();
    const QRect plot = picture::PlotArea(area);
    const auto hatchedPixels = [&](double fromMs, double toMs) {
        int count = 0;
        // The +1 and -1 keep the step's edge columns out. For 450-500 ms this scans pixels 181 to
        // 198 into the plot, 18 columns.
        const int x0 = plot.left() + static_cast<int>(fromMs / 50.0 * kPixelsPerTick) + 1;
        const int x1 = plot.left() + static_cast<int>(toMs / 50.0 * kPixelsPerTick) - 1;
        for (int x = x0; x < x1; ++x) {
            for (int y = plot.top(); y < plot.bottom(); ++y) {
                const QColor c = image.pixelColor(x, y);
                // A pixel counts as hatching when it is strongly red with little green or blue.
                count += c.red() > 150 && c.green() < 120 && c.blue() < 80 ? 1 : 0;
            }
        }
        return count;
    };
    EXPECT_GT(hatchedPixels(450, 500), 50);
    EXPECT_EQ(hatchedPixels(250, 450), 0);
    EXPECT_EQ(hatchedPixels(500, 600), 0);
}

TEST_F(TimelinePainterTest, TheCurrentStepAndThePlayheadAreMarked) {
    const QImage plain = Render();
    TimelineFrame frame;
    frame.current = 1;    // 150-250 ms
    frame.playhead = 8.0; // 400 ms
    // Relay 2 is never on, so any change in its lane comes from the step highlight alone. Relay 8,
    // also never on, shows the red playhead.
    const QImage marked = Render(frame);
    // Relay 2's lane is empty: the highlight shows there within the step and nowhere else.
    EXPECT_NE(At(marked, 2, 200), At(plain, 2, 200));
    EXPECT_EQ(At(marked, 2, 100), At(plain, 2, 100));
    EXPECT_EQ(At(marked, 2, 300), At(plain, 2, 300));
    const QColor playhead = At(marked, 8, 400);
    EXPECT_GT(playhead.red(), 180);
    EXPECT_LT(playhead.green(), 80);
}

TEST_F(TimelinePainterTest, LanesAreLabelledWithNumberAndName) {
    TimelineFrame named;
    // names is indexed from 0, so index 2 labels relay 3.
    named.names[2] = QStringLiteral("Pump");
    const QImage withName = Render(named);
    const QImage plain = Render();
    // Text pixels right of the number's place differ only in the named lane.
    const auto labelDiffers = [&](int relay) {
        const QRect lane = picture::LaneRect(picture::PlotArea(area), relay);
        for (int x = 24; x < picture::kLabelWidth - 10; ++x) {
            for (int y = lane.top(); y < lane.bottom(); ++y) {
                if (withName.pixel(x, y) != plain.pixel(x, y)) {
                    return true;
                }
            }
        }
        return false;
    };
    EXPECT_TRUE(labelDiffers(3));
    EXPECT_FALSE(labelDiffers(2));
    EXPECT_FALSE(labelDiffers(4));
}

// Many steps to a pixel column: each column shows what is on throughout and what only in part.
TEST(TimelineColumnsTest, ACoarseZoomShowsWhatEachColumnHolds) {
    std::vector<std::string> rows;
    // These 100000 one-tick rows hold far more steps than the plot has columns, so each column
    // covers many steps.
    for (int n = 0; n < 100000; ++n) {
        // Relay 1 always; relay 2 in every other step; relay 3 only in the second half.
        std::string text = "1000000000000000 -    1    ";
        // text[1] is relay 2, and text[2] is relay 3.
        text[1] = n % 2 ? '1' : '0';
        text[2] = n >= 50000 ? '1' : '0';
        rows.push_back(text);
    }
    const sequence::ShowSummary summary(rows);
    const QRect area(0, 0, 620, 300);
    const QRect plot = picture::PlotArea(area);
    TimelineFrame frame;
    // The zoom spreads the whole show over the plot width, so a fraction of the width stands for
    // roughly that fraction of the show.
    frame.ticksPerPixel = picture::FitTicksPerPixel(summary, plot.width());
    QImage image(area.size(), QImage::Format_RGB32);
    {
        QPainter painter(&image);
        picture::PaintTimeline(painter, area, summary, frame);
    }
    const auto pixel = [&](int relay, double fraction) {
        const QRect lane = picture::LaneRect(plot, relay);
        return image.pixelColor(plot.left() + static_cast<int>(fraction * plot.width()),
                                lane.center().y());
    };
    // This lighter bar marks a relay that is on for only some of a column's steps, as relay 2 is
    // in every column.
    const QColor partly(150, 186, 225);
    EXPECT_EQ(pixel(1, 0.1), kOn);
    EXPECT_EQ(pixel(1, 0.9), kOn);
    EXPECT_EQ(pixel(2, 0.3), partly);
    // At 0.3, relay 3 has not yet come on, so its lane shows neither bar colour.
    EXPECT_NE(pixel(3, 0.3), kOn);
    EXPECT_NE(pixel(3, 0.3), partly);
    EXPECT_EQ(pixel(3, 0.7), kOn);
}

TEST(SecondsTextTest, ReadsAsTimes) {
    // The second argument sets the precision: 0.5 gives one decimal, 0.05 two and 5 none. At 60
    // the text turns to minutes and seconds, and at 600 hours are added, so 3725 s reads 1:02:05.
    EXPECT_EQ(picture::SecondsText(1.5, 0.5), QStringLiteral("1.5 s"));
    EXPECT_EQ(picture::SecondsText(0.25, 0.05), QStringLiteral("0.25 s"));
    EXPECT_EQ(picture::SecondsText(45, 5), QStringLiteral("45 s"));
    EXPECT_EQ(picture::SecondsText(125, 60), QStringLiteral("2:05"));
    EXPECT_EQ(picture::SecondsText(3725, 600), QStringLiteral("1:02:05"));
}

} // namespace
