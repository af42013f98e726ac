#include "sequencer/list_change.h"

#include "sequencer/step_list.h"

#include <algorithm>

namespace sequencer {

namespace {
using Kind = ListChange::RowChange::Kind;

// Carries a row index through the row changes: it follows its step, and when its step goes,
// it lands on the one before it (the new first one when it was first), so what comes next is
// what would have come after the step that went.
class Follower {
public:
    explicit Follower(std::size_t* row) : row_(row) {}
    void Inserted(std::size_t at) {
        if (row_ != nullptr && at <= *row_) {
            ++*row_;
        }
    }
    void Erased(std::size_t at) {
        if (row_ != nullptr && at <= *row_ && *row_ > 0) {
            --*row_;
        }
    }
    void Swapped(std::size_t at) {
        if (row_ != nullptr && (*row_ == at || *row_ == at + 1)) {
            *row_ = *row_ == at ? at + 1 : at;
        }
    }
    // After any change: a row beyond the end lands on the last one.
    void Within(const StepList& list) {
        if (row_ != nullptr && *row_ >= list.count()) {
            *row_ = list.count() - 1;
        }
    }

private:
    std::size_t* row_;
};

void Forward(ListChange::RowChange& c, StepList& list, Follower& follow) {
    switch (c.kind) {
    case Kind::Text:
        list.SetText(c.row, c.after.front());
        break;
    case Kind::Count:
        list.SetCount(c.countAfter);
        break;
    case Kind::Insert:
        list.Insert(c.row, c.after.front());
        follow.Inserted(c.row);
        break;
    case Kind::Erase:
        list.Erase(c.row);
        follow.Erased(c.row);
        break;
    case Kind::Swap:
        list.Swap(c.row);
        follow.Swapped(c.row);
        break;
    case Kind::Replace:
        list.ExchangeRows(c.before);
        break;
    }
    follow.Within(list);
}

void Backward(ListChange::RowChange& c, StepList& list, Follower& follow) {
    switch (c.kind) {
    case Kind::Text:
        list.SetText(c.row, c.before.front());
        break;
    case Kind::Count:
        list.SetCount(c.countBefore);
        // Rows the count took away come back with their texts; added rows simply go.
        for (std::size_t i = 0; i < c.before.size(); ++i) {
            list.SetText(c.countAfter + i, c.before[i]);
        }
        break;
    case Kind::Insert:
        list.Erase(c.row);
        follow.Erased(c.row);
        break;
    case Kind::Erase:
        list.Insert(c.row, c.before.front());
        follow.Inserted(c.row);
        break;
    case Kind::Swap:
        list.Swap(c.row);
        follow.Swapped(c.row);
        break;
    case Kind::Replace:
        list.ExchangeRows(c.before);
        break;
    }
    follow.Within(list);
}

// What the allocator takes for a block: a header, rounded to 16 bytes, at least 32.
std::size_t HeapBlock(std::size_t bytes) {
    return std::max<std::size_t>(32, (bytes + 8 + 15) / 16 * 16);
}

std::size_t TextBytes(const std::vector<std::string>& texts) {
    if (texts.empty()) {
        return 0;
    }
    std::size_t bytes = HeapBlock(texts.capacity() * sizeof(std::string));
    for (const std::string& text : texts) {
        // Short texts live inside the string object itself.
        if (text.capacity() > 15) {
            bytes += HeapBlock(text.capacity() + 1);
        }
    }
    return bytes;
}
} // namespace

void ListChange::Undo(StepList& list, std::size_t* followed) {
    Follower follow(followed);
    for (auto it = changes_.rbegin(); it != changes_.rend(); ++it) {
        Backward(*it, list, follow);
    }
}

void ListChange::Redo(StepList& list, std::size_t* followed) {
    Follower follow(followed);
    for (RowChange& change : changes_) {
        Forward(change, list, follow);
    }
}

bool ListChange::RewritesOneRow(std::size_t& row) const {
    if (changes_.size() != 1 || changes_.front().kind != Kind::Text) {
        return false;
    }
    row = changes_.front().row;
    return true;
}

bool ListChange::Absorb(const ListChange& later) {
    std::size_t mine = 0;
    std::size_t theirs = 0;
    if (!RewritesOneRow(mine) || !later.RewritesOneRow(theirs) || mine != theirs) {
        return false;
    }
    changes_.front().after = later.changes_.front().after;
    currentAfter_ = later.currentAfter_;
    return true;
}

bool ListChange::ChangesNothing() const {
    return changes_.size() == 1 && changes_.front().kind == Kind::Text &&
           changes_.front().before == changes_.front().after && currentBefore_ == currentAfter_;
}

std::size_t ListChange::bytes() const {
    std::size_t total = sizeof(*this) + changes_.capacity() * sizeof(RowChange);
    for (const RowChange& change : changes_) {
        total += TextBytes(change.before) + TextBytes(change.after);
    }
    return total;
}

} // namespace sequencer
