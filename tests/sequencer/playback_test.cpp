/*
 * Tests playback tick by tick. StepTick counts the current step's delay down and moves to the next
 * row when it runs out, and SecondsTick counts Total Time. Further tests show how Start, Stop, a
 * changed delay or a clicked row affect the running count. Most tests use the SequencerTest
 * fixture, whose sink and mirror view record what reaches the board and the window, and call
 * Forget just before the part under test so only its own sends are compared. Table-driven cases
 * give the expected display, current row and send for every tick, and one test counts view reports
 * to bound the work done per tick.
 */
#include "recording.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using sequencer_test::Pattern;
using sequencer_test::SendOf;
using sequencer_test::SequencerTest;
using sequencer_test::Step;

using Sent = std::vector<std::string>;

// Adds list builders and a display recorder to the shared fixture.
class PlaybackTest : public SequencerTest {
protected:
    // Delays 3, 1, 2; relay k+1 on in step k.
    void ThreeSteps() {
        SetRows({Step(Pattern({1}), 3), Step(Pattern({2}), 1), Step(Pattern({3}), 2)});
        // No Forget here; callers drop this selection's sends themselves.
        seq.ClickRow(0);
    }

    // Starts with the given rows, the first selected, and forgets the start-up sends.
    void StartWith(const std::vector<std::string>& rows, bool repeat = false) {
        // Rows first, then selection, Repeat and Start, so Forget drops everything the set-up
        // reported.
        SetRows(rows);
        seq.ClickRow(0);
        seq.SetRepeat(repeat);
        seq.Start();
        Forget();
    }

    // The countdown display after each of `ticks` ticks.
    std::vector<std::string> Displays(int ticks) {
        std::vector<std::string> out;
        for (int i = 0; i < ticks; ++i) {
            seq.StepTick();
            out.push_back(seq.countdownText());
        }
        return out;
    }
};

// What one tick should leave: the countdown display, the current row, and the relay of the single
// pattern sent.
struct TickExpect {
    const char* display;
    std::size_t current;
    int sentRelay; // 0: nothing sent in this tick
};

// A named run of ticks, with or without Repeat.
struct ExampleCase {
    const char* name;
    bool repeat;
    std::vector<TickExpect> ticks;
};

class PlaybackExampleTest : public PlaybackTest, public testing::WithParamInterface<ExampleCase> {};

// Start sends row 0's pattern at once and loads its delay 3.
TEST_P(PlaybackExampleTest, ShowsSendsAndHoldsTickByTick) {
    const ExampleCase& c = GetParam();
    ThreeSteps();
    seq.SetRepeat(c.repeat);
    Forget();

    seq.Start();
    EXPECT_EQ(Sends(), Sent{SendOf(Pattern({1}))});
    EXPECT_EQ(seq.stepCountdown(), 3);
    EXPECT_TRUE(seq.playing());

    // Holds the tick numbers on which a new row began, with Start counted as tick 0; the
    // differences are the lengths of the steps.
    std::vector<int> entered{0}; // the tick each step was entered on
    for (std::size_t t = 0; t < c.ticks.size(); ++t) {
        const TickExpect& e = c.ticks[t];
        Forget();
        const std::size_t before = seq.currentRow();
        seq.StepTick();
        if (seq.currentRow() != before) {
            // Ticks are numbered from 1, so loop index t is tick t + 1.
            entered.push_back(static_cast<int>(t + 1));
        }
        EXPECT_EQ(seq.countdownText(), e.display) << "tick " << t + 1;
        // The displayed text must be exactly the number held in the countdown.
        EXPECT_EQ(std::to_string(seq.stepCountdown()), e.display) << "tick " << t + 1;
        EXPECT_EQ(seq.currentRow(), e.current) << "tick " << t + 1;
        EXPECT_EQ(Sends(), e.sentRelay ? Sent{SendOf(Pattern({e.sentRelay}))} : Sent{})
            << "tick " << t + 1;
    }
    // Once gives entered = {0, 3, 4}: row 0 lasted 3 ticks and row 1 lasted 1.
    ASSERT_GE(entered.size(), 3u);
    EXPECT_EQ(entered[1] - entered[0], 3);
    EXPECT_EQ(entered[2] - entered[1], 1);
    if (c.repeat) {
        // With Repeat, the wrap on tick 6 adds a fourth entry, 6 - 4 = 2 for row 2.
        ASSERT_GE(entered.size(), 4u);
        EXPECT_EQ(entered[3] - entered[2], 2);
    }
    EXPECT_TRUE(seq.playing()); // holding keeps both timers running
}

