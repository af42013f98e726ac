/*
 * Plays a relay board on the master end of a pseudo-terminal. The constructor opens the pair,
 * drops the slave end, makes the master non-blocking and starts ReadLoop on its own thread. That
 * thread polls the master together with a wake pipe, feeds what arrives through the decoder under
 * mutex_, writes query answers back, and notes when the slave side is let go. The accessors copy
 * state under the same mutex, and StopReader ends the thread through the pipe.
 */
#include "support/test_board.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace testsupport {

namespace {

using namespace std::chrono_literals;

// While no slave holds the line the master reports a hang-up at every poll; looking again
// this often keeps the reader from spinning without missing a slave that opens.
constexpr int kNoSlaveRecheckMs = 2;

void CloseFd(int& fd) {
    if (fd >= 0) {
        ::close(fd);
        fd = -1;
    }
}

void WriteAll(int fd, const std::vector<std::uint8_t>& data) {
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return; // the slave went; an answer nobody reads does not matter
        }
        done += static_cast<std::size_t>(n);
    }
}

} // namespace

TestBoard::TestBoard() {
    int slave = -1;
    std::array<char, 128> name{};
    // openpty writes the slave's path into name, which becomes slavePath_.
    if (::openpty(&master_, &slave, name.data(), nullptr, nullptr) != 0) {
        throw std::runtime_error(std::string("openpty: ") + std::strerror(errno));
    }
    // The board holds no slave end itself, as a real device would not.
    ::close(slave);
    slavePath_ = name.data();
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
    ::fcntl(master_, F_SETFD, FD_CLOEXEC);
    int pipeFds[2];
    // O_CLOEXEC keeps the wake pipe out of the programs the tests start.
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
        CloseFd(master_);
        throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
    }
    wakeRead_ = pipeFds[0];
    wakeWrite_ = pipeFds[1];
    // The thread starts last, once every descriptor it polls is set.
    reader_ = std::thread([this] { ReadLoop(); });
}

TestBoard::~TestBoard() {
    // The reader is stopped and joined before the pipe closes, because it polls wakeRead_.
    Unplug();
    CloseFd(wakeRead_);
    CloseFd(wakeWrite_);
}

std::string TestBoard::SlaveName() const {
    constexpr std::string_view kDev = "/dev/";
    // "/dev/pts/3" becomes "pts/3"; a path without the prefix is returned as it is.
    return slavePath_.starts_with(kDev) ? slavePath_.substr(kDev.size()) : slavePath_;
}

void TestBoard::AnswerQueryWith(std::vector<std::uint8_t> reply) {
    const std::lock_guard lock(mutex_);
    reply_ = std::move(reply);
}

std::vector<Received> TestBoard::received() const {
    const std::lock_guard lock(mutex_);
    return received_;
}

std::vector<std::uint8_t> TestBoard::bytes() const {
    const std::lock_guard lock(mutex_);
    return bytes_;
}

std::vector<Received> TestBoard::WaitForReceived(std::size_t count,
                                                 std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    // The predicate guards against spurious wakeups; on timeout the shorter list is returned, so
    // callers check its size.
    changed_.wait_for(lock, timeout, [&] { return received_.size() >= count; });
    return received_;
}

std::vector<TestBoard::Clock::time_point> TestBoard::receivedTimes() const {
    const std::lock_guard lock(mutex_);
    return receivedTimes_;
}

std::optional<TestBoard::Clock::time_point> TestBoard::releasedAt() const {
    const std::lock_guard lock(mutex_);
    return releasedAt_;
}

void TestBoard::Clear() {
    const std::lock_guard lock(mutex_);
    received_.clear();
    receivedTimes_.clear();
    bytes_.clear();
}

std::optional<termios> TestBoard::Settings() const {
    termios settings{};
    // On Linux the master reports the settings of its slave.
    if (master_ < 0 || ::tcgetattr(master_, &settings) != 0) {
        return std::nullopt;
    }
    return settings;
}

