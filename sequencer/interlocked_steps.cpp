/*
 * Finds steps whose relay pattern hits an interlock of the board profile, scanning rows in order.
 * FirstInterlockedStep stops at the first hit, and InterlockedStepMessage words it with a row
 * counted from 1.
 */
#include "sequencer/interlocked_steps.h"

#include "sequence/step_text.h"

#include <string_view>

namespace sequencer {

std::optional<board::Interlock> StepInterlock(const std::string& row,
                                              const board::BoardProfile& profile) {
    // Rows shorter than kRelayCount are passed as they are.
    const std::string_view pattern(row.data(), std::min(row.size(), sequence::kRelayCount));
    return profile.FindInterlock(board::BitsOfPattern(pattern));
}

std::optional<InterlockedStep> FirstInterlockedStep(const std::vector<std::string>& rows,
                                                    const board::BoardProfile& profile) {
    // Without interlocks no row can hit one, so the scan is skipped.
    if (!profile.HasInterlocks()) {
        return std::nullopt;
    }
    for (std::size_t row = 0; row < rows.size(); ++row) {
        if (const auto interlock = StepInterlock(rows[row], profile)) {
            return InterlockedStep{row, *interlock};
        }
    }
    return std::nullopt;
}

std::string InterlockedStepMessage(const InterlockedStep& step,
                                   const board::BoardProfile& profile) {
    // Rows are stored from 0 but shown counted from 1.
    return "Step " + std::to_string(step.row + 1) +
           " breaks an interlock: " + profile.Describe(step.interlock);
}

} // namespace sequencer
