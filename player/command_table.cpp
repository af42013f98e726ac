/*
 * Turns a played command into the shared log format's record, taking its planned time from
 * plannedMs().
 */
#include "player/command_table.h"

namespace player {

sequencer::LoggedCommand Logged(const PlayedCommand& played) {
    return {played.pass, played.row, played.command, played.plannedMs()};
}

QByteArray PlannedColumns(const PlayedCommand& played, double pausedMs) {
    return sequencer::PlannedColumns(Logged(played), pausedMs);
}

} // namespace player
