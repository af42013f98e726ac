/*
 * Tests that TerminationSignals turns raised SIGTERM, SIGINT and SIGHUP into its received signal
 * through the Qt event loop, in the order raised, puts back the earlier handlers when destroyed,
 * and leaves a signal alone if it was already ignored.
 */
#include "sequencer/termination_signals.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <vector>

namespace {

// Raises each number, then pumps events for up to 10 seconds until as many have arrived, and gives
// back those seen in order.
std::vector<int> RaiseAndCollect(const std::vector<int>& numbers) {
    sequencer::TerminationSignals caught;
    std::vector<int> seen;
    QObject::connect(&caught, &sequencer::TerminationSignals::received,
                     [&seen](int number) { seen.push_back(number); });
    for (const int number : numbers) {
        std::raise(number);
    }
    QElapsedTimer waited;
    waited.start();
    while (seen.size() < numbers.size() && waited.elapsed() < 10000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return seen;
}

TEST(TerminationSignals, EachSignalArrivesThroughTheEventLoopInOrder) {
    const std::vector<int> sent{SIGTERM, SIGINT, SIGHUP};
    EXPECT_EQ(RaiseAndCollect(sent), sent);
}

TEST(TerminationSignals, OldHandlersAreBackAfterwards) {
    RaiseAndCollect({SIGTERM});
    struct sigaction now {};
    ::sigaction(SIGTERM, nullptr, &now);
    // SIG_DFL is what the test process had before the first instance was made.
    EXPECT_EQ(now.sa_handler, SIG_DFL);
    // A second instance may be made once the first is gone.
    EXPECT_EQ(RaiseAndCollect({SIGHUP}), std::vector<int>{SIGHUP});
}

TEST(TerminationSignals, ASignalIgnoredAtStartStaysIgnored) {
    // As under nohup: hanging up must not end the program.
    const auto previous = std::signal(SIGHUP, SIG_IGN);
    {
        sequencer::TerminationSignals caught;
        struct sigaction now {};
        ::sigaction(SIGHUP, nullptr, &now);
        EXPECT_EQ(now.sa_handler, SIG_IGN);
        ::sigaction(SIGTERM, nullptr, &now);
        // SIGTERM must be neither ignored nor left at its default, which shows it is still caught.
        EXPECT_NE(now.sa_handler, SIG_IGN) << "the others are still caught";
        EXPECT_NE(now.sa_handler, SIG_DFL);
    }
    std::signal(SIGHUP, previous);
}

} // namespace
