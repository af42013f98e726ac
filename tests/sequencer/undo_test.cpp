// Every list command recorded, undone and redone as plain calls: the rows come back byte for
// byte with the current row, the editing state is loaded from it, and nothing is sent.
#include "recording.h"

#include "sequence/decimal.h"
#include "sequence/step_text.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using sequencer_test::Pattern;
using sequencer_test::SendOf;
using sequencer_test::SequencerTest;
using sequencer_test::Step;

const std::string kDefault(sequence::kDefaultStep);
const std::string kAllOff(sequence::kAllOffPattern);
// Rows no selection has rewritten yet: a delay typed with leading zeros and a short row.
const std::string kOdd = "0010000000000000 - 0012    ";
const std::string kShort = "1111";
const std::string kA = Step(Pattern({1}), 3);
const std::string kB = Step(Pattern({2}), 1);
const std::vector<std::string> kRows{kA, kB, kOdd, kShort};

struct CommandCase {
    const char* name;
    std::size_t current; // made current by a click before the command
    std::function<void(sequencer::Sequencer&)> command;
    std::vector<std::string> rowsAfter;
    std::size_t currentAfter;
    std::vector<std::string> sent; // patterns
};

std::vector<CommandCase> Commands() {
    using S = sequencer::Sequencer;
    const std::string oddRewritten = Step(Pattern({3}), 12);
    const std::string pastedA = Step(Pattern({7}), 2);
    const std::string pastedB = "0000000100000000 -  005    ";
    return {
        {"relay",
         1,
         [](S& s) { s.ToggleRelay(5); },
         {kA, Step(Pattern({2, 5}), 1), kOdd, kShort},
         1,
         {}},
        {"delay",
         1,
         [](S& s) { s.SetDelayField("7"); },
         {kA, Step(Pattern({2}), 7), kOdd, kShort},
         1,
         {}},
        {"delay arrow",
         1,
         [](S& s) { s.StepDelay(+1); },
         {kA, Step(Pattern({2}), 2), kOdd, kShort},
         1,
         {}},
        // The selection action rewrites the odd row it lands on: one step with the rest.
        {"add",
         1,
         [](S& s) { s.Add(); },
         {kA, kB, oddRewritten, kShort, kShort},
         2,
         {Pattern({3})}},
        {"remove", 1, [](S& s) { s.Remove(); }, {kA, kB, kOdd}, 1, {}},
        {"clear", 1, [](S& s) { s.Clear(); }, {kDefault}, 0, {kAllOff}},
        {"clear on the first", 0, [](S& s) { s.Clear(); }, {kDefault}, 0, {kAllOff, kAllOff}},
        {"new", 1, [](S& s) { s.New(); }, {kDefault}, 0, {kAllOff}},
        {"open",
         1,
         [](S& s) { s.ReplaceSteps({Step(Pattern({9}), 4)}); },
         {Step(Pattern({9}), 4)},
         0,
         {}},
        {"duplicate",
         1,
         [](S& s) { s.DuplicateStep(); },
         {kA, kB, kB, kOdd, kShort},
         2,
         {Pattern({2})}},
        {"duplicate the last",
         2,
         [](S& s) { s.DuplicateStep(); },
         {kA, kB, oddRewritten, oddRewritten, kShort},
         3,
         {Pattern({3})}},
        {"insert empty",
         1,
         [](S& s) { s.InsertEmptyStep(); },
         {kA, kB, kDefault, kOdd, kShort},
         2,
         {kAllOff}},
        {"delete", 1, [](S& s) { s.DeleteStep(); }, {kA, oddRewritten, kShort}, 1, {Pattern({3})}},
        {"delete the first",
         0,
         [](S& s) { s.DeleteStep(); },
         {kB, kOdd, kShort},
         0,
         {Pattern({2})}},
        {"move up", 1, [](S& s) { s.MoveStepUp(); }, {kB, kA, kOdd, kShort}, 0, {Pattern({2})}},
        {"move down", 1, [](S& s) { s.MoveStepDown(); }, {kA, kOdd, kB, kShort}, 2, {Pattern({2})}},
        {"paste",
         1,
         [pastedA, pastedB](S& s) {
             s.InsertSteps({pastedA, pastedB});
         },
         {kA, kB, pastedA, pastedB, kOdd, kShort},
         2,
         {Pattern({7})}},
    };
}

