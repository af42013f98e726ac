#pragma once

#include "player/progress_line.h"
#include "player/show_player.h"
#include "player/show_timeline.h"

#include <functional>

namespace sequencer {
class TerminationSignals;
}

namespace player {

class TerminalKeys;

// Why the clock stopped.
enum class ClockEnd { ShowFinished, Signal, Quit, PortFailed };

// Ticks the show on the window's step timer, on the 50 ms grid from the timeline's start, from
// just after Begin until it finishes, or, holding or not, until a termination signal, the quit
// key or until portFailed() turns true (any failure that must end the show: the port, the log,
// the output), which is looked at after every tick and, between ticks and while holding, every
// 50 ms. A late tick is not made up; the timeline notes each tick's time. With keys: Space
// pauses and resumes, n plays the next step while paused, q ends.
ClockEnd PlayOnClock(ShowPlayer& show, ShowTimeline& timeline,
                     sequencer::TerminationSignals& stopSignals,
                     const std::function<bool()>& portFailed, ProgressLine* progress,
                     TerminalKeys* keys = nullptr);

} // namespace player