// Traced: ticks 1 and 2 show 2 and 1; on tick 3 the count reaches 0 and row 1 is entered with 1
// loaded; tick 4 enters row 2 with 2. Without Repeat, row 2 then holds at 0; with Repeat, tick 6
// wraps to row 0, sends relay 1 and shows 3.
INSTANTIATE_TEST_SUITE_P(Cases, PlaybackExampleTest,
                         testing::Values(ExampleCase{"Once",
                                                     false,
                                                     {{"2", 0, 0},
                                                      {"1", 0, 0},
                                                      {"1", 1, 2},
                                                      {"2", 2, 3},
                                                      {"1", 2, 0},
                                                      {"0", 2, 0},
                                                      {"0", 2, 0},
                                                      {"0", 2, 0}}},
                                         ExampleCase{"Repeat",
                                                     true,
                                                     {{"2", 0, 0},
                                                      {"1", 0, 0},
                                                      {"1", 1, 2},
                                                      {"2", 2, 3},
                                                      {"1", 2, 0},
                                                      {"3", 0, 1},
                                                      {"2", 0, 0},
                                                      {"1", 0, 0},
                                                      {"1", 1, 2}}}),
                         [](const testing::TestParamInfo<ExampleCase>& info) {
                             // The case name becomes the suffix of the test name.
                             return info.param.name;
                         });

// The delay text typed for the only row, and the displays expected after each tick.
struct OneStepCase {
    const char* delayField;
    std::vector<std::string> displays;
};

class OneStepRepeatTest : public PlaybackTest, public testing::WithParamInterface<OneStepCase> {};

// With a single row and Repeat, running out wraps to the same row; the count is reloaded, but the
// row is not selected again and nothing is sent.
TEST_P(OneStepRepeatTest, RestartsTheCountWithoutSelectingAgain) {
    const OneStepCase& c = GetParam();
    SetRows({Step(Pattern({7}), 2)});
    seq.ClickRow(0);
    // Rewrites the delay of the current row, which is row 0.
    seq.SetDelayField(c.delayField);
    seq.SetRepeat(true);
    seq.Start();
    Forget();
    // For "2": Start loads 2, a tick leaves 1, the next reaches 0 and reloads 2, so the display
    // alternates 1 and 2.
    EXPECT_EQ(Displays(static_cast<int>(c.displays.size())), c.displays);
    // Countdown changes are not logged, so an empty log means no row, selection or send reports.
    EXPECT_TRUE(log.empty()) << "the row was selected again or something was sent";
}

INSTANTIATE_TEST_SUITE_P(Cases, OneStepRepeatTest,
                         testing::Values(OneStepCase{"2", {"1", "2", "1", "2", "1"}},
                                         // not a number: Start loads 0, each wrap 0 + 1
                                         OneStepCase{"abc", {"0", "0", "0"}}));

// Tick 1 leaves 1; tick 2 enters row 1, whose count is 0 already, and wraps to row 0 in the same
// tick, sending both patterns in order.
TEST_F(PlaybackTest, ALastStepThatReadsZeroWrapsInTheTickThatEntersIt) {
    StartWith({Step(Pattern({1}), 2), Step(Pattern({2}), 0)}, true);
    EXPECT_EQ(Displays(1), std::vector<std::string>{"1"});
    seq.StepTick();
    EXPECT_EQ(Sends(), (Sent{SendOf(Pattern({2})), SendOf(Pattern({1}))}));
    EXPECT_EQ(seq.currentRow(), 0u);
    // Row 0's delay 2, loaded again by the wrap.
    EXPECT_EQ(seq.countdownText(), "2");
}

// Row 0's delay becomes "abc", which Start loads as 0, so the very first tick moves to row 1 and
// loads its delay 4.
TEST_F(PlaybackTest, ADelayFieldThatIsNotANumberLastsOneTick) {
    SetRows({Step(Pattern({1}), 3), Step(Pattern({2}), 4)});
    seq.ClickRow(0);
    seq.SetDelayField("abc");
    seq.Start();
    EXPECT_EQ(seq.stepCountdown(), 0);
    seq.StepTick();
    EXPECT_EQ(seq.currentRow(), 1u);
    EXPECT_EQ(seq.countdownText(), "4");
}

