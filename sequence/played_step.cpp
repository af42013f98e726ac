#include "sequence/played_step.h"

#include "sequence/step_list_text.h"
#include "sequence/step_text.h"

#include <algorithm>

namespace sequence {

PlayedStep StepAsPlayed(std::string_view text) {
    PlayedStep step;
    // The board gets a bit for each "1" among the first 16 characters; anything else, and
    // characters past the text's end, are off.
    const std::size_t columns = std::min(text.size(), kRelayCount);
    for (std::size_t k = 0; k < columns; ++k) {
        if (IsRelayOn(text[k])) {
            step.relays = static_cast<std::uint16_t>(step.relays | (1u << k));
        }
    }
    // The countdown plays a delay of 0 or below, or one that does not read, as one tick.
    constexpr std::size_t kDelayEnd = 23; // the last delay column, on the row's CR LF form
    if (text.size() + 2 >= kDelayEnd) {
        step.ticks = std::max(ReadDelay(text), 1L);
    }
    step.odd = !IsNormalStepText(text);
    return step;
}

} // namespace sequence
