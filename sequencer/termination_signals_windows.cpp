#include "sequencer/termination_signals.h"

#include <QMetaObject>

#include <csignal>
#include <mutex>
#include <stdexcept>

#include <windows.h>

namespace sequencer {

namespace {

// Windows gives a console program about five seconds after a close, logoff or shutdown event
// before it ends the process; the ordinary end (all off, 250 ms, port released) fits well.
constexpr DWORD kCloseWaitMs = 4500;

std::mutex instanceMutex;
TerminationSignals* instance = nullptr; // guarded by instanceMutex
HANDLE instanceGone = nullptr;          // set when the instance has finished its work

// The console's events arrive on a thread of their own; they are passed to the event loop as
// the signal a Unix program would have got.
int SignalFor(DWORD event) {
    switch (event) {
    case CTRL_C_EVENT:
        return SIGINT;
    case CTRL_BREAK_EVENT:
        return SIGBREAK;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
        return SIGTERM;
    default:
        return 0;
    }
}

BOOL WINAPI OnConsoleEvent(DWORD event) {
    const int number = SignalFor(event);
    if (number == 0) {
        return FALSE;
    }
    HANDLE gone = nullptr;
    {
        const std::lock_guard lock(instanceMutex);
        if (instance == nullptr) {
            return FALSE;
        }
        TerminationSignals* const target = instance;
        QMetaObject::invokeMethod(
            target, [target, number] { emit target->received(number); }, Qt::QueuedConnection);
        gone = instanceGone;
    }
    // After a close, logoff or shutdown the process ends as soon as this returns: wait for the
    // ordinary end to run first. Ctrl+C and Ctrl+Break leave the program to end by itself.
    if (number == SIGTERM && gone != nullptr) {
        ::WaitForSingleObject(gone, kCloseWaitMs);
    }
    return TRUE;
}

} // namespace

struct TerminationSignals::Platform {};

TerminationSignals::TerminationSignals(QObject* parent)
    : QObject(parent), platform_(std::make_unique<Platform>()) {
    const std::lock_guard lock(instanceMutex);
    if (instance != nullptr) {
        throw std::logic_error("TerminationSignals: one instance at a time");
    }
    if (instanceGone == nullptr) {
        // Manual reset: once set it stays set, for every waiting event thread; never closed,
        // since an event thread may still hold it while the process ends.
        instanceGone = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    } else {
        ::ResetEvent(instanceGone);
    }
    instance = this;
    ::SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

TerminationSignals::~TerminationSignals() {
    ::SetConsoleCtrlHandler(OnConsoleEvent, FALSE);
    const std::lock_guard lock(instanceMutex);
    instance = nullptr;
    ::SetEvent(instanceGone);
}

void TerminationSignals::Drain() {}

} // namespace sequencer
