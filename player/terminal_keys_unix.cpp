#include "player/terminal_keys.h"

#include <QSocketNotifier>

#include <csignal>
#include <termios.h>
#include <unistd.h>

namespace player {

struct TerminalKeys::Platform {
    termios saved{};
    struct sigaction savedTtin {};
    struct sigaction savedTtou {};
    std::unique_ptr<QSocketNotifier> notifier;
};

std::unique_ptr<TerminalKeys> TerminalKeys::FromStandardInput() {
    if (::isatty(STDIN_FILENO) != 1) {
        return nullptr;
    }
    // A background job that read its terminal would be stopped; it gets no keys.
    const pid_t foreground = ::tcgetpgrp(STDIN_FILENO);
    if (foreground > 0 && foreground != ::getpgrp()) {
        return nullptr;
    }
    auto platform = std::make_unique<Platform>();
    if (::tcgetattr(STDIN_FILENO, &platform->saved) != 0) {
        return nullptr;
    }
    // Sent to the background later, a read or the restore at the end fails instead of
    // stopping the show.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGTTIN, &ignore, &platform->savedTtin);
    ::sigaction(SIGTTOU, &ignore, &platform->savedTtou);
    termios keys = platform->saved;
    keys.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    keys.c_cc[VMIN] = 1;
    keys.c_cc[VTIME] = 0;
    ::tcsetattr(STDIN_FILENO, TCSANOW, &keys);
    return std::unique_ptr<TerminalKeys>(new TerminalKeys(std::move(platform)));
}

TerminalKeys::TerminalKeys(std::unique_ptr<Platform> platform) : platform_(std::move(platform)) {
    platform_->notifier = std::make_unique<QSocketNotifier>(STDIN_FILENO, QSocketNotifier::Read);
    connect(platform_->notifier.get(), &QSocketNotifier::activated, this, &TerminalKeys::Read);
}

TerminalKeys::~TerminalKeys() {
    platform_->notifier.reset();
    ::tcsetattr(STDIN_FILENO, TCSANOW, &platform_->saved);
    ::sigaction(SIGTTIN, &platform_->savedTtin, nullptr);
    ::sigaction(SIGTTOU, &platform_->savedTtou, nullptr);
}

void TerminalKeys::Read() {
    char buffer[64];
    const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (n <= 0) {
        // The terminal is gone (hung up) or no longer ours: no more keys.
        platform_->notifier->setEnabled(false);
        return;
    }
    for (ssize_t i = 0; i < n; ++i) {
        emit pressed(buffer[i]);
    }
}

} // namespace player
