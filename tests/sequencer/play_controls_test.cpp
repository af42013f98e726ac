// Pause, step by step and start from here, on the engine without a clock.
#include "recording.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using sequencer_test::Pattern;
using sequencer_test::SendOf;
using sequencer_test::SequencerTest;
using sequencer_test::Step;

using Sent = std::vector<std::string>;

// Adds two helpers to the shared fixture: a fixed three-step list and a counter of the ticks to
// the next row change.
class PlayControlsTest : public SequencerTest {
protected:
    // Delays 3, 1, 2; relay k+1 on in step k; the first step selected.
    void ThreeSteps(bool repeat = false) {
        SetRows({Step(Pattern({1}), 3), Step(Pattern({2}), 1), Step(Pattern({3}), 2)});
        // Selecting row 0 may send its pattern; the Forget below drops that, so tests compare only
        // the sends they cause themselves.
        seq.ClickRow(0);
        seq.SetRepeat(repeat);
        Forget();
    }
    // Ticks until the current row changes; how many that took.
    int TicksUntilTheRowChanges() {
        // Remembered before ticking, so any move away from it counts, including a wrap to row 0.
        const std::size_t row = seq.currentRow();
        // The cap of 100 ends the loop on a held last step, where the row never changes; -1 then
        // reports that.
        for (int ticks = 1; ticks <= 100; ++ticks) {
            seq.StepTick();
            if (seq.currentRow() != row) {
                return ticks;
            }
        }
        return -1;
    }
};

TEST_F(PlayControlsTest, PauseAndResumeMidStepGiveExactlyTheRemainingTicks) {
    // Pauses at each offset 0, 1 and 2 into the first step's 3-tick delay; each pass rebuilds the
    // list and ends with Stop, so passes do not affect one another.
    for (int before = 0; before < 3; ++before) {
        ThreeSteps();
        seq.Start();
        for (int t = 0; t < before; ++t) {
            seq.StepTick();
        }
        // One seconds tick makes Total Time read 1, so the pause can be seen to freeze it.
        seq.SecondsTick();
        Forget();

        seq.Pause();
        EXPECT_TRUE(seq.paused());
        EXPECT_TRUE(seq.playing());
        // For example, before = 1: Start loads 3, one tick leaves 2, and the display shows "2".
        EXPECT_EQ(seq.countdownText(), std::to_string(3 - before)) << "the ticks left";
        // Ticks that still arrive while paused change nothing.
        for (int t = 0; t < 5; ++t) {
            seq.StepTick();
            seq.SecondsTick();
        }
        EXPECT_EQ(seq.currentRow(), 0u);
        EXPECT_EQ(seq.stepCountdown(), 3 - before);
        EXPECT_EQ(seq.secondsText(), "1");
        EXPECT_EQ(seq.elapsedSeconds(), 1);
        EXPECT_TRUE(Sends().empty()) << "pausing sends nothing; the board keeps its pattern";

        seq.Resume();
        EXPECT_FALSE(seq.paused());
        // Resume must continue the interrupted count, not reload it: 3 - before ticks, not 3.
        EXPECT_EQ(TicksUntilTheRowChanges(), 3 - before) << "paused after " << before;
        EXPECT_EQ(Sends(), Sent{SendOf(Pattern({2}))});
        // And the list goes on as if nothing had happened.
        EXPECT_EQ(TicksUntilTheRowChanges(), 1);
        EXPECT_EQ(seq.currentRow(), 2u);
        seq.Stop();
    }
}

// Pause only takes effect while playing and not paused; Resume only while paused.
TEST_F(PlayControlsTest, PauseAndResumeOnlyWhereTheyMeanSomething) {
    ThreeSteps();
    seq.Pause();
    EXPECT_FALSE(seq.paused()) << "nothing plays";
    seq.Start();
    seq.Resume();
    EXPECT_FALSE(seq.paused());
    seq.Pause();
    seq.Pause();
    EXPECT_TRUE(seq.paused());
    // MirrorView logs "paused on" once for each report, so a count of 1 shows the second Pause
    // reported nothing.
    EXPECT_EQ(std::count(log.begin(), log.end(), "paused on"), 1);
}

