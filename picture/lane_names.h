#pragma once

#include "board/board_profile.h"
#include "picture/timeline_painter.h"

namespace picture {

// The lanes' names: the relays' names from the board's profile.
LaneNames LaneNamesOf(const board::BoardProfile& profile);

} // namespace picture
