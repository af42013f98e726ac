#pragma once

#include "board/board_command.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <optional>
#include <string>

namespace sequencer {

// One command of a playback as the command log shows it, before it is sent.
struct LoggedCommand {
    int pass = 1;                   // counted from 1
    std::optional<std::size_t> row; // the step, counted from 1; none for a stop's "off//"
    board::BoardCommand command{};
    // Its place on the 50 ms grid with a guard's delay, pauses not counted; none off the grid.
    std::optional<long> plannedMs;
};

// The command log, shared by relay-play's --log and the window's timing export: a header, then
// one CSV line per command. Times are milliseconds from the start; pause_ms is how long the
// show had been paused before, which planned_ms counts in.
inline constexpr char kPlannedHeader[] = "pass,row,command,planned_ms";
inline constexpr char kLogHeader[] = "pass,row,command,planned_ms,sent_ms,late_ms,pause_ms,note";

// The five bytes as the log and the dry run show them: "78 80 00 2F 2F".
QByteArray CommandHex(const board::BoardCommand& command);

// "pass,row,command,planned_ms": the columns a command has before it is sent. Row and planned
// time stay empty as the command has none. Pauses before the command move its planned time on
// by pausedMs; without any it is whole milliseconds.
QByteArray PlannedColumns(const LoggedCommand& command, double pausedMs = 0.0);

// A log line with its line break. Without sentMs (a refusal: nothing went out) sent, late and
// pause stay empty. A note is free text: commas and quotes become ';' and '\''.
QByteArray LogLine(const LoggedCommand& command, std::optional<double> sentMs, double pausedMs,
                   const QString& note);

// A CSV field: quoted when it holds a comma, a quote or a line break.
QByteArray CsvField(const std::string& text);

// Milliseconds with three decimals (microseconds), as the log writes them.
QByteArray Milliseconds(double ms);

} // namespace sequencer
