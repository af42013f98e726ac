/*
 * Checks the list commands Add, Remove, Clear, New and ReplaceSteps, and checks that Add,
 * Duplicate, Insert and Paste stop at kMaxSteps. The fixture loads three steps, clicks one and
 * then forgets the events, so each test sees only what its command records and sends. Tests also
 * check the editing fields, the relay panel, and whether playback and its counters keep running
 * through a command.
 */
#include "recording.h"

#include "sequence/sequence_file.h"
#include "sequence/step_text.h"
#include "sequencer/sequencer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using sequencer_test::EventLog;
using sequencer_test::Pattern;
using sequencer_test::SendOf;
using sequencer_test::SequencerTest;
using sequencer_test::Step;

const std::string kDefault(sequence::kDefaultStep);
// What selecting an all-off row sends.
const std::string kAllOffSend = SendOf(std::string(sequence::kAllOffPattern));

class ListCommandsTest : public SequencerTest {
protected:
    // Three steps that each switch on only one relay (1, 2 and 3), with delays of 3, 1 and 2.
    const std::vector<std::string> rows_{Step(Pattern({1}), 3), Step(Pattern({2}), 1),
                                         Step(Pattern({3}), 2)};

    // The click sends the row's pattern and loads the fields; forgetting afterwards clears that
    // from what the test compares.
    void ThreeSteps(std::size_t current) {
        SetRows(rows_);
        seq.ClickRow(current);
        Forget();
    }

    // Each panel button must show on exactly where pattern character k-1 is '1'.
    void ExpectEditingStateShows(const std::string& pattern, const std::string& delay) {
        EXPECT_EQ(seq.patternField(), pattern);
        EXPECT_EQ(seq.delayField(), delay);
        for (int k = 1; k <= sequencer_test::kRelays; ++k) {
            EXPECT_EQ(seq.relayShownOn(k), pattern[static_cast<std::size_t>(k - 1)] == '1') << k;
        }
    }
};

struct AddCase {
    std::size_t current;
    std::size_t newCurrent;
    // The one relay set in the row that becomes current, which the Add must send.
    int sentRelay; // the pattern of the row made current
};

class AddTest : public ListCommandsTest, public testing::WithParamInterface<AddCase> {};

// Add appends a copy of the last row and selects the row below the current one. With current 0
// that is row 1, so relay 2 is sent; with current 2 it is the copy, so relay 3 is sent.
TEST_P(AddTest, AppendsACopyOfTheLastStepAndMovesDownOne) {
    const AddCase& c = GetParam();
    ThreeSteps(c.current);
    seq.Add();
    std::vector<std::string> expected = rows_;
    expected.push_back(rows_[2]);
    EXPECT_EQ(seq.steps().rows(), expected);
    EXPECT_EQ(seq.currentRow(), c.newCurrent);
    EXPECT_EQ(Sends(), (std::vector<std::string>{SendOf(Pattern({c.sentRelay}))}));
}

INSTANTIATE_TEST_SUITE_P(Cases, AddTest,
                         testing::Values(AddCase{0, 1, 2},   // first current
                                         AddCase{2, 3, 3})); // last current: the copy

// The only row cannot be removed, and the attempt records nothing.
TEST_F(ListCommandsTest, RemovingTheOnlyStepChangesNothing) {
    seq.Remove();
    EXPECT_EQ(seq.steps().rows(), std::vector<std::string>{kDefault});
    EXPECT_TRUE(log.empty());
}

// Remove always drops the last row. When another row is current, nothing is sent and the fields
// still show row 0.
TEST_F(ListCommandsTest, RemoveTakesTheLastRowAwayWhicheverIsCurrent) {
    ThreeSteps(0);
    seq.Remove();
    EXPECT_EQ(seq.steps().rows(), (std::vector<std::string>{rows_[0], rows_[1]}));
    EXPECT_EQ(seq.currentRow(), 0u);
    EXPECT_TRUE(sink.sent.empty());
    ExpectEditingStateShows(Pattern({1}), "3");
}