// One row of the NextStep and PreviousStep table: the starting row, the Repeat setting, the
// direction and the expected outcome.
struct StepCase {
    const char* name;
    std::size_t from;
    bool repeat;
    bool next; // else previous
    std::size_t to;
    std::optional<int> sentRelay; // the pattern sent, relay k on; none: nothing
};

class StepByStep : public PlayControlsTest, public testing::WithParamInterface<StepCase> {};

TEST_P(StepByStep, MovesThroughTheSelectionActionAndLoadsTheCount) {
    const StepCase& c = GetParam();
    // Each case runs idle and then paused, because stepping is allowed in both and must act the
    // same.
    for (const bool paused : {false, true}) {
        ThreeSteps(c.repeat);
        if (paused) {
            seq.Start();
            seq.Pause();
        }
        // Makes the starting row current; its send is dropped by the Forget below.
        seq.ClickRow(c.from);
        Forget();
        // Kept to show that a refused move leaves the count as it was.
        const long countBefore = seq.stepCountdown();
        c.next ? seq.NextStep() : seq.PreviousStep();
        EXPECT_EQ(seq.currentRow(), c.to) << (paused ? "paused" : "idle");
        if (c.sentRelay) {
            EXPECT_EQ(Sends(), Sent{SendOf(Pattern({*c.sentRelay}))});
            // The delays of ThreeSteps; a move loads the delay of the row it reaches, e.g. next
            // from 0 to 1 sends relay 2 and loads 1.
            const long delays[] = {3, 1, 2};
            EXPECT_EQ(seq.stepCountdown(), delays[c.to]);
            EXPECT_EQ(seq.countdownText(), std::to_string(delays[c.to]));
        } else {
            EXPECT_TRUE(Sends().empty());
            EXPECT_EQ(seq.stepCountdown(), countBefore);
        }
        // Stepping neither ends nor starts a pause.
        EXPECT_EQ(seq.paused(), paused);
        seq.Stop();
    }
}

// At an end of the list without Repeat the row holds and nothing is sent; with Repeat it wraps to
// the other end.
INSTANTIATE_TEST_SUITE_P(
    Ends, StepByStep,
    testing::Values(StepCase{"next_in_the_middle", 0, false, true, 1, 2},
                    StepCase{"next_at_the_last_holds", 2, false, true, 2, std::nullopt},
                    StepCase{"next_at_the_last_wraps_with_repeat", 2, true, true, 0, 1},
                    StepCase{"previous_in_the_middle", 2, false, false, 1, 2},
                    StepCase{"previous_at_the_first_holds", 0, false, false, 0, std::nullopt},
                    StepCase{"previous_at_the_first_wraps_with_repeat", 0, true, false, 2, 3}),
    [](const auto& info) { return std::string(info.param.name); });

// While time runs unpaused, both step buttons are ignored, even with Repeat on.
TEST_F(PlayControlsTest, StepsAreRefusedWhileTimeRuns) {
    ThreeSteps(true);
    seq.Start();
    Forget();
    seq.NextStep();
    seq.PreviousStep();
    EXPECT_EQ(seq.currentRow(), 0u);
    EXPECT_TRUE(Sends().empty());
    // Still the 3 that Start loaded.
    EXPECT_EQ(seq.stepCountdown(), 3);
}

