/*
 * Keeps a compact picture of a step list so a timeline can be read at any zoom without touching
 * the rows. Rebuild and RowChanged first pack each step into two 16-bit words (relays, and length
 * with an odd flag). They then summarise each 64-step block by OR and AND of its relays, and
 * finally add up block lengths into running start times. StepStart, StepAt and Reduce read only
 * these arrays. Block summaries must be current before RestartFrom adds up the starts.
 */
#include "sequence/show_summary.h"

#include <algorithm>

namespace sequence {

void ShowSummary::Store(std::size_t step, const PlayedStep& played) {
    relays_[step] = played.relays;
    // Lengths above 32767 ticks are stored as 32767, so a 40000-tick length can never spill into
    // the odd bit packed above it.
    const long ticks = std::min<long>(played.ticks, kTicksMask);
    lengths_[step] = static_cast<std::uint16_t>(ticks | (played.odd ? kOddBit : 0));
}

void ShowSummary::Rebuild(const std::vector<std::string>& rows) {
    relays_.assign(rows.size(), 0);
    lengths_.assign(rows.size(), 0);
    for (std::size_t step = 0; step < rows.size(); ++step) {
        Store(step, StepAsPlayed(rows[step]));
    }
    // Rounds up, so the last block may be partial: 130 rows give 3 blocks, the last holding steps
    // 128 and 129.
    const std::size_t blocks = (rows.size() + kBlock - 1) / kBlock;
    blockAny_.assign(blocks, 0);
    blockAll_.assign(blocks, 0);
    blockOdd_.assign(blocks, 0);
    // blockStart_[0] stays 0; each later entry is filled by RestartFrom.
    blockStart_.assign(blocks + 1, 0);
    for (std::size_t block = 0; block < blocks; ++block) {
        SummariseBlock(block);
    }
    // Must run after every block is stored, since it sums lengths_.
    RestartFrom(0);
    // Nothing beyond what is used: the summary's share of memory stays small.
    relays_.shrink_to_fit();
    lengths_.shrink_to_fit();
    blockStart_.shrink_to_fit();
    blockAny_.shrink_to_fit();
    blockAll_.shrink_to_fit();
    blockOdd_.shrink_to_fit();
}

void ShowSummary::RowChanged(std::size_t row, std::string_view text) {
    Store(row, StepAsPlayed(text));
    // The whole block is summarised again, because an OR or AND cannot be undone for one step
    // alone.
    SummariseBlock(row / kBlock);
    // A changed length moves the start of every later block, so all starts from this block to the
    // end are summed again.
    RestartFrom(row / kBlock);
}

void ShowSummary::SummariseBlock(std::size_t block) {
    const std::size_t first = block * kBlock;
    const std::size_t end = std::min(first + kBlock, relays_.size());
    std::uint16_t any = 0;
    // All bits set, so the AND can only narrow it to relays on in every step.
    std::uint16_t all = 0xFFFF;
    bool odd = false;
    for (std::size_t step = first; step < end; ++step) {
        any |= relays_[step];
        all &= relays_[step];
        odd = odd || (lengths_[step] & kOddBit) != 0;
    }
    blockAny_[block] = any;
    blockAll_[block] = all;
    blockOdd_[block] = odd ? 1 : 0;
}

void ShowSummary::RestartFrom(std::size_t block) {
    const std::size_t blocks = blockAny_.size();
    for (std::size_t b = block; b < blocks; ++b) {
        const std::size_t first = b * kBlock;
        const std::size_t end = std::min(first + kBlock, relays_.size());
        std::uint64_t length = 0;
        for (std::size_t step = first; step < end; ++step) {
            length += lengths_[step] & kTicksMask;
        }
        blockStart_[b + 1] = blockStart_[b] + length;
    }
}

std::uint64_t ShowSummary::StepStart(std::size_t step) const {
    const std::size_t block = step / kBlock;
    std::uint64_t start = blockStart_[block];
    // For step 130: the start of block 2 plus the lengths of steps 128 and 129.
    for (std::size_t s = block * kBlock; s < step; ++s) {
        start += lengths_[s] & kTicksMask;
    }
    return start;
}

std::size_t ShowSummary::StepAt(std::uint64_t tick) const {
    if (relays_.empty()) {
        return 0;
    }
    // Also keeps the search below inside the blocks, so the walk never runs past the last step.
    if (tick >= totalTicks()) {
        return relays_.size() - 1;
    }
    // The last block that starts at or before the tick.
    const auto after = std::upper_bound(blockStart_.begin(), blockStart_.end(), tick);
    // With starts {0, 100, 250} and tick 120, upper_bound points at 250 (index 2), so the tick
    // lies in block 1.
    const std::size_t block = static_cast<std::size_t>(after - blockStart_.begin()) - 1;
    std::uint64_t start = blockStart_[block];
    std::size_t step = block * kBlock;
    // Steps ending at or before the tick are passed, so zero-length steps are never returned.
    while (start + (lengths_[step] & kTicksMask) <= tick) {
        start += lengths_[step] & kTicksMask;
        ++step;
    }
    return step;
}

ShowSummary::Span ShowSummary::Reduce(std::uint64_t from, std::uint64_t to) const {
    Span span;
    if (relays_.empty()) {
        return span;
    }
    span.firstStep = StepAt(from);
    // `to` is exclusive, so the span's last tick is to - 1.
    span.lastStep = StepAt(to == 0 ? 0 : to - 1);
    // Starts full so the AND only keeps relays on throughout.
    span.allOn = 0xFFFF;
    const auto take = [&span](std::uint16_t any, std::uint16_t all, bool odd) {
        span.anyOn |= any;
        span.allOn &= all;
        span.anyOdd = span.anyOdd || odd;
    };
    std::size_t step = span.firstStep;
    const std::size_t end = span.lastStep + 1;
    while (step < end) {
        // A block summary is used only when the walk is at a block boundary and the whole block
        // lies in range. For steps 10 to 200: 10 to 63 are read one by one, 64 to 191 as two
        // blocks, and 192 to 200 one by one.
        if (step % kBlock == 0 && step + kBlock <= end) {
            const std::size_t block = step / kBlock;
            take(blockAny_[block], blockAll_[block], blockOdd_[block] != 0);
            step += kBlock;
        } else {
            take(relays_[step], relays_[step], (lengths_[step] & kOddBit) != 0);
            ++step;
        }
    }
    return span;
}

std::size_t ShowSummary::bytes() const {
    // Counts capacity, not size; blockOdd_ holds one byte per entry.
    return relays_.capacity() * sizeof(std::uint16_t) +
           lengths_.capacity() * sizeof(std::uint16_t) +
           blockStart_.capacity() * sizeof(std::uint64_t) +
           blockAny_.capacity() * sizeof(std::uint16_t) +
           blockAll_.capacity() * sizeof(std::uint16_t) + blockOdd_.capacity();
}

} // namespace sequence