// When the current row is removed, the new last row is selected and sent.
TEST_F(ListCommandsTest, RemovingTheCurrentLastRowSelectsTheNewLastRow) {
    ThreeSteps(2);
    seq.Remove();
    EXPECT_EQ(seq.currentRow(), 1u);
    EXPECT_EQ(Sends(), (std::vector<std::string>{SendOf(Pattern({2}))}));
    ExpectEditingStateShows(Pattern({2}), "1");

    // the next edit changes the step now current, not the removed one
    seq.ToggleRelay(5);
    EXPECT_EQ(seq.steps().rows(), (std::vector<std::string>{rows_[0], Step(Pattern({2, 5}), 1)}));
}

struct ClearCase {
    std::size_t current;
    // How many all-off sends Clear makes: two when row 0 was current, one otherwise.
    std::size_t selections;
};

class ClearTest : public ListCommandsTest, public testing::WithParamInterface<ClearCase> {};

TEST_P(ClearTest, LeavesOneDefaultStepShownAndSent) {
    const ClearCase& c = GetParam();
    ThreeSteps(c.current);
    seq.Clear();
    EXPECT_EQ(seq.steps().rows(), std::vector<std::string>{kDefault});
    EXPECT_EQ(seq.currentRow(), 0u);
    EXPECT_EQ(Sends(), std::vector<std::string>(c.selections, kAllOffSend));
    ExpectEditingStateShows(std::string(sequence::kAllOffPattern), "1");
}

INSTANTIATE_TEST_SUITE_P(Cases, ClearTest,
                         testing::Values(ClearCase{0, 2}, ClearCase{1, 1}, ClearCase{2, 1}));

// Row 0's delay of 3 less one step tick leaves a countdown of 2, and one seconds tick leaves 1.
// Clear keeps both counters and playback as they were.
TEST_F(ListCommandsTest, ClearDuringPlaybackLeavesPlaybackRunning) {
    ThreeSteps(0);
    seq.Start();
    seq.StepTick();
    seq.SecondsTick();
    seq.Clear();
    EXPECT_TRUE(seq.playing());
    EXPECT_EQ(seq.stepCountdown(), 2);
    EXPECT_EQ(seq.countdownText(), "2");
    EXPECT_EQ(seq.elapsedSeconds(), 1);
    EXPECT_EQ(seq.secondsText(), "1");
}

TEST_F(ListCommandsTest, NewStopsBothTimersAndResetsTheList) {
    ThreeSteps(1);
    seq.Start();
    seq.StepTick();
    seq.SecondsTick();
    const long countdown = seq.stepCountdown();
    Forget();

    // New stops playback and resets the shown counters and elapsed seconds. It leaves the step
    // countdown value and sends all off twice.
    seq.New();

    EXPECT_FALSE(seq.playing());
    EXPECT_EQ(seq.countdownText(), "0");
    EXPECT_EQ(seq.secondsText(), "0");
    EXPECT_EQ(seq.elapsedSeconds(), 0);
    EXPECT_EQ(seq.stepCountdown(), countdown);
    EXPECT_EQ(seq.steps().rows(), std::vector<std::string>{kDefault});
    EXPECT_EQ(Sends(), (std::vector<std::string>{kAllOffSend, kAllOffSend}));
}

// Replacing the steps while playing keeps the countdown of 2 left from the first tick. The new
// first row is still selected and sent.
TEST_F(ListCommandsTest, ReplacingTheStepsSelectsTheFirstAndLeavesTheCountRunning) {
    ThreeSteps(0);
    seq.Start();
    seq.StepTick();
    seq.ClickRow(1);
    Forget();
    const std::vector<std::string> loaded{Step(Pattern({4}), 5), Step(Pattern({5}), 6)};

    seq.ReplaceSteps(loaded);

    EXPECT_EQ(seq.steps().rows(), loaded);
    EXPECT_EQ(log, (EventLog{"count 2", "all rows", "current 0", "delay 5", "row 0",
                             SendOf(Pattern({4}))}));
    EXPECT_EQ(seq.stepCountdown(), 2);
    EXPECT_TRUE(seq.playing());
    ExpectEditingStateShows(Pattern({4}), "5");
}

