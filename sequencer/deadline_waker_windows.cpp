// A high-resolution waitable timer watched by the event loop, so the program stays
// single-threaded. Waitable timers take absolute times on the wall clock only, which the user
// may set; each wake-up is therefore set as the time left until the monotonic deadline, and
// the grid still lives on absolute deadlines.
#include "sequencer/deadline_waker.h"

#include <QWinEventNotifier>

#include <windows.h>

#include <algorithm>
#include <stdexcept>

#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

namespace sequencer {

namespace {

HANDLE CreateStepTimer() {
    // High resolution needs Windows 10 1803 or later; before that an ordinary timer will do.
    HANDLE timer = ::CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION,
                                            TIMER_ALL_ACCESS);
    if (timer == nullptr) {
        timer = ::CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
    }
    if (timer == nullptr) {
        throw std::runtime_error("The step timer could not be created (waitable timer).");
    }
    return timer;
}

class WaitableTimerWaker final : public DeadlineWaker {
public:
    explicit WaitableTimerWaker(std::function<void()> woken)
        : woken_(std::move(woken)), timer_(CreateStepTimer()) {
        notifier_ = std::make_unique<QWinEventNotifier>(timer_);
        QObject::connect(notifier_.get(), &QWinEventNotifier::activated, [this] { woken_(); });
    }
    ~WaitableTimerWaker() override {
        notifier_.reset();
        ::CancelWaitableTimer(timer_);
        ::CloseHandle(timer_);
    }

    void WakeAt(std::chrono::steady_clock::time_point deadline) override {
        using namespace std::chrono;
        // In 100 ns units; negative means relative. A passed deadline is due at once.
        const auto left = duration_cast<duration<long long, std::ratio<1, 10'000'000>>>(
            deadline - steady_clock::now());
        LARGE_INTEGER due{};
        due.QuadPart = -std::max<long long>(1, left.count());
        ::SetWaitableTimer(timer_, &due, 0, nullptr, nullptr, FALSE);
    }
    void Cancel() override { ::CancelWaitableTimer(timer_); }

private:
    std::function<void()> woken_;
    HANDLE timer_;
    std::unique_ptr<QWinEventNotifier> notifier_;
};

} // namespace

std::unique_ptr<DeadlineWaker> MakeDeadlineWaker(std::function<void()> woken) {
    return std::make_unique<WaitableTimerWaker>(std::move(woken));
}

} // namespace sequencer
