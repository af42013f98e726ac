#include "board/qt_serial_port.h"
#include "board/qt_serial_system.h"

namespace board {

PortNaming QtSerialSystem::Naming() const {
    return PortNaming::Windows;
}

// Every COM number is tried instead, so nothing needs listing.
std::vector<std::string> QtSerialSystem::ListPorts() {
    return {};
}

// A COM port open in another program is refused as access denied; users need no rights.
PortError PermissionErrorMeaning(const std::string& /*path*/) {
    return PortError::Busy;
}

} // namespace board
