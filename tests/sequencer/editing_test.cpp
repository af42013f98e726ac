/*
 * Checks the sequencer's editing: what a new sequencer holds, selecting rows by setting or
 * clicking, changing the row count and row text, the delay field and its arrows, relay presses and
 * LoadEditingState. The fixture gives seq, the recorded event log, the sink of sends and helpers
 * to fill rows and forget events. Tests compare the log with events in the exact order they
 * happen. Only selecting a row sends a pattern; editing rewrites the current row and sends
 * nothing.
 */
#include "recording.h"

#include "sequence/step_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using sequencer_test::EventLog;
using sequencer_test::Pattern;
using sequencer_test::SendOf;
using sequencer_test::SequencerTest;
using sequencer_test::Step;

// The row a new sequencer holds, with a delay of 1.
constexpr const char* kDefault = "0000000000000000 -    1    ";
const std::string kOff(sequence::kAllOffPattern);

using EditingTest = SequencerTest;

TEST_F(EditingTest, StartsInTheStateTheWindowIsCreatedWith) {
    EXPECT_EQ(seq.steps().rows(), std::vector<std::string>{kDefault});
    EXPECT_EQ(seq.currentRow(), 0u);
    EXPECT_EQ(seq.relayPattern(), kOff);
    EXPECT_EQ(seq.patternField(), kOff);
    // The field says 10 while the row says 1. The first edit therefore writes 10 into the row, as
    // the test of the first relay press shows.
    EXPECT_EQ(seq.delayField(), "10");
    for (int k = 1; k <= sequencer_test::kRelays; ++k) {
        EXPECT_FALSE(seq.relayShownOn(k)) << k;
    }
    EXPECT_EQ(seq.stepCountdown(), 0);
    EXPECT_EQ(seq.elapsedSeconds(), 0);
    EXPECT_EQ(seq.countdownText(), "0");
    EXPECT_EQ(seq.secondsText(), "0");
    EXPECT_FALSE(seq.playing());
    EXPECT_FALSE(seq.repeat());
    EXPECT_TRUE(log.empty());
}

// Selection happens in this order: the current row changes, the editing fields load, the row is
// rewritten if the delay text changed, and then the pattern is sent.
TEST_F(EditingTest, SettingAnotherRowRunsTheSelectionActionBeforeReturning) {
    SetRows({Step(Pattern({1}), 3), Step(Pattern({2}), 5)});

    seq.SetCurrentRow(1);

    // The row is rewritten because the delay field's text changed (10 -> 5).
    EXPECT_EQ(log, (EventLog{"current 1", "delay 5", "row 1", SendOf(Pattern({2}))}));
    EXPECT_EQ(seq.patternField(), Pattern({2}));
    EXPECT_EQ(seq.relayPattern(), Pattern({2}));
    EXPECT_TRUE(seq.relayShownOn(2));
    EXPECT_FALSE(seq.relayShownOn(1));

    Forget();
    // Setting the row that is already current records nothing and sends nothing.
    seq.SetCurrentRow(1);
    EXPECT_TRUE(log.empty());
}

// A click always sends, even on the current row. A row index past the end throws.
TEST_F(EditingTest, AClickRunsTheSelectionActionAgainOnTheCurrentRow) {
    SetRows({Step(Pattern({1}), 3), Step(Pattern({2}), 5)});
    seq.ClickRow(0);
    seq.ClickRow(0);
    // the second time the delay field already says 3, so the row is not rewritten
    EXPECT_EQ(log, (EventLog{"delay 3", "row 0", SendOf(Pattern({1})), SendOf(Pattern({1}))}));
    EXPECT_THROW(seq.ClickRow(2), std::out_of_range);
}

