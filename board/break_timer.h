#pragma once

#include <chrono>
#include <functional>

namespace board {

// The one clock of the send seam: when relays went off, and the make that waits for a break.
class BreakTimer {
public:
    virtual ~BreakTimer() = default;
    // Monotonic time of this timer's clock.
    virtual std::chrono::milliseconds Now() const = 0;
    // Calls `due` once, `delay` from now, unless cancelled or started again first.
    virtual void Start(std::chrono::milliseconds delay, std::function<void()> due) = 0;
    virtual void Cancel() = 0;
};

// A clock moved by hand: dry runs, which play a show without waiting, and tests.
class SteppedBreakTimer final : public BreakTimer {
public:
    std::chrono::milliseconds Now() const override { return now_; }
    void Start(std::chrono::milliseconds delay, std::function<void()> due) override {
        dueAt_ = now_ + delay;
        due_ = std::move(due);
    }
    void Cancel() override { due_ = nullptr; }
    // Moves the clock on; a make that falls due on the way runs at its own time.
    void Advance(std::chrono::milliseconds by) {
        const std::chrono::milliseconds until = now_ + by;
        if (due_ && dueAt_ <= until) {
            now_ = dueAt_;
            auto due = std::move(due_);
            due_ = nullptr;
            due();
        }
        now_ = until;
    }
    bool pending() const { return static_cast<bool>(due_); }

private:
    std::chrono::milliseconds now_{0};
    std::chrono::milliseconds dueAt_{0};
    std::function<void()> due_;
};

} // namespace board
