#pragma once

#include "player/show_player.h"

#include <QByteArray>

#include <optional>

namespace player {

// The five bytes as the log and the dry run show them: "78 80 00 2F 2F".
QByteArray CommandHex(const board::BoardCommand& command);

// "pass,row,command,planned_ms": the columns a command has before it is sent. Row and planned
// time stay empty for an "off//" sent by a stop from outside; planned time also for a step
// chosen while paused. Pauses before the command move its planned time on by pausedMs.
QByteArray PlannedColumns(const PlayedCommand& played, double pausedMs = 0.0);
inline constexpr char kPlannedHeader[] = "pass,row,command,planned_ms";

// A CSV field: quoted when it holds a comma, a quote or a line break.
QByteArray CsvField(const std::string& text);

// Milliseconds with three decimals (microseconds), as the log writes them.
QByteArray Milliseconds(double ms);

} // namespace player