TEST_F(EditingTest, ChangingTheRowCountOrARowTextRunsNothing) {
    SetRows({Step(Pattern({1}), 3), Step(Pattern({2}), 5), Step(Pattern({3}), 7)});
    seq.SetCurrentRow(2);
    Forget();

    // Cutting the list moves the current row from 2 to the new last row, 1, without running the
    // selection.
    seq.SetRowCount(2);
    EXPECT_EQ(log, (EventLog{"count 2", "current 1"}));
    EXPECT_EQ(seq.delayField(), "7"); // the editing state still shows the cut row
    EXPECT_EQ(seq.patternField(), Pattern({3}));

    Forget();
    // Only the text up to the first line break is kept.
    seq.SetRowText(0, "anything\r\nelse");
    EXPECT_EQ(seq.rowText(0), "anything");
    // A count of zero still leaves one row, and row 0 keeps its text.
    seq.SetRowCount(0);
    EXPECT_EQ(log, (EventLog{"row 0", "count 1", "current 0"}));
    EXPECT_EQ(seq.rowText(0), "anything");
}

// The row is rewritten only when the delay text changes, and only when a step can be built from
// it.
TEST_F(EditingTest, TheDelayFieldStoresTheStepOnlyWhenItsTextChanges) {
    seq.SetRowText(0, "left alone");
    seq.SetDelayField("10"); // the text it already has
    EXPECT_EQ(seq.rowText(0), "left alone");

    // 1, 12, 123 and 1234 each rewrite the row. 12345 is above 9999, so nothing is built.
    for (const std::string typed : {"1", "12", "123", "1234", "12345"}) {
        seq.SetDelayField(typed);
    }
    // too large a value builds nothing: the row keeps the last text that fitted
    EXPECT_EQ(seq.rowText(0), "0000000000000000 - 1234    ");
    EXPECT_EQ(seq.delayField(), "12345");
}

struct ArrowCase {
    const char* field;
    int direction;
    const char* expected;
};

class DelayArrowTest : public SequencerTest, public testing::WithParamInterface<ArrowCase> {};

// After the arrow, the row must be rebuilt with the all-off pattern and the clamped delay.
TEST_P(DelayArrowTest, StepsWithinOneTo9999AndStoresTheStep) {
    const ArrowCase& c = GetParam();
    seq.SetDelayField(c.field);
    seq.StepDelay(c.direction);
    EXPECT_EQ(seq.delayField(), c.expected);
    EXPECT_EQ(seq.rowText(0), *sequence::BuildStepText(kOff, c.expected));
}

// The arrows stay within 1 to 9999. Unreadable, empty or negative text goes to 1, and "0012" reads
// as 12 so it goes up to 13. 20000 and a number too big to read both end at 9999.
INSTANTIATE_TEST_SUITE_P(Cases, DelayArrowTest,
                         testing::Values(ArrowCase{"10", +1, "11"}, ArrowCase{"10", -1, "9"},
                                         ArrowCase{"1", -1, "1"}, ArrowCase{"9999", +1, "9999"},
                                         ArrowCase{"9998", +1, "9999"}, ArrowCase{"abc", +1, "1"},
                                         ArrowCase{"", -1, "1"}, ArrowCase{"0012", +1, "13"},
                                         ArrowCase{"-40", +1, "1"}, ArrowCase{"20000", -1, "9999"},
                                         ArrowCase{"99999999999999999999", +1, "9999"}));

// Relay k is pattern character k-1, and relays are numbered 1 to 16. Pressing twice brings back
// the default row because the delay field already says 1.
TEST_F(EditingTest, ARelayPressRewritesTheStepAndSendsNothing) {
    seq.SetDelayField("1");
    seq.ToggleRelay(4);
    EXPECT_EQ(seq.rowText(0), "0001000000000000 -    1    ");
    EXPECT_TRUE(seq.relayShownOn(4));
    EXPECT_EQ(seq.relayPattern(), Pattern({4}));
    EXPECT_EQ(seq.patternField(), Pattern({4}));

    seq.ToggleRelay(4);
    EXPECT_EQ(seq.rowText(0), kDefault);
    EXPECT_FALSE(seq.relayShownOn(4));
    EXPECT_TRUE(sink.sent.empty());
    EXPECT_THROW(seq.ToggleRelay(17), std::out_of_range);
    EXPECT_THROW(seq.ToggleRelay(0), std::out_of_range);
}

