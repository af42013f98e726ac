/*
 * Edits the step list for the Sequencer and keeps the view in line with it: each command changes
 * steps_ first, then reports row count, row texts and current row to view_, then selects a row.
 * BeginChange points the StepList at recording_ so every row edit is written there, with the
 * current row before and after; EndChange hands that ListChange out. UndoChange and RedoChange
 * play such a change back through Restore, which keeps the current row on the playing step while
 * playing_ is set and otherwise returns to the recorded row.
 */
#include "sequencer/sequencer.h"

#include "sequence/range_error.h"
#include "sequence/sequence_file.h"
#include "sequence/step_text.h"

#include <algorithm>
#include <utility>

namespace sequencer {

void Sequencer::ShowRowsMoved(std::size_t oldCount) {
    if (steps_.count() != oldCount) {
        view_.RowCountChanged(steps_.count());
    }
    view_.AllRowsChanged();
}

void Sequencer::DuplicateStep() {
    InsertSteps({steps_.text(steps_.current())});
}

void Sequencer::InsertEmptyStep() {
    InsertSteps({std::string(sequence::kDefaultStep)});
}

void Sequencer::InsertSteps(const std::vector<std::string>& steps) {
    if (steps.empty()) {
        return;
    }
    // Comparing against kMaxSteps minus count, rather than adding to count, keeps the size_t sum
    // from wrapping. With 3 free places, inserting 4 steps throws ListFull before any row is
    // inserted.
    if (steps.size() > sequence::kMaxSteps - steps_.count()) {
        throw ListFull(steps.size());
    }
    const std::size_t oldCount = steps_.count();
    // New steps go right after the current row, in the given order. With row 2 current and two
    // steps, they land at rows 3 and 4, and row 3 becomes current.
    const std::size_t first = steps_.current() + 1;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        steps_.Insert(first + i, steps[i]);
    }
    // All rows are reported because every row below the insertion point has moved.
    ShowRowsMoved(oldCount);
    SetCurrentRow(first);
}

void Sequencer::DeleteStep() {
    // The list keeps at least one row, so the only row is never deleted.
    if (steps_.count() == 1) {
        return;
    }
    const std::size_t oldCount = steps_.count();
    const std::size_t oldCurrent = steps_.current();
    steps_.Erase(oldCurrent);
    ShowRowsMoved(oldCount);
    // The index moves only when the last row was deleted and the index fell back by one.
    if (steps_.current() != oldCurrent) {
        view_.CurrentRowChanged(steps_.current());
    }
    // Also when the index stayed: another step is under it now.
    SelectionAction();
}

void Sequencer::MoveStepUp() {
    const std::size_t row = steps_.current();
    if (row == 0) {
        return;
    }
    // Swap(row - 1) exchanges rows row - 1 and row. Only those two texts change, so the row count
    // is not reported.
    steps_.Swap(row - 1);
    view_.RowTextChanged(row - 1);
    view_.RowTextChanged(row);
    SetCurrentRow(row - 1);
}

void Sequencer::MoveStepDown() {
    const std::size_t row = steps_.current();
    if (row + 1 >= steps_.count()) {
        return;
    }
    steps_.Swap(row);
    view_.RowTextChanged(row);
    view_.RowTextChanged(row + 1);
    SetCurrentRow(row + 1);
}

// --- history ---

void Sequencer::BeginChange() {
    // Starts from an empty change. From here until EndChange, every StepList edit is added to
    // recording_.
    recording_ = ListChange();
    recording_.SetCurrentBefore(steps_.current());
    steps_.RecordInto(&recording_);
}

ListChange Sequencer::EndChange() {
    steps_.RecordInto(nullptr);
    recording_.SetCurrentAfter(steps_.current());
    // Hands the recorded change to the caller and leaves an empty one in its place, so a second
    // EndChange returns an empty change.
    return std::exchange(recording_, ListChange());
}

void Sequencer::UndoChange(ListChange& change) {
    Restore(change, true);
}

void Sequencer::RedoChange(ListChange& change) {
    Restore(change, false);
}

void Sequencer::Restore(ListChange& change, bool undo) {
    const std::size_t oldCount = steps_.count();
    const std::size_t oldCurrent = steps_.current();
    // While playing, the current row is the step on the board, so it stays with that step.
    std::size_t playingStep = oldCurrent;
    // The change is given an index to keep up to date only while playing_ is set; otherwise it
    // gets null.
    std::size_t* followed = playing_ ? &playingStep : nullptr;
    if (undo) {
        change.Undo(steps_, followed);
    } else {
        change.Redo(steps_, followed);
    }
    const std::size_t wanted =
        playing_ ? playingStep : (undo ? change.currentBefore() : change.currentAfter());
    // Clamped because SetCurrent throws past the end, and the recorded row may lie beyond a list
    // the change has made shorter.
    steps_.SetCurrent(std::min(wanted, steps_.count() - 1));
    ShowRowsMoved(oldCount);
    if (steps_.current() != oldCurrent) {
        view_.CurrentRowChanged(steps_.current());
    }
    try {
        LoadCurrentRow(false);
    } catch (const sequence::RangeError&) {
        // The row is back as it was; the editing state shows what could be read of it, as
        // the selection action leaves it, and the next selection reports the short row.
    }
}

} // namespace sequencer
