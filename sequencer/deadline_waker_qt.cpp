// Where the system offers nothing finer: a precise single-shot QTimer to each deadline, in
// whole milliseconds rounded up, so it never wakes before the deadline.
#include "sequencer/deadline_waker.h"

#include <QTimer>

#include <algorithm>

namespace sequencer {

namespace {

class QtTimerWaker final : public DeadlineWaker {
public:
    explicit QtTimerWaker(std::function<void()> woken) {
        timer_.setSingleShot(true);
        timer_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer_, &QTimer::timeout, std::move(woken));
    }

    void WakeAt(std::chrono::steady_clock::time_point deadline) override {
        using namespace std::chrono;
        const auto left = ceil<milliseconds>(deadline - steady_clock::now());
        timer_.start(static_cast<int>(std::max<milliseconds::rep>(0, left.count())));
    }
    void Cancel() override { timer_.stop(); }

private:
    QTimer timer_;
};

} // namespace

std::unique_ptr<DeadlineWaker> MakeDeadlineWaker(std::function<void()> woken) {
    return std::make_unique<QtTimerWaker>(std::move(woken));
}

} // namespace sequencer
