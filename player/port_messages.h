#pragma once

#include "board/port_handling.h"

#include <QString>

#include <cstdio>

namespace player {

// Why a port could not be opened, in the status panel's words; a permission problem names the
// dialout group.
QString PortProblem(const board::PortChoice& port, const board::BoardStatus& status);

// The ports the window's selector would list (the same scan, queries included), one a line:
// name, description, maker and USB vendor:product, separated by tabs; unknown fields stay empty.
// Returns how many were listed.
std::size_t ListPorts(board::SerialSystem& system, std::FILE* out);

} // namespace player
