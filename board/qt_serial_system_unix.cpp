#include "board/qt_serial_port.h"
#include "board/qt_serial_system.h"

#include <unistd.h>

namespace board {

PortNaming QtSerialSystem::Naming() const {
    return PortNaming::System;
}

// A device the user may read and write is refused only because another program holds it.
PortError PermissionErrorMeaning(const std::string& path) {
    return access(path.c_str(), R_OK | W_OK) == 0 ? PortError::Busy : PortError::PermissionDenied;
}

} // namespace board
