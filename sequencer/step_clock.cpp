#include "sequencer/step_clock.h"

#include "sequencer/deadline_waker.h"

#include <algorithm>

namespace sequencer {

StepClock::Clock::time_point NextOnGrid(StepClock::Clock::time_point due,
                                        StepClock::Clock::duration period,
                                        StepClock::Clock::time_point now) {
    const StepClock::Clock::time_point next = due + period;
    if (next > now) {
        return next;
    }
    // Late by more than a period: the ticks in between are not made up.
    return next + period * ((now - next) / period + 1);
}

StepClock::StepClock(QObject* parent)
    : QObject(parent), waker_(MakeDeadlineWaker([this] { Woken(); })) {}

StepClock::~StepClock() = default;

void StepClock::setInterval(int ms) {
    period_ = std::chrono::milliseconds(std::max(1, ms));
}

int StepClock::interval() const {
    return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(period_).count());
}

void StepClock::start() {
    start(Clock::now());
}

void StepClock::start(Clock::time_point origin) {
    state_ = State::Running;
    pausedFor_ = {};
    deadline_ = origin + period_;
    waker_->WakeAt(deadline_);
}

void StepClock::stop() {
    state_ = State::Stopped;
    waker_->Cancel();
}

void StepClock::pause() {
    if (state_ != State::Running) {
        return;
    }
    waker_->Cancel();
    pausedAt_ = Clock::now();
    // A tick already due when time stopped comes at once on resume.
    leftAtPause_ = std::max(Clock::duration::zero(), deadline_ - pausedAt_);
    state_ = State::Paused;
}

void StepClock::resume() {
    if (state_ != State::Paused) {
        return;
    }
    const Clock::time_point next = Clock::now() + leftAtPause_;
    pausedFor_ += next - deadline_;
    deadline_ = next;
    state_ = State::Running;
    waker_->WakeAt(deadline_);
}

void StepClock::Woken() {
    if (state_ != State::Running) {
        return;
    }
    const Clock::time_point now = Clock::now();
    if (now < deadline_) {
        // Early or left over from an earlier deadline: wait for this one.
        waker_->WakeAt(deadline_);
        return;
    }
    // Armed before the tick runs, so the tick's own work does not move the grid; the tick
    // may stop or pause the clock, which overrides this.
    deadline_ = NextOnGrid(deadline_, period_, now);
    waker_->WakeAt(deadline_);
    emit timeout();
}

} // namespace sequencer
