/*
 * Packs a relay pattern into the five-byte set-relays command: 'x', two relay bytes, then '/'
 * twice.
 */
#include "board/board_command.h"

#include "sequence/step_text.h"

namespace board {

namespace {
constexpr std::size_t kRelaysInByteA = 8;
} // namespace

BoardCommand SetRelaysCommand(std::string_view pattern) {
    unsigned a = 0;
    unsigned b = 0;
    for (std::size_t k = 1; k <= sequence::kRelayCount && k <= pattern.size(); ++k) {
        if (!sequence::IsRelayOn(pattern[k - 1])) {
            continue;
        }
        if (k <= kRelaysInByteA) {
            // Relays fill each byte from its top bit down: relay 3 adds 1 << 5, which is 32.
            a += 1u << (kRelaysInByteA - k);
        } else {
            b += 1u << (sequence::kRelayCount - k);
        }
    }
    return {'x', static_cast<std::uint8_t>(a), static_cast<std::uint8_t>(b), '/', '/'};
}

} // namespace board
