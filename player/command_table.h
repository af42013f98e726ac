#pragma once

#include "player/show_player.h"
#include "sequencer/command_log_format.h"

#include <QByteArray>

namespace player {

// The log's columns and number formats, shared with the window's timing export.
using sequencer::CommandHex;
using sequencer::CsvField;
using sequencer::kPlannedHeader;
using sequencer::Milliseconds;

// The command as the log shows it: its planned time is its tick on the grid and a guard's delay.
sequencer::LoggedCommand Logged(const PlayedCommand& played);

// "pass,row,command,planned_ms": the columns a command has before it is sent. Row and planned
// time stay empty for an "off//" sent by a stop from outside; planned time also for a step
// chosen while paused. Pauses before the command move its planned time on by pausedMs.
QByteArray PlannedColumns(const PlayedCommand& played, double pausedMs = 0.0);

} // namespace player
