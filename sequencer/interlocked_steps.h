#pragma once

#include "board/board_profile.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace sequencer {

// A step whose pattern switches two relays of one interlock group on.
struct InterlockedStep {
    std::size_t row = 0; // 0-based
    board::Interlock interlock;
};

// The step's pattern as the board would get it: its first 16 characters.
std::optional<board::Interlock> StepInterlock(const std::string& row,
                                              const board::BoardProfile& profile);
// The first such step of a list; playing it would be refused at the board, so a show with one
// does not start.
std::optional<InterlockedStep> FirstInterlockedStep(const std::vector<std::string>& rows,
                                                    const board::BoardProfile& profile);
// "Step 3 breaks an interlock: Relay 2 (Motor reverse) is interlocked with relay 1 (Motor
// forward) in group A."
std::string InterlockedStepMessage(const InterlockedStep& step, const board::BoardProfile& profile);

} // namespace sequencer