class UndoTest : public SequencerTest {
protected:
    void Prepare(std::size_t current) {
        SetRows(kRows);
        seq.ClickRow(current);
        Forget();
    }

    // What the selection action's load shows for row, without its rewrite.
    void ExpectEditingStateOf(const std::string& row, const std::string& where) {
        const std::string pattern = sequence::ReadPattern(row);
        EXPECT_EQ(seq.patternField(), pattern) << where;
        EXPECT_EQ(seq.delayField(), sequence::PlainDecimal(sequence::ReadDelay(row))) << where;
        for (int k = 1; k <= sequencer_test::kRelays; ++k) {
            EXPECT_EQ(seq.relayShownOn(k), pattern[static_cast<std::size_t>(k - 1)] == '1')
                << where << " relay " << k;
        }
    }

    std::vector<std::string> SentPatterns(const std::vector<std::string>& patterns) const {
        std::vector<std::string> out;
        for (const std::string& p : patterns) {
            out.push_back(SendOf(p));
        }
        return out;
    }
};

TEST_F(UndoTest, EachCommandUndoesAndRedoesExactlyWithoutSending) {
    for (const CommandCase& c : Commands()) {
        SCOPED_TRACE(c.name);
        Prepare(c.current);
        // The click may have rewritten an odd row already.
        const std::vector<std::string> before = seq.steps().rows();

        seq.BeginChange();
        c.command(seq);
        sequencer::ListChange change = seq.EndChange();
        EXPECT_EQ(seq.steps().rows(), c.rowsAfter);
        EXPECT_EQ(seq.currentRow(), c.currentAfter);
        EXPECT_EQ(Sends(), SentPatterns(c.sent));
        ASSERT_FALSE(change.empty());
        Forget();

        for (int round = 0; round < 2; ++round) {
            seq.UndoChange(change);
            EXPECT_EQ(seq.steps().rows(), before) << "undo " << round;
            EXPECT_EQ(seq.currentRow(), c.current) << "undo " << round;
            ExpectEditingStateOf(before[c.current], "undo");

            seq.RedoChange(change);
            EXPECT_EQ(seq.steps().rows(), c.rowsAfter) << "redo " << round;
            EXPECT_EQ(seq.currentRow(), c.currentAfter) << "redo " << round;
            ExpectEditingStateOf(c.rowsAfter[c.currentAfter], "redo");
        }
        EXPECT_TRUE(sink.sent.empty());
        view.ExpectMirrors();
    }
}

TEST_F(UndoTest, CommandsThatCannotActChangeNothing) {
    const std::vector<std::pair<const char*, std::function<void()>>> cases{
        {"delete the only step", [this] { seq.DeleteStep(); }},
        {"move the first up", [this] { seq.MoveStepUp(); }},
        {"paste nothing", [this] { seq.InsertSteps({}); }},
    };
    for (const auto& [name, command] : cases) {
        SCOPED_TRACE(name);
        seq.BeginChange();
        command();
        EXPECT_TRUE(seq.EndChange().empty());
        EXPECT_EQ(seq.steps().rows(), std::vector<std::string>{kDefault});
        EXPECT_TRUE(sink.sent.empty());
    }
    SetRows({kA, kB});
    seq.ClickRow(1);
    Forget();
    seq.MoveStepDown();
    EXPECT_EQ(seq.steps().rows(), (std::vector<std::string>{kA, kB}));
    EXPECT_TRUE(log.empty());
}