// After one tick in row 0, two NextStep calls move to row 2 and load its delay 2; Resume then
// counts that whole delay rather than the remainder of row 0.
TEST_F(PlayControlsTest, AStepChosenWhilePausedPlaysItsWholeDelayAfterResume) {
    ThreeSteps();
    seq.Start();
    seq.StepTick();
    seq.Pause();
    seq.NextStep();
    seq.NextStep();
    EXPECT_EQ(seq.currentRow(), 2u);
    seq.Resume();
    Forget();
    // The last step's two ticks, then the hold: the display runs down to 0.
    std::vector<std::string> shown;
    for (int t = 0; t < 3; ++t) {
        seq.StepTick();
        shown.push_back(seq.countdownText());
    }
    // Ticks 1 and 2 bring the count to 0; the last row without Repeat then holds at 0.
    EXPECT_EQ(shown, (std::vector<std::string>{"1", "0", "0"}));
    EXPECT_EQ(seq.currentRow(), 2u);
    // Holding on the last row sends nothing.
    EXPECT_TRUE(Sends().empty());
}

// With row 1 current, StartFromCurrent begins playing there instead of at row 0.
TEST_F(PlayControlsTest, StartFromTheCurrentStepPlaysThatRowFirst) {
    ThreeSteps(true);
    seq.ClickRow(1);
    seq.SecondsTick(); // not playing: Total Time still counts from 0 below
    Forget();
    seq.StartFromCurrent();
    EXPECT_TRUE(seq.playing());
    EXPECT_EQ(Sends(), Sent{SendOf(Pattern({2}))}) << "sent once: the row is current already";
    EXPECT_EQ(seq.secondsText(), "0");
    EXPECT_EQ(seq.elapsedSeconds(), 0);
    // The delay of row 1.
    EXPECT_EQ(seq.stepCountdown(), 1);
    Forget();
    EXPECT_EQ(TicksUntilTheRowChanges(), 1);
    EXPECT_EQ(seq.currentRow(), 2u);
    // Row 2 lasts its 2 ticks, then Repeat wraps to row 0.
    EXPECT_EQ(TicksUntilTheRowChanges(), 2);
    EXPECT_EQ(seq.currentRow(), 0u) << "with Repeat the whole list follows";
    EXPECT_EQ(Sends(), (Sent{SendOf(Pattern({3})), SendOf(Pattern({1}))}));
}

// While paused, StartFromCurrent starts afresh from the row NextStep chose (row 1), sending it and
// loading its full delay 1, instead of resuming.
TEST_F(PlayControlsTest, StartFromTheCurrentStepWhilePausedStartsOver) {
    ThreeSteps();
    seq.Start();
    seq.StepTick();
    seq.Pause();
    seq.NextStep();
    Forget();
    seq.StartFromCurrent();
    EXPECT_FALSE(seq.paused());
    EXPECT_EQ(Sends(), Sent{SendOf(Pattern({2}))});
    EXPECT_EQ(seq.stepCountdown(), 1);
}

// Stop, Start and New while paused do exactly what they do while playing, and end the pause.
TEST_F(PlayControlsTest, StopStartAndNewWhilePausedAreTheOrdinaryOnes) {
    // A command under test, named for messages, with whether the sequencer should be playing
    // afterwards.
    struct Ending {
        const char* name;
        void (sequencer::Sequencer::*command)();
        bool playingAfter;
    };
    const Ending endings[] = {{"Stop", &sequencer::Sequencer::Stop, false},
                              {"Start", &sequencer::Sequencer::Start, true},
                              {"New", &sequencer::Sequencer::New, false}};
    // For each command, the unpaused pass records its sends and the paused pass must match them.
    for (const Ending& e : endings) {
        Sent expected;
        // False comes first, so expected is filled before the paused pass compares against it.
        for (const bool pause : {false, true}) {
            ThreeSteps();
            seq.Start();
            // Three ticks use up row 0's delay of 3, so the command acts from row 1.
            seq.StepTick();
            seq.StepTick();
            seq.StepTick();
            if (pause) {
                seq.Pause();
            }
            Forget();
            (seq.*e.command)();
            EXPECT_EQ(seq.playing(), e.playingAfter) << e.name;
            EXPECT_FALSE(seq.paused()) << e.name;
            if (!pause) {
                expected = Sends();
            } else {
                EXPECT_EQ(Sends(), expected) << e.name;
            }
            // Resets the sequencer for the next pass.
            seq.Stop();
        }
    }
}

} // namespace
