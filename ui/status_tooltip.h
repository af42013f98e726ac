#pragma once

#include "board/port_handling.h"

#include <QString>

namespace ui {

// The status panel's tooltip: why the board was or was not found.
QString StatusToolTip(const board::BoardStatus& status);

} // namespace ui