TEST_F(UndoTest, DeletingTheLastStepMakesTheNewLastCurrent) {
    Prepare(2);
    seq.MoveStepDown(); // the odd step, rewritten, goes last
    Forget();
    // The short row that becomes current cannot be read: the selection action stops at it,
    // as it does wherever it meets one.
    EXPECT_THROW(seq.DeleteStep(), sequence::RangeError);
    EXPECT_EQ(seq.steps().rows(), (std::vector<std::string>{kA, kB, kShort}));
    EXPECT_EQ(seq.currentRow(), 2u);
    EXPECT_TRUE(sink.sent.empty());
}

TEST_F(UndoTest, UndoOntoAShortRowRestoresItAndLoadsWhatCanBeRead) {
    SetRows({kA, kShort});
    EXPECT_THROW(seq.SetCurrentRow(1), sequence::RangeError);
    Forget();
    seq.BeginChange();
    seq.InsertEmptyStep();
    sequencer::ListChange change = seq.EndChange();
    Forget();

    EXPECT_NO_THROW(seq.UndoChange(change));
    EXPECT_EQ(seq.steps().rows(), (std::vector<std::string>{kA, kShort}));
    EXPECT_EQ(seq.currentRow(), 1u);
    for (int k = 1; k <= 4; ++k) {
        EXPECT_TRUE(seq.relayShownOn(k)) << k;
    }
    EXPECT_NO_THROW(seq.RedoChange(change));
    EXPECT_EQ(seq.steps().rows(), (std::vector<std::string>{kA, kShort, kDefault}));
    EXPECT_TRUE(sink.sent.empty());
}

// Opening a big file over a big list must not keep both lists in the history.
TEST_F(UndoTest, AReplacedListIsKeptOnceAndComesBackOverAndOver) {
    const std::vector<std::string> oldRows(2000, kA);
    const std::vector<std::string> newRows(2000, kB);
    seq.ReplaceSteps(oldRows);
    Forget();
    seq.BeginChange();
    seq.ReplaceSteps(newRows);
    sequencer::ListChange change = seq.EndChange();
    Forget();

    // One list of 2000 heap texts is at least 2000 * (sizeof(std::string) + 32) bytes.
    const std::size_t oneList = oldRows.size() * (sizeof(std::string) + 32);
    EXPECT_LT(change.bytes(), oneList * 3 / 2);
    for (int round = 0; round < 2; ++round) {
        seq.UndoChange(change);
        EXPECT_EQ(seq.steps().rows(), oldRows);
        seq.RedoChange(change);
        EXPECT_EQ(seq.steps().rows(), newRows);
    }
    EXPECT_TRUE(sink.sent.empty());
}

TEST_F(UndoTest, UndoDuringPlaybackKeepsPlayingAndTheCount) {
    Prepare(0);
    seq.Start();
    seq.StepTick();
    const long countdown = seq.stepCountdown();
    seq.BeginChange();
    seq.DeleteStep();
    sequencer::ListChange change = seq.EndChange();
    Forget();

    seq.UndoChange(change);

    EXPECT_TRUE(seq.playing());
    EXPECT_EQ(seq.stepCountdown(), countdown);
    EXPECT_EQ(seq.steps().rows(), kRows);
    EXPECT_TRUE(sink.sent.empty());
    // The step that plays, B, stays current where the restored row A pushed it, and
    // playback goes on with the step after it.
    EXPECT_EQ(seq.currentRow(), 1u);
    for (long t = 0; t < countdown; ++t) {
        seq.StepTick();
    }
    EXPECT_EQ(seq.currentRow(), 2u);
    EXPECT_EQ(Sends(), std::vector<std::string>{SendOf(Pattern({3}))});
}

struct PlayingUndoCase {
    const char* name;
    std::size_t playing; // the row made current (and sent) during playback before the edit
    std::function<void(sequencer::Sequencer&)> edit; // done on that row, then undone
    std::size_t currentAfterUndo;
    std::size_t currentAfterRedo;
};

