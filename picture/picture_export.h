#pragma once

#include "picture/timeline_painter.h"
#include "sequence/show_summary.h"

#include <QSize>
#include <QString>

#include <optional>

namespace picture {

// The size a whole show's picture gets unless another is asked for: about 4 pixels a tick,
// between 600 and 4000 pixels of plot, and lanes tall enough for their labels.
QSize FittedPictureSize(const sequence::ShowSummary& summary);
// The smallest size a picture may be asked for, and the largest.
inline constexpr int kMinPictureSide = 200;
inline constexpr int kMaxPictureSide = 20000;

// Whether this build writes SVG: it needs Qt Svg, which a Windows build may be made without.
bool CanWriteSvg();

// Writes the whole show as PNG or SVG, by the name's ending (.png or .svg, in any case), with
// its lanes, labels and time axis; an empty size gives the fitted one. The file is replaced
// only once the picture is complete. Returns the problem, if any, for the user to read.
std::optional<QString> WritePicture(const QString& path, const sequence::ShowSummary& summary,
                                    const LaneNames& names, QSize size = {});

} // namespace picture
