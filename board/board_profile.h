#pragma once

#include "board/board_command.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace board {

inline constexpr int kProfileRelays = 16;
// Interlock groups A to H.
inline constexpr int kInterlockGroups = 8;
inline constexpr int kMaxBreakMs = 5000;
// A typical electrical life of small relays.
inline constexpr long long kDefaultRatedOperations = 100000;
// Relays at this share of their rating are reported as worn.
inline constexpr int kWearWarningPercent = 90;

// Relay k (1-16) is bit k-1.
using RelayBits = std::uint16_t;

constexpr RelayBits RelayBit(int relay) {
    return static_cast<RelayBits>(1u << (relay - 1));
}
// The relays a pattern switches on: only "1" is on.
RelayBits BitsOfPattern(std::string_view pattern);
// The relays a set-relays command switches on; nothing for the query and "off//".
std::optional<RelayBits> BitsOfCommand(const BoardCommand& command);
BoardCommand CommandOfBits(RelayBits bits);

// 0 -> 'A' ... 7 -> 'H'.
char GroupLetter(int group);
// 'A'-'H' (either case) -> 0-7.
std::optional<int> GroupOfLetter(char letter);

struct RelayProfile {
    std::string name;         // empty: none
    std::optional<int> group; // 0-7
    long long operations = 0; // off-to-on changes that went out to the board
    bool operator==(const RelayProfile&) const = default;
};

// Two relays of one group on together.
struct Interlock {
    int group = 0;   // 0-7
    int holder = 0;  // the relay that is on already (the lower one in a pattern)
    int blocked = 0; // the relay that may not join it
    bool operator==(const Interlock&) const = default;
};

// What one board is: names, interlock groups and their break times, wear. Plain data; the
// store at its edge reads and writes it, the guard at the send seam enforces and counts.
struct BoardProfile {
    std::array<RelayProfile, kProfileRelays> relays{};
    std::array<int, kInterlockGroups> breakMs{}; // 0-5000
    long long ratedOperations = kDefaultRatedOperations;

    // relay is 1-16.
    const RelayProfile& relay(int relay) const {
        return relays.at(static_cast<std::size_t>(relay - 1));
    }
    RelayProfile& relay(int relay) { return relays.at(static_cast<std::size_t>(relay - 1)); }

    // "relay 2 (Motor reverse)", or "relay 2" when it has no name.
    std::string Label(int relay) const;
    // The first two relays of one group that are both on, by group then relay.
    std::optional<Interlock> FindInterlock(RelayBits pattern) const;
    // What holds `relay` off when it would join `pattern`.
    std::optional<Interlock> InterlockIfOn(RelayBits pattern, int relay) const;
    // "Relay 2 (Motor reverse) is interlocked with relay 1 (Motor forward) in group A."
    std::string Describe(const Interlock& interlock) const;
    // The names of the named relays that are on, in relay order.
    std::vector<std::string> NamesOn(RelayBits pattern) const;
    // Relays at 90 % of the rating or more.
    std::vector<int> WornRelays() const;
    bool HasInterlocks() const;
    bool operator==(const BoardProfile&) const = default;
};

} // namespace board
