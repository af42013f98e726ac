// A timerfd on the monotonic clock, armed with absolute deadlines and watched by the event
// loop: wakes with the kernel's timer precision, not Qt's whole milliseconds, and keeps the
// program single-threaded.
#include "sequencer/deadline_waker.h"

#include <QSocketNotifier>

#include <sys/timerfd.h>
#include <unistd.h>

#include <cstdint>
#include <stdexcept>
#include <type_traits>

namespace sequencer {

namespace {

// steady_clock is CLOCK_MONOTONIC here, so its time points are the timerfd's.
timespec MonotonicTime(std::chrono::steady_clock::time_point at) {
    using namespace std::chrono;
    const nanoseconds since = at.time_since_epoch();
    const auto secs = duration_cast<seconds>(since);
    timespec t{};
    t.tv_sec = static_cast<time_t>(secs.count());
    t.tv_nsec = static_cast<long>((since - secs).count());
    if (t.tv_sec < 0 || (t.tv_sec == 0 && t.tv_nsec == 0)) {
        // An all-zero time would disarm; the earliest armed one is due at once.
        t.tv_sec = 0;
        t.tv_nsec = 1;
    }
    return t;
}

class TimerFdWaker final : public DeadlineWaker {
public:
    explicit TimerFdWaker(std::function<void()> woken) : woken_(std::move(woken)) {
        fd_ = ::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
        if (fd_ < 0) {
            throw std::runtime_error("The step timer could not be created (timerfd).");
        }
        notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
        QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { Read(); });
    }
    ~TimerFdWaker() override {
        notifier_.reset();
        ::close(fd_);
    }

    void WakeAt(std::chrono::steady_clock::time_point deadline) override {
        itimerspec wake{};
        wake.it_value = MonotonicTime(deadline);
        // Setting the timer also forgets an expiry that was not read yet.
        ::timerfd_settime(fd_, TFD_TIMER_ABSTIME, &wake, nullptr);
    }
    void Cancel() override {
        const itimerspec off{};
        ::timerfd_settime(fd_, 0, &off, nullptr);
    }

private:
    void Read() {
        std::uint64_t expiries = 0;
        if (::read(fd_, &expiries, sizeof expiries) != static_cast<ssize_t>(sizeof expiries)) {
            return; // re-armed or cancelled since the loop saw it
        }
        woken_();
    }

    std::function<void()> woken_;
    int fd_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
};

} // namespace

std::unique_ptr<DeadlineWaker> MakeDeadlineWaker(std::function<void()> woken) {
    static_assert(std::is_same_v<std::chrono::steady_clock::duration, std::chrono::nanoseconds>);
    return std::make_unique<TimerFdWaker>(std::move(woken));
}

} // namespace sequencer
