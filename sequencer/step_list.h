#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace sequencer {

class ListChange;

// The rows and the current index, never fewer than one row. Pure data: the selection
// action and its rules live in Sequencer.
class StepList {
public:
    StepList();

    std::size_t count() const { return rows_.size(); }
    std::size_t current() const { return current_; }
    const std::string& text(std::size_t row) const { return rows_.at(row); }
    const std::vector<std::string>& rows() const { return rows_; }

    // Below 1 leaves one row; shortening below the current row makes the last row current.
    void SetCount(std::size_t count);
    void SetText(std::size_t row, std::string text);
    // Returns whether the index changed.
    bool SetCurrent(std::size_t row);
    void Replace(std::vector<std::string> rows);
    // Swaps the whole list with `rows` (at least one row), row 0 current; not recorded. Undo
    // and redo of a Replace use it.
    void ExchangeRows(std::vector<std::string>& rows);
    // Row changes in the middle of the list. The current index stays where it is, or on the
    // last row when it would fall off the end.
    void Insert(std::size_t row, std::string text); // row may be count(): at the end
    void Erase(std::size_t row);                    // the last row stays
    void Swap(std::size_t row);                     // row and row + 1

    // While set, every change to the rows is also written into `change`; null stops it.
    void RecordInto(ListChange* change) { recording_ = change; }

private:
    std::vector<std::string> rows_;
    std::size_t current_ = 0;
    ListChange* recording_ = nullptr;
};

} // namespace sequencer
