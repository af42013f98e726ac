#pragma once

#include "board/board_command.h"
#include "board/port_handling.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace board {

// Follows the machine's ports while the program runs, one look at a time; the caller's timer
// calls Look about once a second. A port the system starts to list and that opens becomes a
// new selector entry, without a byte sent to it. A current port that went away is opened
// again by the same name as soon as it opens, whether or not it ever left the list.
class PortWatch {
public:
    // A port that just appeared may be held for a moment (a modem prober looking at it), so
    // it gets this many looks to open before it is left alone until it appears again.
    static constexpr unsigned kTriesForNewPort = 5;

    PortWatch(SerialSystem& system, PortHandling& handling);

    // Starts from what the start-up scan found: the ports the system listed then are no news.
    void Begin(const std::vector<SelectorEntry>& entries);
    // Asked when the lost port is back; what it gives is sent there at once.
    void SetComeBackCommand(std::function<std::optional<BoardCommand>()> command);
    // One look. Returns the entries to append to the selector, their ordinals following on.
    std::vector<SelectorEntry> Look();

private:
    void BringBackLostPort();
    std::vector<SelectorEntry> EnterNewPorts();

    SerialSystem& system_;
    PortHandling& handling_;
    std::vector<std::string> entered_;        // names that have a selector entry, in order
    std::vector<std::string> lastListed_;     // what the system listed at the last look
    std::map<std::string, unsigned> pending_; // appeared, not opened yet: looks left
    std::function<std::optional<BoardCommand>()> comeBack_;
};

} // namespace board
