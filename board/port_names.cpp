/*
 * Turns the system's port names into the ports to try and the text shown for them. On Windows the
 * start-up scan tries every name COM1 to COM998 without asking for a list, and a later list is cut
 * down to those same names. On other systems the listed names are tried under /dev/, USB adapters
 * first and then in natural order, each name once. PortChoiceFor builds a choice from a name or
 * path given as text, and StartupPort gives the port opened first.
 */
#include "board/port_handling.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace board {

namespace {

constexpr unsigned kLastComNumber = 998;
// Width a port name is padded to with spaces, so names shorter than this give text of one length
// before the arrow.
constexpr std::size_t kNameField = 6;

bool IsDigit(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// USB serial adapters are where a relay board hangs, so they are tried first.
bool IsUsbAdapter(std::string_view name) {
    return name.starts_with("ttyUSB") || name.starts_with("ttyACM");
}

// Compares runs of digits by value (ttyUSB2 before ttyUSB10), everything else byte by byte.
// Runs of equal value but different leading zeros compare equal, so a stable sort keeps the
// system's order for them.
int NaturalCompare(std::string_view a, std::string_view b) {
    // i walks a and j walks b separately, since digit runs of different lengths advance them by
    // different amounts.
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        if (IsDigit(a[i]) && IsDigit(b[j])) {
            std::size_t endA = i;
            while (endA < a.size() && IsDigit(a[endA])) {
                ++endA;
            }
            std::size_t endB = j;
            while (endB < b.size() && IsDigit(b[endB])) {
                ++endB;
            }
            std::string_view runA = a.substr(i, endA - i);
            std::string_view runB = b.substr(j, endB - j);
            // Leading zeros are dropped before comparing; a run of only zeros becomes empty, as
            // find_first_not_of gives npos and min caps it at the run's size. Then the shorter run
            // is the smaller number, and runs of one length compare digit by digit: 2 against 10
            // gives -1 by length, 12 against 10 is decided by the second digit.
            runA.remove_prefix(std::min(runA.find_first_not_of('0'), runA.size()));
            runB.remove_prefix(std::min(runB.find_first_not_of('0'), runB.size()));
            if (runA.size() != runB.size()) {
                return runA.size() < runB.size() ? -1 : 1;
            }
            if (const int c = runA.compare(runB); c != 0) {
                return c;
            }
            i = endA;
            j = endB;
            continue;
        }
        const auto ca = static_cast<unsigned char>(a[i]);
        const auto cb = static_cast<unsigned char>(b[j]);
        if (ca != cb) {
            return ca < cb ? -1 : 1;
        }
        ++i;
        ++j;
    }
    // When one string has run out, the one with characters left is greater, so ttyUSB sorts before
    // ttyUSB0.
    const bool aLeft = i < a.size();
    const bool bLeft = j < b.size();
    return aLeft == bLeft ? 0 : (aLeft ? 1 : -1);
}

PortChoice WindowsPort(unsigned number) {
    std::string name = "COM" + std::to_string(number);
    return {name, "\\\\.\\" + name};
}

} // namespace

std::string SelectorEntryText(const std::string& portName, unsigned ordinal) {
    std::string text = portName;
    if (text.size() < kNameField) {
        text.resize(kNameField, ' ');
    }
    text += "->Relay Boad ";
    // One character, '0' plus the ordinal kept to a byte: COM3 with ordinal 3 gives "COM3  ->Relay
    // Boad 3".
    text += static_cast<char>(static_cast<unsigned char>(('0' + ordinal) & 0xFFu));
    return text;
}

std::vector<PortChoice> ScanCandidates(PortNaming naming, std::vector<std::string> listed) {
    std::vector<PortChoice> candidates;
    if (naming == PortNaming::Windows) {
        // listed is not consulted here: every one of the 998 names is a candidate, in number
        // order.
        candidates.reserve(kLastComNumber);
        for (unsigned n = 1; n <= kLastComNumber; ++n) {
            candidates.push_back(WindowsPort(n));
        }
        return candidates;
    }
    // The comparator puts every USB adapter before every other port, and a stable sort keeps the
    // system's order for names that compare equal: ttyS0, ttyUSB10, ttyUSB2 become ttyUSB2,
    // ttyUSB10, ttyS0.
    std::stable_sort(listed.begin(), listed.end(), [](const std::string& a, const std::string& b) {
        const bool usbA = IsUsbAdapter(a);
        const bool usbB = IsUsbAdapter(b);
        if (usbA != usbB) {
            return usbA;
        }
        return NaturalCompare(a, b) < 0;
    });
    // A port listed twice would be queried and shown twice.
    candidates.reserve(listed.size());
    for (const std::string& name : listed) {
        const bool seen = std::any_of(candidates.begin(), candidates.end(),
                                      [&](const PortChoice& c) { return c.name == name; });
        // Empty names are skipped; of a duplicate, the first copy is kept in its sorted place.
        if (!name.empty() && !seen) {
            candidates.push_back({name, "/dev/" + name});
        }
    }
    return candidates;
}

std::vector<PortChoice> ListedChoices(PortNaming naming, const std::vector<std::string>& listed) {
    if (naming == PortNaming::System) {
        return ScanCandidates(naming, listed);
    }
    std::vector<unsigned> numbers;
    for (const std::string& name : listed) {
        // Only the names the scan could have tried: COM1..COM998 without leading zeros.
        const std::string_view digits =
            std::string_view(name).substr(std::min<std::size_t>(3, name.size()));
        if (!name.starts_with("COM") || digits.empty() || digits.size() > 3 || digits[0] == '0' ||
            !std::all_of(digits.begin(), digits.end(), IsDigit)) {
            continue;
        }
        // At most three digits reach stoul, so it cannot overflow; COM999 passes the digit check
        // and is dropped by the bound.
        const auto number = static_cast<unsigned>(std::stoul(std::string(digits)));
        if (number <= kLastComNumber &&
            std::find(numbers.begin(), numbers.end(), number) == numbers.end()) {
            numbers.push_back(number);
        }
    }
    // Sorted by number, the order the scan tries them: COM10, COM3 and COM3 give COM3 then COM10.
    std::sort(numbers.begin(), numbers.end());
    std::vector<PortChoice> choices;
    choices.reserve(numbers.size());
    for (const unsigned number : numbers) {
        choices.push_back(WindowsPort(number));
    }
    return choices;
}

std::optional<PortChoice> StartupPort(PortNaming naming, const std::vector<std::string>& listed) {
    if (naming == PortNaming::Windows) {
        return PortChoice{"COM1", "COM1"};
    }
    const std::vector<PortChoice> candidates = ScanCandidates(naming, listed);
    if (candidates.empty()) {
        return std::nullopt;
    }
    return candidates.front();
}

PortChoice PortChoiceFor(PortNaming naming, const std::string& nameOrPath) {
    // Any slash or backslash makes the text a path, which is used as given.
    const bool isPath =
        nameOrPath.find('/') != std::string::npos || nameOrPath.find('\\') != std::string::npos;
    if (isPath) {
        constexpr std::string_view kDev = "/dev/";
        // Only with System naming is /dev/ cut off for the name, so /dev/ttyS0 is shown as ttyS0;
        // any other path is its own name.
        const std::string name = nameOrPath.starts_with(kDev) && naming == PortNaming::System
                                     ? nameOrPath.substr(kDev.size())
                                     : nameOrPath;
        return {name, nameOrPath};
    }
    if (naming == PortNaming::Windows) {
        return {nameOrPath, "\\\\.\\" + nameOrPath};
    }
    return {nameOrPath, "/dev/" + nameOrPath};
}

} // namespace board
