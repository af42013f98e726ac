#pragma once

#include "board/break_timer.h"

#include <QElapsedTimer>
#include <QTimer>

namespace board {

// The break between two relays of a group on a precise single-shot timer of the event loop,
// so the step timer goes on ticking while the make waits.
class QtBreakTimer final : public BreakTimer {
public:
    QtBreakTimer();
    std::chrono::milliseconds Now() const override;
    void Start(std::chrono::milliseconds delay, std::function<void()> due) override;
    void Cancel() override;

private:
    QElapsedTimer clock_;
    QTimer timer_;
    std::function<void()> due_;
};

} // namespace board