// After Start the pattern buffer holds relay 1 but the panel shows it off. The first press turns
// the panel on and leaves the buffer as it was; the second turns both off.
TEST_F(EditingTest, WhatThePanelShowsNotThePatternDecidesTheToggle) {
    SetRows({Step(Pattern({1}), 3)});
    seq.Start(); // puts row 0's pattern into the buffer; the panel still shows all off
    ASSERT_EQ(seq.relayPattern(), Pattern({1}));
    ASSERT_FALSE(seq.relayShownOn(1));

    seq.ToggleRelay(1);
    EXPECT_TRUE(seq.relayShownOn(1));
    EXPECT_EQ(seq.relayPattern(), Pattern({1}));
    seq.ToggleRelay(1);
    EXPECT_FALSE(seq.relayShownOn(1));
    EXPECT_EQ(seq.relayPattern(), kOff);
}

TEST_F(EditingTest, TheFirstRelayPressAfterStartUpWritesTheDesignDelay) {
    seq.ToggleRelay(1);
    EXPECT_EQ(seq.rowText(0), "1000000000000000 -   10    ");
}

// An 'x' shows and plays as off, but a press on another relay keeps it. Pressing its own button
// writes the state the panel shows, which is '1'.
TEST_F(EditingTest, OtherPatternCharactersCountAsOffAndAreKept) {
    SetRows({"11x0000000000000 -    4    "});
    seq.ClickRow(0);
    EXPECT_FALSE(seq.relayShownOn(3));
    EXPECT_EQ(Sends(), (std::vector<std::string>{SendOf(Pattern({1, 2}))}));

    seq.ToggleRelay(5);
    EXPECT_EQ(seq.rowText(0), "11x0100000000000 -    4    ");
    // the button's position decides, so the x becomes a 1
    seq.ToggleRelay(3);
    EXPECT_EQ(seq.rowText(0), "1110100000000000 -    4    ");
}

TEST_F(EditingTest, ARowTypedByAnotherCopyIsRewrittenInNormalForm) {
    // columns 20-23 hold "  00", so the delay reads 0
    SetRows({"0100000000000000 -   0012    "});
    seq.ClickRow(0);
    // The rewritten row and the field both carry the delay that was read, 0, and the click sends
    // relay 2.
    EXPECT_EQ(seq.delayField(), "0");
    EXPECT_EQ(seq.rowText(0), "0100000000000000 -    0    ");
    EXPECT_EQ(Sends(), (std::vector<std::string>{SendOf(Pattern({2}))}));
}

// The fields fill from row 0, so the delay field says 1, and no pattern goes out.
TEST_F(EditingTest, LoadingTheEditingStateSendsNothing) {
    seq.LoadEditingState(0);
    EXPECT_EQ(seq.delayField(), "1");
    EXPECT_EQ(seq.rowText(0), kDefault);
    EXPECT_TRUE(sink.sent.empty());
}

// Loading row 1 also makes it current. The next press then changes row 1 and leaves row 0 alone.
TEST_F(EditingTest, LoadingAnotherRowMakesItCurrentSoEditsGoIntoIt) {
    SetRows({Step(Pattern({1}), 3), Step(Pattern({2}), 5)});
    seq.LoadEditingState(1);
    EXPECT_EQ(seq.currentRow(), 1u);
    EXPECT_EQ(seq.delayField(), "5");
    seq.ToggleRelay(6);
    EXPECT_EQ(seq.rowText(0), Step(Pattern({1}), 3));
    EXPECT_EQ(seq.rowText(1), Step(Pattern({2, 6}), 5));
    EXPECT_TRUE(sink.sent.empty());
}

} // namespace
