/*
 * Turns termination signals into a Qt signal through a pipe. OnSignal writes the signal number as
 * one byte to the write end. A QSocketNotifier on the read end calls Drain from the event loop,
 * and Drain emits received for each byte. The handler shares only writeEnd with the instance. The
 * constructor sets it before installing handlers, and the destructor restores the saved handlers
 * from previous before clearing it.
 */
#include "sequencer/termination_signals.h"

#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

namespace sequencer {

namespace {
constexpr std::array kSignals{SIGTERM, SIGINT, SIGHUP};
// -1 also means no instance exists, which the constructor checks.
int writeEnd = -1; // read by the handler; set while an instance exists

extern "C" void OnSignal(int number) {
    // write may change errno under whatever code the signal interrupted, so errno is put back.
    const int savedErrno = errno;
    const auto byte = static_cast<unsigned char>(number);
    [[maybe_unused]] const ssize_t written = ::write(writeEnd, &byte, 1);
    errno = savedErrno;
}
} // namespace

struct TerminationSignals::Platform {
    std::array<int, 2> pipe{-1, -1};
    std::array<struct sigaction, kSignals.size()> previous{};
    std::unique_ptr<QSocketNotifier> notifier;
};

TerminationSignals::TerminationSignals(QObject* parent)
    : QObject(parent), platform_(std::make_unique<Platform>()) {
    if (writeEnd != -1) {
        throw std::logic_error("TerminationSignals: one instance at a time");
    }
    // A non-blocking write end makes the handler's write fail instead of block when the pipe is
    // full. A non-blocking read end lets Drain stop once the pipe is empty. O_CLOEXEC keeps the
    // pipe out of programs started through exec.
    if (::pipe2(platform_->pipe.data(), O_CLOEXEC | O_NONBLOCK) != 0) {
        throw std::runtime_error("TerminationSignals: no pipe");
    }
    writeEnd = platform_->pipe[1];
    platform_->notifier =
        std::make_unique<QSocketNotifier>(platform_->pipe[0], QSocketNotifier::Read);
    connect(platform_->notifier.get(), &QSocketNotifier::activated, this,
            &TerminationSignals::Drain);

    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART makes system calls interrupted by these signals resume instead of failing with
    // EINTR.
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < kSignals.size(); ++i) {
        ::sigaction(kSignals[i], &action, &platform_->previous[i]);
        // A signal ignored at start stays ignored: nohup and background jobs rely on it.
        if (platform_->previous[i].sa_handler == SIG_IGN) {
            ::sigaction(kSignals[i], &platform_->previous[i], nullptr);
        }
    }
}

TerminationSignals::~TerminationSignals() {
    for (std::size_t i = 0; i < kSignals.size(); ++i) {
        ::sigaction(kSignals[i], &platform_->previous[i], nullptr);
    }
    writeEnd = -1;
    platform_->notifier.reset();
    ::close(platform_->pipe[0]);
    ::close(platform_->pipe[1]);
}

void TerminationSignals::Drain() {
    unsigned char byte = 0;
    // Reads until no byte is left, so several signals that arrive before one notification each
    // emit received.
    while (::read(platform_->pipe[0], &byte, 1) == 1) {
        emit received(byte);
    }
}

} // namespace sequencer