bool TestBoard::ApplySettings(const termios& settings) {
    return master_ >= 0 && ::tcsetattr(master_, TCSANOW, &settings) == 0;
}

void TestBoard::Unplug() {
    // The thread must be joined before the master closes, so it never polls a closed descriptor.
    StopReader();
    CloseFd(master_);
}

void TestBoard::StopReader() {
    // After the first stop the thread is no longer joinable, so the destructor's second Unplug
    // only closes what is still open.
    if (!reader_.joinable()) {
        return;
    }
    const char stop = 0;
    // The byte is never read, so the pipe stays readable and any later poll on it also returns at
    // once.
    [[maybe_unused]] const ssize_t n = ::write(wakeWrite_, &stop, 1);
    reader_.join();
}

void TestBoard::ReadLoop() {
    for (;;) {
        std::array<pollfd, 2> fds{{{wakeRead_, POLLIN, 0}, {master_, POLLIN, 0}}};
        // With no timeout the poll returns only for data, a hang-up or the wake pipe.
        if (::poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            return;
        }
        // A stop request wins over data still waiting on the master.
        if (fds[0].revents != 0) {
            return;
        }
        const short events = fds[1].revents;
        // When data is readable, Drain decides; otherwise the hang-up flags alone mean no slave
        // holds the line.
        const bool slaveGone =
            (events & POLLIN) != 0 ? !Drain() : (events & (POLLHUP | POLLERR | POLLNVAL)) != 0;
        if (!slaveGone) {
            continue;
        }
        // No slave end is open: whatever was cut short will not be completed.
        bool finished = false;
        {
            const std::lock_guard lock(mutex_);
            // releasedAt_ moves only when bytes came since the last release, so repeated hang-ups
            // while nobody holds the line keep the earlier time.
            if (written_) {
                releasedAt_ = Clock::now();
                written_ = false;
                finished = true;
            }
            for (Received& r : decoder_.Finish()) {
                received_.push_back(std::move(r));
                receivedTimes_.push_back(Clock::now());
                finished = true;
            }
        }
        if (finished) {
            // Waiters are woken after the lock is released.
            changed_.notify_all();
        }
        pollfd wake{wakeRead_, POLLIN, 0};
        // The master keeps reporting a hang-up, so a short timed poll stands in for blocking here;
        // a wake byte ends the thread.
        if (::poll(&wake, 1, kNoSlaveRecheckMs) > 0) {
            return;
        }
    }
}

bool TestBoard::Drain() {
    std::array<std::uint8_t, 256> buffer{};
    for (;;) {
        // Reads repeat until the non-blocking master has nothing left and gives EAGAIN.
        const ssize_t n = ::read(master_, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0 && errno == EAGAIN) {
            return true;
        }
        if (n <= 0) {
            return false; // EIO: the last slave end closed
        }
        std::vector<std::uint8_t> answer;
        {
            const std::lock_guard lock(mutex_);
            bytes_.insert(bytes_.end(), buffer.begin(), buffer.begin() + n);
            written_ = true;
            // Everything decoded from one read shares one timestamp.
            const auto now = Clock::now();
            for (Received& r : decoder_.Feed(buffer.data(), static_cast<std::size_t>(n))) {
                if (r.kind == Received::Kind::Query) {
                    // One copy of the reply per query, gathered under the lock so AnswerQueryWith
                    // cannot change reply_ midway.
                    answer.insert(answer.end(), reply_.begin(), reply_.end());
                }
                received_.push_back(std::move(r));
                receivedTimes_.push_back(now);
            }
        }
        // Waiters are woken even when nothing was decoded, since bytes() has changed.
        changed_.notify_all();
        if (!answer.empty()) {
            // Answers are written once the lock is released, so accessors are not held while they
            // go out.
            WriteAll(master_, answer);
        }
    }
}

} // namespace testsupport
