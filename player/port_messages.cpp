#include "player/port_messages.h"

namespace player {

QString PortProblem(const board::PortChoice& port, const board::OpenResult& result) {
    const QString name = QString::fromStdString(port.path);
    const QString system = QString::fromStdString(result.systemText);
    switch (result.error) {
    case board::PortError::NotFound:
        return QStringLiteral("Could not open the port %1: it does not exist.").arg(name);
    case board::PortError::Busy:
        return QStringLiteral("Could not open the port %1: another program is using it.").arg(name);
    case board::PortError::PermissionDenied:
        return QStringLiteral("Could not open the port %1: permission denied. Add your user to "
                              "the dialout group (sudo usermod -aG dialout $USER) and log in "
                              "again.")
            .arg(name);
    default:
        return system.isEmpty()
                   ? QStringLiteral("Could not open the port %1.").arg(name)
                   : QStringLiteral("Could not open the port %1: %2.").arg(name, system);
    }
}

void ListPorts(board::SerialSystem& system, std::FILE* out) {
    board::PortHandling ports(system);
    for (const board::SelectorEntry& entry : ports.ScanPorts()) {
        const board::PortDetails details = system.Details(entry.port.name);
        std::fprintf(out, "%s\t%s\t%s\t%s\n", entry.port.name.c_str(), details.description.c_str(),
                     details.manufacturer.c_str(), details.usbId.c_str());
    }
    std::fflush(out);
}

} // namespace player