// Undo and redo during playback never move the step on the board: it stays current, follows
// rows inserted or removed before it, and gives way to its neighbour when its own row goes.
TEST_F(UndoTest, DuringPlaybackTheStepOnTheBoardStaysCurrent) {
    using S = sequencer::Sequencer;
    const std::vector<PlayingUndoCase> cases{
        {"relay on the playing step", 1, [](S& s) { s.ToggleRelay(9); }, 1, 1},
        {"insert before it", 1,
         [](S& s) {
             s.SetCurrentRow(0);
             s.InsertEmptyStep();
             s.SetCurrentRow(2);
         },
         1, 2},
        {"delete before it", 2,
         [](S& s) {
             s.SetCurrentRow(0);
             s.DeleteStep();
             s.SetCurrentRow(1);
         },
         2, 1},
        {"move it down", 1, [](S& s) { s.MoveStepDown(); }, 1, 2},
        // Its own row goes: the step before it stays current, so the show goes on with
        // what came after the step that went.
        {"duplicate it", 1, [](S& s) { s.DuplicateStep(); }, 1, 1},
        {"delete it", 1, [](S& s) { s.DeleteStep(); }, 2, 1},
        {"clear", 2, [](S& s) { s.Clear(); }, 0, 0},
    };
    for (const PlayingUndoCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetRows({kA, kB, Step(Pattern({3}), 2), Step(Pattern({4}), 2)});
        seq.ClickRow(0);
        seq.Start();
        seq.SetCurrentRow(c.playing);
        seq.BeginChange();
        c.edit(seq);
        sequencer::ListChange change = seq.EndChange();
        Forget();

        seq.UndoChange(change);
        EXPECT_EQ(seq.currentRow(), c.currentAfterUndo);
        ExpectEditingStateOf(seq.rowText(seq.currentRow()), "undo");
        seq.RedoChange(change);
        EXPECT_EQ(seq.currentRow(), c.currentAfterRedo);
        EXPECT_TRUE(sink.sent.empty());
        EXPECT_TRUE(seq.playing());
        view.ExpectMirrors();
        seq.Stop();
    }
}

TEST_F(UndoTest, TypingOnOneStepAbsorbsIntoOneChange) {
    Prepare(1);
    std::vector<sequencer::ListChange> typed;
    for (const char* text : {"1", "12", "123"}) {
        seq.BeginChange();
        seq.SetDelayField(text);
        typed.push_back(seq.EndChange());
    }
    // "1" is the delay the step has already: nothing to record.
    EXPECT_TRUE(typed[0].empty());
    sequencer::ListChange merged = typed[1];
    ASSERT_TRUE(merged.Absorb(typed[2]));
    EXPECT_FALSE(merged.ChangesNothing());
    seq.UndoChange(merged);
    EXPECT_EQ(seq.steps().rows(), kRows);
    EXPECT_EQ(seq.delayField(), "1");

    // A change to another row, or of more than one row, is not absorbed.
    seq.ClickRow(0);
    seq.BeginChange();
    seq.SetDelayField("9");
    const sequencer::ListChange otherRow = seq.EndChange();
    EXPECT_FALSE(merged.Absorb(otherRow));
    seq.BeginChange();
    seq.Add();
    const sequencer::ListChange add = seq.EndChange();
    EXPECT_FALSE(merged.Absorb(add));
}

TEST_F(UndoTest, AChangeHoldsOnlyTheRowsItTouched) {
    std::vector<std::string> many(10'000, kA);
    SetRows(many);
    seq.ClickRow(5'000);
    seq.BeginChange();
    seq.ToggleRelay(9);
    const std::size_t toggle = seq.EndChange().bytes();
    seq.BeginChange();
    seq.MoveStepUp();
    const std::size_t move = seq.EndChange().bytes();
    EXPECT_LT(toggle, 1'000u);
    EXPECT_LT(move, 1'000u);
}

} // namespace
