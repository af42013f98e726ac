/*
 * Turns a BoardStatus into the words and colour the user sees: found or not found, green 0x00ff00
 * or red 0xff0000, and a sentence giving the reason.
 */
#include "board/port_handling.h"

namespace board {

std::string BoardStatus::text() const {
    return found ? "USB Relay Board found" : "USB Relay Board not found";
}

unsigned BoardStatus::rgb() const {
    return found ? 0x00ff00u : 0xff0000u;
}

std::string BoardStatus::why() const {
    switch (reason) {
    case StatusReason::None:
        // With no reason, a found port says it is open, and a port never opened gives an empty
        // string.
        return found ? "The port is open." : "";
    case StatusReason::NoPort:
        return "This computer lists no serial port.";
    case StatusReason::Busy:
        return "The port is used by another program.";
    case StatusReason::NoPermission:
#if defined(__linux__)
        return "You may not use this port. Add your user to the dialout group "
               "(sudo usermod -aG dialout $USER), then log out and in again.";
#else
        return "You may not use this port.";
#endif
    case StatusReason::NotFound:
        return "The port does not exist.";
    case StatusReason::WentAway:
        return "The port went away while it was open.";
    case StatusReason::Reconnected:
        return "Reconnected: the port came back and is open again.";
    case StatusReason::Other:
        break;
    }
    // Other falls through to here; the system's text is appended when it is not empty.
    return systemText.empty() ? "The port could not be opened."
                              : "The port could not be opened: " + systemText;
}

} // namespace board
