#pragma once

#include "sequence/played_step.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sequence {

// A step list reduced to what a picture of it needs: each step's relays and length, and per
// block of steps where it starts and which relays are on anywhere (max) or throughout (min).
// A pixel column that covers thousands of steps reads a few blocks instead of the steps, so a
// 1,000,000-step show draws at any zoom; it holds about 4 bytes per step.
// Times are in 50 ms ticks from the start of the show.
class ShowSummary {
public:
    static constexpr std::size_t kBlock = 64;

    // What a span of time holds.
    struct Span {
        std::uint16_t anyOn = 0; // relays on at some moment of the span
        std::uint16_t allOn = 0; // relays on all through it
        bool anyOdd = false;     // a step that is not a normal step text plays in it
        std::size_t firstStep = 0;
        std::size_t lastStep = 0;
    };

    ShowSummary() = default;
    explicit ShowSummary(const std::vector<std::string>& rows) { Rebuild(rows); }

    void Rebuild(const std::vector<std::string>& rows);
    // One row's text changed; the count stays.
    void RowChanged(std::size_t row, std::string_view text);

    std::size_t stepCount() const { return relays_.size(); }
    std::uint64_t totalTicks() const { return blockStart_.empty() ? 0 : blockStart_.back(); }

    std::uint16_t relays(std::size_t step) const { return relays_[step]; }
    long ticks(std::size_t step) const { return lengths_[step] & kTicksMask; }
    bool odd(std::size_t step) const { return (lengths_[step] & kOddBit) != 0; }
    std::uint64_t StepStart(std::size_t step) const;
    // The step playing at `tick`: the last one from the show's end on, the first before 0.
    std::size_t StepAt(std::uint64_t tick) const;
    // [from, to), with from < to.
    Span Reduce(std::uint64_t from, std::uint64_t to) const;

    // The heap memory this holds.
    std::size_t bytes() const;

private:
    // A step's length and its oddness in one 16-bit word: delays stop at 9999.
    static constexpr std::uint16_t kOddBit = 0x8000;
    static constexpr std::uint16_t kTicksMask = 0x7FFF;

    void Store(std::size_t step, const PlayedStep& played);
    void SummariseBlock(std::size_t block);
    // Block starts from `block` on.
    void RestartFrom(std::size_t block);

    std::vector<std::uint16_t> relays_;
    std::vector<std::uint16_t> lengths_;
    // One more entry than blocks: the last is the show's end.
    std::vector<std::uint64_t> blockStart_;
    std::vector<std::uint16_t> blockAny_;
    std::vector<std::uint16_t> blockAll_;
    std::vector<std::uint8_t> blockOdd_;
};

} // namespace sequence
