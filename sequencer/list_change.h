#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace sequencer {

class StepList;

// What one user command did to the step list, kept as the row changes themselves rather than
// copies of the list, so a toggle in a 10,000-step list costs two row texts. Replaying the
// changes forward redoes the command; replaying their opposites backward undoes it. Texts
// are kept byte for byte, short and odd rows included.
class ListChange {
public:
    struct RowChange {
        enum class Kind { Text, Count, Insert, Erase, Swap, Replace };
        Kind kind = Kind::Text;
        std::size_t row = 0;         // Text, Insert, Erase; Swap: row and row + 1
        std::size_t countBefore = 0; // Count
        std::size_t countAfter = 0;  // Count
        // Replace keeps one list only, in `before`: the rows the list does not hold now (the
        // old rows after the command, the new ones after an undo). Undo and redo exchange
        // them with the list's, so a replaced 1,000,000-step list is never held twice.
        std::vector<std::string> before; // the texts taken away
        std::vector<std::string> after;  // the texts put in
    };

    bool empty() const { return changes_.empty(); }
    std::size_t currentBefore() const { return currentBefore_; }
    std::size_t currentAfter() const { return currentAfter_; }
    void SetCurrentBefore(std::size_t row) { currentBefore_ = row; }
    void SetCurrentAfter(std::size_t row) { currentAfter_ = row; }
    void Add(RowChange change) { changes_.push_back(std::move(change)); }

    // Puts the list back as it was before, or as it was after; the current row is left to
    // the caller. A `followed` row index moves with its step; when its own step goes, it
    // moves to the one before (or stays first).
    void Undo(StepList& list, std::size_t* followed = nullptr);
    void Redo(StepList& list, std::size_t* followed = nullptr);

    // Whether this only rewrote one row's text, and which.
    bool RewritesOneRow(std::size_t& row) const;
    // Takes `later`, which rewrote the same one row, into this: one step from the text before
    // this to the text after `later`. False, and nothing changed, when either does more.
    bool Absorb(const ListChange& later);
    // Whether the list is, after all, what it was before.
    bool ChangesNothing() const;

    // Roughly the heap memory this holds, for the history's budget.
    std::size_t bytes() const;

private:
    std::vector<RowChange> changes_;
    std::size_t currentBefore_ = 0;
    std::size_t currentAfter_ = 0;
};

} // namespace sequencer
