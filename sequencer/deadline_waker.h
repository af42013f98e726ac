#pragma once

#include <chrono>
#include <functional>
#include <memory>

namespace sequencer {

// Calls back on the event loop of the thread that made it once an absolute time on the
// monotonic clock has come, as precisely as the system wakes. One platform file makes it.
class DeadlineWaker {
public:
    virtual ~DeadlineWaker() = default;
    // Replaces any earlier deadline; one in the past calls back at once.
    virtual void WakeAt(std::chrono::steady_clock::time_point deadline) = 0;
    virtual void Cancel() = 0;
};

std::unique_ptr<DeadlineWaker> MakeDeadlineWaker(std::function<void()> woken);

} // namespace sequencer
