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
    step.odd = !IsNormalStepText(text);
    if (!step.odd) {
        // Digits right-aligned in columns 20-23: read in place, as big lists are read row by row.
        long delay = 0;
        for (const char c : text.substr(19, 4)) {
            delay = c == ' ' ? delay : delay * 10 + (c - '0');
        }
        step.ticks = delay;
        return step;
    }
    // The countdown plays a delay of 0 or below, or one that does not read, as one tick.
    constexpr std::size_t kDelayEnd = 23; // the last delay column, on the row's CR LF form
    if (text.size() + 2 >= kDelayEnd) {
        step.ticks = std::max(ReadDelay(text), 1L);
    }
    return step;
}

} // namespace sequence
