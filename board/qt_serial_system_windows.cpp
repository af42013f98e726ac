#include "board/qt_serial_port.h"
#include "board/qt_serial_system.h"

namespace board {

PortNaming QtSerialSystem::Naming() const {
    return PortNaming::Windows;
}

// A COM port open in another program is refused as access denied; users need no rights.
PortError PermissionErrorMeaning(const std::string& /*path*/) {
    return PortError::Busy;
}

} // namespace board
