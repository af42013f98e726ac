// The engine against a board behind the port handling's guard: interlocks, breaks counted in
// ticks of the step timer, and the editing's refusal.
#include "recording.h"

#include "board/port_handling.h"
#include "support/fake_serial_system.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

namespace {

using sequencer_test::Pattern;
using sequencer_test::Step;
using testsupport::PatternCommand;

// Ticks of 50 ms, with the board's clock moving in step, as the window's timers do.
class InterlockPlaybackTest : public testing::Test {
protected:
    InterlockPlaybackTest() {
        system.AddDevice("ttyS0");
        handling.OpenPort(board::PortChoiceFor(board::PortNaming::System, "ttyS0"));
        system.TakeCommands();
    }

    void Load(const std::vector<std::string>& rows) {
        seq.SetRowCount(rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            seq.SetRowText(i, rows[i]);
        }
        // The delay field from the first row, as a click would leave it, without a send.
        seq.LoadEditingState(0);
    }

    // Each command the board got, with the tick it came in (0 = Start).
    std::vector<std::pair<int, std::string>> Play(int ticks) {
        std::vector<std::pair<int, std::string>> got;
        const auto take = [&](int tick) {
            for (std::string& c : system.TakeCommands()) {
                got.emplace_back(tick, std::move(c));
            }
        };
        seq.Start();
        take(0);
        for (int tick = 1; tick <= ticks; ++tick) {
            system.AdvanceClock(std::chrono::milliseconds(50));
            seq.StepTick();
            take(tick);
        }
        return got;
    }

    testsupport::FakeSerialSystem system{board::PortNaming::System};
    board::PortHandling handling{system};
    sequencer::View view;
    sequencer::Sequencer seq{handling, view};
    board::BoardProfile profile;
};

TEST_F(InterlockPlaybackTest, BreakBeforeMakeTakesItsTimeFromTheStepAndMovesNoStep) {
    const std::vector<std::string> rows{Step(Pattern({1, 16}), 10), Step(Pattern({2, 16}), 10),
                                        Step(Pattern({3}), 10)};
    Load(rows);
    const auto unguarded = Play(25);

    profile.relay(1).group = 0;
    profile.relay(2).group = 0;
    profile.breakMs[0] = 200;
    handling.guard().SetProfile(&profile);
    handling.guard().PortOpened();
    seq.Stop();
    system.TakeCommands();
    const auto guarded = Play(25);

    // Without interlocks one command per step.
    ASSERT_EQ(unguarded.size(), 3u);
    const int second = unguarded[1].first;
    const int third = unguarded[2].first;
    const std::vector<std::pair<int, std::string>> expected{
        // After the open the board may hold any relay: relay 1 waits its break too.
        {0, PatternCommand(Pattern({16}))},
        {4, PatternCommand(Pattern({1, 16}))},
        // Both off at the step change, the new relay 200 ms (4 ticks) later.
        {second, PatternCommand(Pattern({16}))},
        {second + 4, PatternCommand(Pattern({2, 16}))},
        // The next step comes at its own tick.
        {third, PatternCommand(Pattern({3}))},
    };
    EXPECT_EQ(guarded, expected);
}

TEST_F(InterlockPlaybackTest, AStepShorterThanTheBreakNeverGetsItsRelayOn) {
    profile.relay(1).group = 0;
    profile.relay(2).group = 0;
    profile.breakMs[0] = 500;
    handling.guard().SetProfile(&profile);
    Load({Step(Pattern({2}), 1), Step(Pattern({1}), 2), Step(Pattern({}), 1)});
    const auto got = Play(30);
    for (const auto& [tick, command] : got) {
        EXPECT_NE(command, PatternCommand(Pattern({1}))) << "tick " << tick;
        EXPECT_NE(command, PatternCommand(Pattern({2}))) << "tick " << tick;
    }
}

TEST_F(InterlockPlaybackTest, ARowThatBreaksAnInterlockIsNeverSentAndStopStillSwitchesOff) {
    profile.relay(1).group = 0;
    profile.relay(2).group = 0;
    handling.guard().SetProfile(&profile);
    Load({Step(Pattern({3}), 2), Step(Pattern({1, 2}), 2), Step(Pattern({4}), 2)});
    const auto got = Play(8);
    std::vector<std::string> commands;
    for (const auto& entry : got) {
        commands.push_back(entry.second);
    }
    EXPECT_EQ(commands, (std::vector<std::string>{PatternCommand(Pattern({3})),
                                                  PatternCommand(Pattern({4}))}));
    seq.ClickRow(1);
    EXPECT_TRUE(system.TakeCommands().empty());
    // Stop shows the first step without sending it: only all off goes out.
    seq.Stop();
    EXPECT_EQ(system.TakeCommands(), std::vector<std::string>{"off//"});
}

TEST_F(InterlockPlaybackTest, TheRelayButtonCannotSwitchOnAnInterlockedRelay) {
    profile.relay(1) = {"Motor forward", 0, 0};
    profile.relay(2) = {"Motor reverse", 0, 0};
    seq.SetInterlocks(&profile);
    Load({Step(Pattern({1}), 5)});
    seq.ClickRow(0);
    const std::string before = seq.rowText(0);

    const auto interlock = seq.InterlockFor(2);
    ASSERT_TRUE(interlock);
    EXPECT_EQ(profile.Describe(*interlock),
              "Relay 2 (Motor reverse) is interlocked with relay 1 (Motor forward) in group A.");
    seq.ToggleRelay(2);
    EXPECT_EQ(seq.rowText(0), before);
    EXPECT_FALSE(seq.relayShownOn(2));

    // Off first, then the other one may go on.
    seq.ToggleRelay(1);
    EXPECT_FALSE(seq.InterlockFor(2));
    seq.ToggleRelay(2);
    EXPECT_EQ(seq.rowText(0), Step(Pattern({2}), 5));
}

} // namespace
