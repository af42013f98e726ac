#pragma once

#include "player/progress_line.h"
#include "player/show_player.h"
#include "player/show_timeline.h"

#include <functional>

namespace sequencer {
class TerminationSignals;
}

namespace player {

// Why the clock stopped.
enum class ClockEnd { ShowFinished, Signal, PortFailed };

// Ticks the show on a 50 ms precise timer, as the window's step timer ticks its engine, from
// just after Begin until it finishes, or, holding or not, until a termination signal or until
// portFailed() turns true (any failure that must end the show: the port, the log, the
// output), which is looked at after every tick and, between ticks and while holding, every
// 50 ms. A late tick is not made up; the timeline notes each tick's time.
ClockEnd PlayOnClock(ShowPlayer& show, ShowTimeline& timeline,
                     sequencer::TerminationSignals& stopSignals,
                     const std::function<bool()>& portFailed, ProgressLine* progress);

} // namespace player
