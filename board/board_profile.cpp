/*
 * Converts between relay patterns, set-relays commands and 16-bit relay sets, maps group numbers
 * to letters, and answers questions about a BoardProfile: labels, interlocks, named relays that
 * are on, and worn relays. Relay k is always bit k-1. A command carries relays 1-8 in its first
 * data byte and relays 9-16 in its second, top bit first.
 */
#include "board/board_profile.h"

#include <cctype>

namespace board {

RelayBits BitsOfPattern(std::string_view pattern) {
    RelayBits bits = 0;
    for (int relay = 1; relay <= kProfileRelays && relay <= static_cast<int>(pattern.size());
         ++relay) {
        // Only '1' sets a relay; any other character is ignored, and so is anything past relay 16.
        if (pattern[static_cast<std::size_t>(relay - 1)] == '1') {
            bits |= RelayBit(relay);
        }
    }
    return bits;
}

std::optional<RelayBits> BitsOfCommand(const BoardCommand& command) {
    if (command[0] != 'x' || command[3] != '/' || command[4] != '/') {
        return std::nullopt;
    }
    RelayBits bits = 0;
    for (int relay = 1; relay <= 8; ++relay) {
        // The top bit is the lowest relay: a first byte of 0x81 gives relays 1 and 8, which are
        // bits 0x0081.
        if (command[1] & (1u << (8 - relay))) {
            bits |= RelayBit(relay);
        }
        if (command[2] & (1u << (8 - relay))) {
            bits |= RelayBit(relay + 8);
        }
    }
    return bits;
}

BoardCommand CommandOfBits(RelayBits bits) {
    std::string pattern(kProfileRelays, '0');
    for (int relay = 1; relay <= kProfileRelays; ++relay) {
        if (bits & RelayBit(relay)) {
            pattern[static_cast<std::size_t>(relay - 1)] = '1';
        }
    }
    // Packing goes through SetRelaysCommand, so both command builders share one byte layout.
    return SetRelaysCommand(pattern);
}

char GroupLetter(int group) {
    return static_cast<char>('A' + group);
}

std::optional<int> GroupOfLetter(char letter) {
    const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    // Letters past 'H', and any character that is not a letter, give nothing.
    if (upper < 'A' || upper >= 'A' + kInterlockGroups) {
        return std::nullopt;
    }
    return upper - 'A';
}

std::string BoardProfile::Label(int relayNumber) const {
    const std::string& name = relay(relayNumber).name;
    std::string label = "relay " + std::to_string(relayNumber);
    return name.empty() ? label : label + " (" + name + ")";
}

std::optional<Interlock> BoardProfile::FindInterlock(RelayBits pattern) const {
    for (int group = 0; group < kInterlockGroups; ++group) {
        int holder = 0;
        for (int k = 1; k <= kProfileRelays; ++k) {
            if (!(pattern & RelayBit(k)) || relay(k).group != group) {
                continue;
            }
            // A second relay of the same group ends the search; the holder is the lower-numbered
            // of the two.
            if (holder != 0) {
                return Interlock{group, holder, k};
            }
            holder = k;
        }
    }
    return std::nullopt;
}

std::optional<Interlock> BoardProfile::InterlockIfOn(RelayBits pattern, int relayNumber) const {
    const std::optional<int> group = relay(relayNumber).group;
    if (!group) {
        return std::nullopt;
    }
    for (int k = 1; k <= kProfileRelays; ++k) {
        if (k != relayNumber && (pattern & RelayBit(k)) && relay(k).group == group) {
            return Interlock{*group, k, relayNumber};
        }
    }
    return std::nullopt;
}

std::string BoardProfile::Describe(const Interlock& interlock) const {
    std::string blocked = Label(interlock.blocked);
    // Label always starts with "relay ", so this capitalises it for the start of the sentence.
    blocked[0] = 'R';
    return blocked + " is interlocked with " + Label(interlock.holder) + " in group " +
           GroupLetter(interlock.group) + ".";
}

std::vector<std::string> BoardProfile::NamesOn(RelayBits pattern) const {
    std::vector<std::string> names;
    for (int k = 1; k <= kProfileRelays; ++k) {
        if ((pattern & RelayBit(k)) && !relay(k).name.empty()) {
            names.push_back(relay(k).name);
        }
    }
    return names;
}

std::vector<int> BoardProfile::WornRelays() const {
    std::vector<int> worn;
    for (int k = 1; k <= kProfileRelays; ++k) {
        // operations / rated >= 90 %, in whole numbers.
        if (ratedOperations > 0 &&
            relay(k).operations * 100 >= ratedOperations * kWearWarningPercent) {
            worn.push_back(k);
        }
    }
    return worn;
}

bool BoardProfile::HasInterlocks() const {
    for (const RelayProfile& r : relays) {
        if (r.group) {
            return true;
        }
    }
    return false;
}

} // namespace board