// Tick 1 ends row 0 and loads -5; tick 2 finds that count already run out and moves to row 2;
// ticks 3 and 4 hold the last row while the display keeps falling.
TEST_F(PlaybackTest, NegativeDelaysRunOutAtOnceAndFallOnAHeldLastStep) {
    StartWith({Step(Pattern({1}), 1), Step(Pattern({2}), -5), Step(Pattern({3}), -5)});
    EXPECT_EQ(Displays(4), (std::vector<std::string>{"-5", "-5", "-6", "-7"}));
    EXPECT_EQ(seq.currentRow(), 2u);
    EXPECT_EQ(Sends(), (Sent{SendOf(Pattern({2})), SendOf(Pattern({3}))}));
}

// How many ticks to play before Stop, the row expected then, and the sends Stop must make.
struct StopCase {
    int ticksBefore;
    std::size_t currentBefore;
    Sent sent;
};

class StopTest : public PlaybackTest, public testing::WithParamInterface<StopCase> {};

// Stop makes row 0 current again and sends only the all-off command, clearing both displays and
// Total Time.
TEST_P(StopTest, SelectsTheFirstStepThenSwitchesAllOff) {
    const StopCase& c = GetParam();
    ThreeSteps();
    seq.Start();
    for (int i = 0; i < c.ticksBefore; ++i) {
        seq.StepTick();
        seq.SecondsTick();
    }
    ASSERT_EQ(seq.currentRow(), c.currentBefore);
    // Stop must leave the held count as it was even though its display reads "0".
    const long countdown = seq.stepCountdown();
    Forget();

    seq.Stop();

    EXPECT_EQ(Sends(), c.sent);
    EXPECT_EQ(seq.currentRow(), 0u);
    EXPECT_FALSE(seq.playing());
    EXPECT_EQ(seq.countdownText(), "0");
    EXPECT_EQ(seq.secondsText(), "0");
    EXPECT_EQ(seq.elapsedSeconds(), 0);
    EXPECT_EQ(seq.stepCountdown(), countdown);
    // Row 0's delay text, which shows that row 0 was selected again.
    EXPECT_EQ(seq.delayField(), "3");
}

// One tick stops from row 0 itself; four ticks stop from row 2.
INSTANTIATE_TEST_SUITE_P(Cases, StopTest,
                         testing::Values(StopCase{1, 0, {"send off//"}},
                                         // The first step is shown, never sent: no relay
                                         // switches on on the way to all off.
                                         StopCase{4, 2, {"send off//"}}));

// Four ticks reach row 1, and four seconds ticks give Total Time 4; Start then begins again from
// row 0.
TEST_F(PlaybackTest, StartDuringPlaybackStartsOver) {
    ThreeSteps();
    seq.Start();
    for (int i = 0; i < 4; ++i) {
        seq.StepTick();
        seq.SecondsTick();
    }
    EXPECT_EQ(seq.secondsText(), "4");
    Forget();

    seq.Start();

    // once by the selection action, once by Start itself
    EXPECT_EQ(Sends(), (Sent{SendOf(Pattern({1})), SendOf(Pattern({1}))}));
    EXPECT_EQ(seq.currentRow(), 0u);
    EXPECT_EQ(seq.secondsText(), "0");
    EXPECT_EQ(seq.elapsedSeconds(), 0);
    EXPECT_EQ(seq.stepCountdown(), 3);
    // Total Time counts again from 0 after the restart.
    seq.SecondsTick();
    EXPECT_EQ(seq.secondsText(), "1");
    // A fresh 3-tick count: 2, then 1, then row 1 is entered and its delay 1 loaded.
    EXPECT_EQ(Displays(3), (std::vector<std::string>{"2", "1", "1"}));
    EXPECT_EQ(seq.currentRow(), 1u);
}

// With no rows set, Start counts from the sequencer's initial row text, whose delay is expected to
// be 10.
TEST_F(PlaybackTest, RightAfterStartUpStartCountsFromTheDesignText) {
    seq.Start();
    EXPECT_EQ(seq.stepCountdown(), 10);
}

// After LoadEditingState(0), the first step is expected to run out on the first tick, whatever the
// second row's delay.
TEST_F(PlaybackTest, AfterLoadingTheEditingStateTheFirstStepLastsOneTick) {
    seq.LoadEditingState(0);
    seq.SetRowCount(2);
    seq.SetRowText(1, Step(Pattern({8}), 4));
    seq.Start();
    Forget();
    seq.StepTick();
    EXPECT_EQ(seq.currentRow(), 1u);
    EXPECT_EQ(Sends(), Sent{SendOf(Pattern({8}))});
}

