#pragma once

#include "board/serial_port.h"
#include "player/options.h"

#include <QString>

#include <optional>
#include <string>
#include <vector>

namespace player {

// --plot: the show's picture, as the window's File > Export picture draws it. With --port the
// lanes carry that board's relay names from its profile; the port is not opened. Returns the
// problem, if any.
std::optional<QString> PlotShow(const PlayOptions& options, const std::vector<std::string>& steps,
                                board::SerialSystem& system);

} // namespace player
