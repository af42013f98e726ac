#pragma once

#include <QObject>

#include <chrono>
#include <memory>

namespace sequencer {

class DeadlineWaker;

// The step timer: ticks on a grid of absolute deadlines on the monotonic clock, woken with the
// system's own precision rather than whole milliseconds, on the thread's event loop. A tick that
// comes late is not made up: the next deadline is the next one on the grid after now, so a
// stall never shifts the grid. Pausing stops time; resuming shifts the grid by the pause, so
// the interrupted period gets exactly what was left of it.
class StepClock : public QObject {
    Q_OBJECT
public:
    using Clock = std::chrono::steady_clock;

    explicit StepClock(QObject* parent = nullptr);
    ~StepClock() override;
    StepClock(const StepClock&) = delete;
    StepClock& operator=(const StepClock&) = delete;

    // The period in milliseconds, as a QTimer's interval; takes effect at the next start.
    void setInterval(int ms);
    int interval() const;

    // Ticks at origin + k periods (k = 1, 2, ...). Without an origin, from now. Running or
    // paused, it starts afresh.
    void start();
    void start(Clock::time_point origin);
    void stop();
    // Time stands still until resume(); nothing while not running.
    void pause();
    void resume();

    bool isActive() const { return state_ == State::Running; }
    bool isPaused() const { return state_ == State::Paused; }
    // How far pauses have moved the grid since the start.
    Clock::duration pausedFor() const { return pausedFor_; }
    // The deadline of the coming tick while running.
    Clock::time_point nextDeadline() const { return deadline_; }

Q_SIGNALS:
    void timeout();

private:
    enum class State { Stopped, Running, Paused };
    void Woken();

    std::unique_ptr<DeadlineWaker> waker_;
    Clock::duration period_ = std::chrono::milliseconds(50);
    Clock::time_point deadline_{};
    Clock::duration leftAtPause_{};
    Clock::time_point pausedAt_{};
    Clock::duration pausedFor_{};
    State state_ = State::Stopped;
};

// The next deadline after one that came due at `due` and was served at `now`: one period on,
// or, when that has passed too, the first deadline of the same grid after now.
StepClock::Clock::time_point NextOnGrid(StepClock::Clock::time_point due,
                                        StepClock::Clock::duration period,
                                        StepClock::Clock::time_point now);

} // namespace sequencer
