#pragma once

#include "board/board_command.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

namespace sequencer {

// One command of a playback and when it went out. Fixed size, so recording one copies a few
// bytes into room taken at the start.
struct TimedCommand {
    static constexpr std::int64_t kNoPlan = std::numeric_limits<std::int64_t>::min();

    std::int32_t pass = 1;
    std::uint32_t row = 0; // the step, counted from 1; 0 for none
    board::BoardCommand command{};
    std::uint16_t note = 0; // 0 for none; otherwise the recorder's note text of that number
    // Its tick on the grid in milliseconds and a guard's delay, pauses not counted.
    std::int64_t plannedMs = kNoPlan;
    double sentMs = std::numeric_limits<double>::quiet_NaN(); // NaN: nothing went out
    double pauseMs = 0.0; // how long the show had stood paused before it

    bool planned() const { return plannedMs != kNoPlan; }
    bool sent() const { return !std::isnan(sentMs); }
    // Sent against planned, pauses counted in; none off the grid or when nothing went out.
    std::optional<double> lateMs() const {
        if (!planned() || !sent()) {
            return std::nullopt;
        }
        return sentMs - static_cast<double>(plannedMs) - pauseMs;
    }
};

// The last `capacity` commands, oldest dropped first. All its room is taken when it is made,
// so adding never allocates.
class TimingRing {
public:
    explicit TimingRing(std::size_t capacity);

    void Add(const TimedCommand& command);
    // Forgets every command; keeps the room.
    void Clear();

    std::size_t size() const { return commands_.size(); }
    std::size_t capacity() const { return capacity_; }
    bool empty() const { return commands_.empty(); }
    // By age: 0 is the oldest kept.
    const TimedCommand& operator[](std::size_t i) const {
        const std::size_t at = oldest_ + i;
        return commands_[at < commands_.size() ? at : at - commands_.size()];
    }
    // Every command added since the last Clear, the dropped ones too.
    std::uint64_t added() const { return added_; }
    // Where the commands are kept: the same from the start to the end.
    const TimedCommand* storage() const { return commands_.data(); }

private:
    std::vector<TimedCommand> commands_;
    std::size_t capacity_;
    std::size_t oldest_ = 0;
    std::uint64_t added_ = 0;
};

// How late the commands on the grid went out.
struct LatenessFigures {
    std::size_t timed = 0; // commands with both a planned and a sent time
    double medianMs = 0.0; // of an even count, halfway between the middle two
    double p99Ms = 0.0;    // the nearest rank: 99 % are no later than this
    double worstMs = 0.0;
    bool operator==(const LatenessFigures&) const = default;
};

// Copies the lateness into scratch (kept between calls so its room is reused) and ranks it
// there; the ring stays in time order.
LatenessFigures FiguresOf(const TimingRing& ring, std::vector<double>& scratch);

} // namespace sequencer
