// The history's limits: a byte budget that long sessions of big opens stay within, and merged
// typing that ends where it began leaving nothing to undo.
#include "board/command_sink.h"
#include "sequence/step_text.h"
#include "sequencer/sequencer.h"
#include "sequencer/view.h"
#include "ui/step_history.h"

#include <QUndoStack>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Counts the Send calls, so a test can check that undo sends nothing to the board.
class NoBoard : public board::CommandSink {
public:
    void Send(const board::BoardCommand& /*command*/) override { ++sent; }
    int sent = 0;
};

class StepHistoryTest : public testing::Test {
protected:
    // Declared in this order so board and view exist before seq, and seq before history, because
    // members are built in declaration order.
    NoBoard board;
    sequencer::View view;
    sequencer::Sequencer seq{board, view};
    ui::StepHistory history{seq, nullptr};
};

TEST_F(StepHistoryTest, BigEditsStayWithinTheBudgetAndTheNewestStillUndoes) {
    std::vector<std::string> big(100'000, std::string(sequence::kDefaultStep));
    for (int i = 0; i < 12; ++i) {
        // Each round changes the first character, 'a' to 'l', so every recorded state differs and
        // rowText(0)[0] tells undo from redo: after round 11 the row holds 'l' and undo gives 'k'.
        big[0][0] = static_cast<char>('a' + i);
        history.Record(QStringLiteral("Open"), [&] { seq.ReplaceSteps(big); });
        EXPECT_LE(history.bytes(), ui::StepHistory::kByteBudget);
    }
    // Older entries were dropped to stay within the budget, but more than one remains, so the
    // newest can still be undone.
    EXPECT_LT(history.stack()->count(), 12);
    EXPECT_GT(history.stack()->count(), 1);
    const int sent = board.sent;
    history.stack()->undo();
    EXPECT_EQ(seq.rowText(0)[0], 'k');
    EXPECT_EQ(board.sent, sent);
    history.stack()->redo();
    EXPECT_EQ(seq.rowText(0)[0], 'l');
}

TEST_F(StepHistoryTest, TypingBackToTheStartLeavesNothingToUndo) {
    seq.LoadEditingState(0);
    for (const char* text : {"12", "1"}) {
        // With kDelayMerge, typing "12" and then "1" merges into one edit that ends where it
        // began, so it is removed.
        history.Record(
            QStringLiteral("Delay"), [&] { seq.SetDelayField(text); },
            ui::StepHistory::kDelayMerge);
    }
    EXPECT_EQ(history.stack()->count(), 0);
    EXPECT_EQ(seq.rowText(0), sequence::kDefaultStep);
}

TEST_F(StepHistoryTest, AFailedEditIsRecordedAsFarAsItWent) {
    seq.SetRowCount(2);
    seq.SetRowText(1, "11"); // too short for the selection action
    // Add throws partway through, yet one entry is pushed; undoing it brings back two rows with
    // the current row at 0.
    EXPECT_THROW(history.Record(QStringLiteral("Add"), [&] { seq.Add(); }), sequence::RangeError);
    ASSERT_EQ(history.stack()->count(), 1);
    history.stack()->undo();
    EXPECT_EQ(seq.rowCount(), 2u);
    EXPECT_EQ(seq.currentRow(), 0u);
}

} // namespace
