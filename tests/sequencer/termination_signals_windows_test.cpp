// The console's Ctrl+C and Ctrl+Break reach the program as the signals a Unix program gets,
// through the event loop, so relay-play ends its show the ordinary way.
#include "sequencer/termination_signals.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <csignal>

#include <windows.h>

namespace {

struct ConsoleCase {
    const char* name;
    DWORD event;
    int signalNumber;
};

class ConsoleEventTest : public testing::TestWithParam<ConsoleCase> {};

TEST_P(ConsoleEventTest, ArrivesAsItsSignalThroughTheEventLoop) {
    sequencer::TerminationSignals termination;
    QSignalSpy received(&termination, &sequencer::TerminationSignals::received);
    ASSERT_TRUE(::GenerateConsoleCtrlEvent(GetParam().event, 0)) << ::GetLastError();
    ASSERT_TRUE(received.wait(10000));
    ASSERT_EQ(received.size(), 1);
    EXPECT_EQ(received.at(0).at(0).toInt(), GetParam().signalNumber);
}

INSTANTIATE_TEST_SUITE_P(Events, ConsoleEventTest,
                         testing::Values(ConsoleCase{"ControlC", CTRL_C_EVENT, SIGINT},
                                         ConsoleCase{"ControlBreak", CTRL_BREAK_EVENT, SIGBREAK}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
