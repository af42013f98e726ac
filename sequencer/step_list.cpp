/*
 * Holds the step texts and the current index, and never lets the list fall below one row. The
 * constructor starts with the default step, SetCount clamps to 1, Replace fills an empty list, and
 * Erase keeps the last row. Each edit passes its text through CutAtLineBreak and, while RecordInto
 * has set recording_, adds a RowChange before rows_ is touched. A change records what it takes to
 * play the edit back: cut-off rows for Count, old and new text for Text, the whole old list for
 * Replace, the text for Insert and Erase, and only the row for Swap. ExchangeRows changes rows_
 * without recording.
 */
#include "sequencer/step_list.h"

#include "sequence/step_text.h"
#include "sequencer/list_change.h"

#include <stdexcept>
#include <utility>

namespace sequencer {

namespace {
using Kind = ListChange::RowChange::Kind;

// Returns the exception rather than throwing it, so callers write throw NoRow(...). For example:
// "Row 5 is not in the list of 3 steps".
std::out_of_range NoRow(std::size_t row, std::size_t count) {
    return std::out_of_range("Row " + std::to_string(row) + " is not in the list of " +
                             std::to_string(count) + " steps");
}
} // namespace

StepList::StepList() : rows_{std::string(sequence::kDefaultStep)} {}

void StepList::SetCount(std::size_t count) {
    const std::size_t newCount = count < 1 ? 1 : count;
    // A count that stays the same is not recorded.
    if (recording_ != nullptr && newCount != rows_.size()) {
        ListChange::RowChange change;
        change.kind = Kind::Count;
        change.countBefore = rows_.size();
        change.countAfter = newCount;
        if (newCount < rows_.size()) {
            // Only a shrink keeps the rows it cuts off; growing adds empty strings through resize.
            change.before.assign(rows_.begin() + static_cast<std::ptrdiff_t>(newCount),
                                 rows_.end());
        }
        recording_->Add(std::move(change));
    }
    rows_.resize(newCount);
    // With 5 rows and row 4 current, SetCount(3) makes row 2 current.
    if (current_ >= rows_.size()) {
        current_ = rows_.size() - 1;
    }
}

void StepList::SetText(std::size_t row, std::string text) {
    std::string& stored = rows_.at(row);
    std::string cut = sequence::CutAtLineBreak(text);
    // Setting the same text again is not recorded, though it is still stored.
    if (recording_ != nullptr && cut != stored) {
        ListChange::RowChange change;
        change.kind = Kind::Text;
        change.row = row;
        change.before = {stored};
        change.after = {cut};
        recording_->Add(std::move(change));
    }
    stored = std::move(cut);
}

bool StepList::SetCurrent(std::size_t row) {
    // Out of range throws instead of clamping. Setting the same row returns false.
    if (row >= rows_.size()) {
        throw NoRow(row, rows_.size());
    }
    const bool changed = row != current_;
    current_ = row;
    return changed;
}

void StepList::Replace(std::vector<std::string> rows) {
    if (rows.empty()) {
        rows.emplace_back(sequence::kDefaultStep);
    }
    for (std::string& text : rows) {
        text = sequence::CutAtLineBreak(text);
    }
    if (recording_ != nullptr) {
        ListChange::RowChange change;
        change.kind = Kind::Replace;
        // The old list moves whole into the change, and rows_ is replaced right after.
        change.before = std::move(rows_);
        recording_->Add(std::move(change));
    }
    rows_ = std::move(rows);
    current_ = 0;
}

void StepList::ExchangeRows(std::vector<std::string>& rows) {
    if (rows.empty()) {
        throw std::invalid_argument("A step list keeps at least one row");
    }
    // The caller gets the old rows back in the same vector, so repeated calls swap back and forth.
    rows_.swap(rows);
    current_ = 0;
}

void StepList::Insert(std::size_t row, std::string text) {
    // row equal to count() is allowed and appends.
    if (row > rows_.size()) {
        throw NoRow(row, rows_.size());
    }
    std::string cut = sequence::CutAtLineBreak(text);
    if (recording_ != nullptr) {
        ListChange::RowChange change;
        change.kind = Kind::Insert;
        change.row = row;
        change.after = {cut};
        recording_->Add(std::move(change));
    }
    rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(row), std::move(cut));
}

void StepList::Erase(std::size_t row) {
    if (row >= rows_.size()) {
        throw NoRow(row, rows_.size());
    }
    // A one-row list is left unchanged, with nothing recorded and nothing thrown.
    if (rows_.size() == 1) {
        return;
    }
    if (recording_ != nullptr) {
        ListChange::RowChange change;
        change.kind = Kind::Erase;
        change.row = row;
        change.before = {rows_[row]};
        recording_->Add(std::move(change));
    }
    rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(row));
    // The index moves only when the last row was current and is erased.
    if (current_ >= rows_.size()) {
        current_ = rows_.size() - 1;
    }
}

void StepList::Swap(std::size_t row) {
    // row + 1 must exist, so it is the row reported as missing. A Swap records only the row, since
    // swapping again undoes it.
    if (row + 1 >= rows_.size()) {
        throw NoRow(row + 1, rows_.size());
    }
    if (recording_ != nullptr) {
        ListChange::RowChange change;
        change.kind = Kind::Swap;
        change.row = row;
        recording_->Add(std::move(change));
    }
    std::swap(rows_[row], rows_[row + 1]);
}

} // namespace sequencer
