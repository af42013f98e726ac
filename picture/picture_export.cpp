/*
 * Writes a whole show's timeline to a PNG or SVG file. WritePicture checks the size and the file
 * name's ending, opens a QSaveFile, then paints through the shared Paint helper either into a
 * QSvgGenerator or into a QImage encoded as PNG. FittedPictureSize gives the default size from the
 * show's length plus the margins PlotArea leaves around the plot.
 */
#include "picture/picture_export.h"

#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QSaveFile>
#ifdef RELAY_HAVE_SVG
#include <QSvgGenerator>
#endif

#include <algorithm>

namespace picture {

namespace {

constexpr int kFittedLaneHeight = 22;
constexpr int kPixelsPerTick = 4;
constexpr int kMinPlotWidth = 600;
constexpr int kMaxPlotWidth = 4000;

QString Problem(const QString& path, const QString& why) {
    return QStringLiteral("Could not write the picture \"%1\": %2").arg(path, why);
}

// Always pictures the whole show: the frame starts at tick 0 with its zoom fitted to the plot's
// width, and marks no current step or playhead.
void Paint(QPainter& painter, const QSize& size, const sequence::ShowSummary& summary,
           const LaneNames& names) {
    const QRect area(QPoint(0, 0), size);
    TimelineFrame frame;
    frame.names = names;
    frame.ticksPerPixel = FitTicksPerPixel(summary, PlotArea(area).width());
    PaintTimeline(painter, area, summary, frame);
}

} // namespace

bool CanWriteSvg() {
#ifdef RELAY_HAVE_SVG
    return true;
#else
    return false;
#endif
}

QSize FittedPictureSize(const sequence::ShowSummary& summary) {
    const auto ticks = static_cast<double>(summary.totalTicks());
    const int plot = static_cast<int>(
        std::clamp(ticks * kPixelsPerTick, double{kMinPlotWidth}, double{kMaxPlotWidth}));
    // A nominal 1000 by 1000 area measures the margins PlotArea leaves (128 wide, 30 high), which
    // are added to the plot width and to 16 lanes of 22 pixels. E.g. 100 ticks give 400 pixels,
    // raised to 600, so the picture is 728 by 382.
    const QRect area(0, 0, 1000, 1000);
    const QRect plotArea = PlotArea(area);
    return QSize(plot + (area.width() - plotArea.width()),
                 16 * kFittedLaneHeight + (area.height() - plotArea.height()));
}

std::optional<QString> WritePicture(const QString& path, const sequence::ShowSummary& summary,
                                    const LaneNames& names, QSize size) {
    if (size.isEmpty()) {
        size = FittedPictureSize(summary);
    }
    // Checked after fitting too, so an asked-for size and a fitted one face the same limits.
    if (size.width() < kMinPictureSide || size.height() < kMinPictureSide ||
        size.width() > kMaxPictureSide || size.height() > kMaxPictureSide) {
        return Problem(path, QStringLiteral("a picture is %1 to %2 pixels wide and high")
                                 .arg(kMinPictureSide)
                                 .arg(kMaxPictureSide));
    }
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix != QLatin1String("png") && suffix != QLatin1String("svg")) {
        return Problem(path, QStringLiteral("its name must end in .png or .svg"));
    }
    if (suffix == QLatin1String("svg") && !CanWriteSvg()) {
        return Problem(path, QStringLiteral("this build cannot write SVG (it was made without Qt "
                                            "Svg); export a .png picture instead"));
    }
    // Until commit the target file is untouched, so every early return below leaves an existing
    // picture as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return Problem(path, file.errorString());
    }
    if (suffix == QLatin1String("svg")) {
#ifdef RELAY_HAVE_SVG
        QSvgGenerator svg;
        svg.setOutputDevice(&file);
        svg.setSize(size);
        // With the view box equal to the size, one SVG unit is one painted pixel.
        svg.setViewBox(QRect(QPoint(0, 0), size));
        svg.setTitle(QFileInfo(path).completeBaseName());
        svg.setDescription(QStringLiteral("16 relays over time"));
        QPainter painter;
        if (!painter.begin(&svg)) {
            return Problem(path, QStringLiteral("the drawing could not start"));
        }
        Paint(painter, size, summary, names);
        // Ending the painter finishes the SVG output before the file is committed.
        painter.end();
#endif
    } else {
        // The format has no alpha; PaintTimeline fills the whole area with the background first,
        // so no uninitialised pixels remain.
        QImage image(size, QImage::Format_RGB32);
        {
            // The painter lives in its own block so it has finished with the image before save
            // reads it.
            QPainter painter(&image);
            Paint(painter, size, summary, names);
        }
        // On failure cancelWriting keeps commit from replacing the target; the reason given is the
        // file's error if it has one, else an encoding failure.
        if (!image.save(&file, "PNG")) {
            file.cancelWriting();
            return Problem(path, file.error() != QFileDevice::NoError
                                     ? file.errorString()
                                     : QStringLiteral("the image could not be encoded"));
        }
    }
    // Commit is where the finished file replaces the target, and it can still fail.
    if (!file.commit()) {
        return Problem(path, file.errorString());
    }
    return std::nullopt;
}

} // namespace picture