// An empty replacement leaves the one default row and sends nothing.
TEST_F(ListCommandsTest, ReplacingWithNoStepsKeepsTheDefaultStep) {
    ThreeSteps(2);
    Forget();
    seq.ReplaceSteps({});
    EXPECT_EQ(seq.steps().rows(), std::vector<std::string>{kDefault});
    EXPECT_EQ(seq.currentRow(), 0u);
    EXPECT_TRUE(Sends().empty());
}

// Opening a show to edit it switches no relay, yet the stale editing state cannot overwrite
// the first loaded step: it holds that step now, rewritten in normal form like a selection.
TEST_F(ListCommandsTest, ReplacingWhileIdleLoadsTheFirstStepWithoutSending) {
    ThreeSteps(2);
    Forget();
    // The delay columns hold "0012", which reads as 12. The row is rewritten with it
    // right-aligned, as Step(..., 12) makes.
    const std::vector<std::string> loaded{"0001000000000000 - 0012    ", Step(Pattern({5}), 6)};

    seq.ReplaceSteps(loaded);

    EXPECT_TRUE(Sends().empty());
    EXPECT_EQ(seq.currentRow(), 0u);
    EXPECT_EQ(seq.rowText(0), Step(Pattern({4}), 12));
    ExpectEditingStateShows(Pattern({4}), "12");
    seq.ToggleRelay(1);
    EXPECT_EQ(seq.rowText(0), Step(Pattern({1, 4}), 12));
    EXPECT_EQ(seq.rowText(1), loaded[1]);
}

} // namespace

namespace {

// A list that Save would write with more steps than Open and relay-play take is never made.
TEST_F(ListCommandsTest, AFullListTakesNoMoreStepsAndSaysTheLimit) {
    // One row short of the limit filled with defaults, and a different last row, so any shift or
    // overwrite shows up.
    std::vector<std::string> full(sequence::kMaxSteps - 1, kDefault);
    full.push_back(Step(Pattern({2}), 5));
    seq.ReplaceSteps(full);
    seq.ClickRow(3);
    Forget();
    struct Command {
        const char* name;
        std::function<void()> run;
    };
    const Command commands[] = {
        {"Add", [&] { seq.Add(); }},
        {"Duplicate", [&] { seq.DuplicateStep(); }},
        {"Insert", [&] { seq.InsertEmptyStep(); }},
        {"Paste",
         [&] {
             seq.InsertSteps({kDefault, kDefault});
         }},
    };
    for (const Command& c : commands) {
        SCOPED_TRACE(c.name);
        try {
            c.run();
            // Reaching this line means the command returned instead of throwing ListFull.
            ADD_FAILURE() << "the list grew";
        } catch (const sequencer::ListFull& e) {
            // The message must state the limit. The row count, the current row, the last row and
            // the empty log show the refused command changed nothing.
            EXPECT_NE(std::string(e.what()).find("at most 1,000,000 steps"), std::string::npos)
                << e.what();
        }
        EXPECT_EQ(seq.rowCount(), sequence::kMaxSteps);
        EXPECT_EQ(seq.currentRow(), 3u);
        EXPECT_EQ(seq.rowText(sequence::kMaxSteps - 1), full.back());
        EXPECT_TRUE(log.empty());
    }
    // One short of the limit, one more fits, and no more.
    seq.Remove();
    seq.Add();
    EXPECT_EQ(seq.rowCount(), sequence::kMaxSteps);
}

} // namespace
