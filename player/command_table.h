#pragma once

#include "player/show_player.h"

#include <QByteArray>

#include <optional>

namespace player {

// The five bytes as the log and the dry run show them: "78 80 00 2F 2F".
QByteArray CommandHex(const board::BoardCommand& command);

// "pass,row,command,planned_ms": the columns a command has before it is sent. Row and planned
// time stay empty for an "off//" sent by a stop from outside.
QByteArray PlannedColumns(const PlayedCommand& played);
inline constexpr char kPlannedHeader[] = "pass,row,command,planned_ms";

// A CSV field: quoted when it holds a comma, a quote or a line break.
QByteArray CsvField(const std::string& text);

// Milliseconds with three decimals (microseconds), as the log writes them.
QByteArray Milliseconds(double ms);

} // namespace player
