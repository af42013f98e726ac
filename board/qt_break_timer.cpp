/*
 * Runs one break at a time on a precise single-shot QTimer and measures time since construction
 * with QElapsedTimer; a new Start replaces any pending callback.
 */
#include "board/qt_break_timer.h"

#include <utility>

namespace board {

QtBreakTimer::QtBreakTimer() {
    clock_.start();
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
        // Cleared before the call, so the callback may start the next break itself.
        auto due = std::exchange(due_, nullptr);
        if (due) {
            due();
        }
    });
}

std::chrono::milliseconds QtBreakTimer::Now() const {
    return std::chrono::milliseconds(clock_.elapsed());
}

void QtBreakTimer::Start(std::chrono::milliseconds delay, std::function<void()> due) {
    due_ = std::move(due);
    timer_.start(static_cast<int>(delay.count()));
}

void QtBreakTimer::Cancel() {
    timer_.stop();
    due_ = nullptr;
}

} // namespace board
