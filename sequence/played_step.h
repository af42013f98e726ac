#pragma once

#include <cstdint>
#include <string_view>

namespace sequence {

// A row as playback treats it, for pictures of the show.
struct PlayedStep {
    std::uint16_t relays = 0; // bit k - 1 set: relay k is switched on ("1" in column k)
    long ticks = 1;           // how many 50 ms ticks the step plays: its delay, at least one
    bool odd = false;         // not a normal step text (see IsNormalStepText)
};

// A row too short to hold its delay stops playback with an error; it is given one tick so
// that it still shows. Never throws.
PlayedStep StepAsPlayed(std::string_view text);

} // namespace sequence
