/*
 * Keeps the latest TimedCommands in a fixed-capacity ring and computes lateness figures from them.
 * Add fills commands_ up to capacity, then overwrites the slot at oldest_ and advances it. added_
 * counts every Add, including overwritten ones. FiguresOf collects the commands that have a
 * lateness into the caller's scratch vector, then finds the worst, the 99th percentile and the
 * median by partial sorting.
 */
#include "sequencer/timing_record.h"

#include <algorithm>

namespace sequencer {

// Capacity 0 becomes 1.
TimingRing::TimingRing(std::size_t capacity) : capacity_(std::max<std::size_t>(1, capacity)) {
    commands_.reserve(capacity_);
}

void TimingRing::Add(const TimedCommand& command) {
    ++added_;
    if (commands_.size() < capacity_) {
        commands_.push_back(command);
        return;
    }
    commands_[oldest_] = command;
    // With capacity 3, after four adds slot 0 holds the fourth command and oldest_ is 1.
    oldest_ = oldest_ + 1 == capacity_ ? 0 : oldest_ + 1;
}

void TimingRing::Clear() {
    commands_.clear();
    oldest_ = 0;
    added_ = 0;
}

LatenessFigures FiguresOf(const TimingRing& ring, std::vector<double>& scratch) {
    scratch.clear();
    for (std::size_t i = 0; i < ring.size(); ++i) {
        if (const std::optional<double> late = ring[i].lateMs()) {
            scratch.push_back(*late);
        }
    }
    LatenessFigures figures;
    figures.timed = scratch.size();
    if (scratch.empty()) {
        return figures;
    }
    const std::size_t n = scratch.size();
    const auto at = [&scratch](std::size_t k) {
        std::nth_element(scratch.begin(), scratch.begin() + static_cast<std::ptrdiff_t>(k),
                         scratch.end());
        return scratch[k];
    };
    figures.worstMs = *std::max_element(scratch.begin(), scratch.end());
    // The nearest rank ceil(0.99 n), counted from 1.
    figures.p99Ms = at((99 * n + 99) / 100 - 1);
    const double upper = at(n / 2);
    // For n = 4, upper is the third smallest value and lower is the greater of the first two.
    if (n % 2 == 1) {
        figures.medianMs = upper;
    } else {
        // nth_element left the lower half before n / 2: its greatest is the other middle.
        const double lower = *std::max_element(
            scratch.begin(), scratch.begin() + static_cast<std::ptrdiff_t>(n / 2));
        figures.medianMs = (lower + upper) / 2.0;
    }
    return figures;
}

} // namespace sequencer