// One tick leaves row 0 at 2; the delay is then changed to 5 while the step runs.
TEST_F(PlaybackTest, AChangedDelayCountsTheNextTimeTheStepIsEntered) {
    StartWith({Step(Pattern({1}), 3), Step(Pattern({2}), 1), Step(Pattern({3}), 2)}, true);
    seq.StepTick();
    seq.SetDelayField("5");
    EXPECT_EQ(seq.rowText(0), Step(Pattern({1}), 5));
    // the running count is not reloaded: the step still ends on tick 3
    EXPECT_EQ(Displays(2), (std::vector<std::string>{"1", "1"}));
    EXPECT_EQ(seq.currentRow(), 1u);
    // Row 1 lasts 1 tick, row 2 shows 2 then 1, and the wrap to row 0 loads the new 5.
    EXPECT_EQ(Displays(3), (std::vector<std::string>{"2", "1", "5"}));
    EXPECT_EQ(seq.currentRow(), 0u);
}

// Clicking a row while playing sends its pattern and loads its delay, replacing the count that was
// running.
TEST_F(PlaybackTest, AnotherRowMadeCurrentFinishesTheRunningCount) {
    StartWith({Step(Pattern({1}), 3), Step(Pattern({2}), 1), Step(Pattern({3}), 2)});
    seq.StepTick();
    Forget();
    seq.ClickRow(2);
    EXPECT_EQ(Sends(), Sent{SendOf(Pattern({3}))});
    EXPECT_EQ(seq.stepCountdown(), 2);
    // Row 2 is last without Repeat, so the count reaches 0 and holds there.
    EXPECT_EQ(Displays(3), (std::vector<std::string>{"1", "0", "0"}));

    // holding: the next tick moves on at once from a row other than the last
    seq.ClickRow(0);
    Forget();
    seq.StepTick();
    EXPECT_EQ(seq.currentRow(), 1u);
    EXPECT_EQ(Sends(), Sent{SendOf(Pattern({2}))});
    EXPECT_EQ(seq.countdownText(), "1");
}

// Counts what a window is told; a tick runs 20 times a second, so each report costs.
class CountingView : public sequencer::View {
public:
    void RowCountChanged(std::size_t) override { ++calls; }
    void RowTextChanged(std::size_t) override { ++calls; }
    void AllRowsChanged() override { ++calls; }
    void CurrentRowChanged(std::size_t) override { ++calls; }
    void RelayShownChanged(int, bool) override {
        ++calls;
        ++relays;
    }
    void PatternFieldChanged(const std::string&) override { ++calls; }
    void DelayFieldChanged(const std::string&) override { ++calls; }
    void CountdownTextChanged(const std::string&) override { ++calls; }
    void SecondsTextChanged(const std::string&) override { ++calls; }
    void PlayingChanged(bool) override { ++calls; }

    int calls = 0;
    int relays = 0;
};

// A tick that moves from row 0 to a row with all relays on must report each relay once and only a
// fixed number of other changes.
TEST(PlaybackReportsTest, ATickThatChangesEveryRelayReportsEachOnce) {
    sequencer_test::EventLog log;
    sequencer_test::RecordingSink sink{log};
    CountingView view;
    sequencer::Sequencer seq{sink, view};
    seq.SetRowCount(2);
    seq.SetRowText(1, Step(std::string(sequence::kRelayCount, '1'), 5));
    seq.LoadEditingState(0);
    seq.Start();
    // Set-up reports are discarded, so only the tick's reports are counted.
    view.calls = 0;

    seq.StepTick();

    ASSERT_EQ(seq.currentRow(), 1u);
    EXPECT_EQ(view.relays, sequencer_test::kRelays);
    // the current row, 16 relays, the pattern field, the delay field, the row rewritten for
    // the new delay's text, and the countdown loaded then counted down
    EXPECT_EQ(view.calls, sequencer_test::kRelays + 6);
}

// Each SecondsTick adds one second to Total Time and its display.
TEST_F(PlaybackTest, TheSecondsTickCountsAndShowsTotalTime) {
    ThreeSteps();
    seq.Start();
    for (int i = 0; i < 3; ++i) {
        seq.SecondsTick();
    }
    EXPECT_EQ(seq.elapsedSeconds(), 3);
    EXPECT_EQ(seq.secondsText(), "3");
}

} // namespace
