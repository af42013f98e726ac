/*
 * Builds the message for a port that would not open, and prints the ports one line each, with
 * details looked up by port name.
 */
#include "player/port_messages.h"

namespace player {

QString PortProblem(const board::PortChoice& port, const board::BoardStatus& status) {
    return QStringLiteral("Could not open the port %1. %2")
        .arg(QString::fromStdString(port.path), QString::fromStdString(status.why()));
}

std::size_t ListPorts(board::SerialSystem& system, std::FILE* out) {
    board::PortHandling ports(system);
    const std::vector<board::SelectorEntry> entries = ports.ScanPorts();
    for (const board::SelectorEntry& entry : entries) {
        const board::PortDetails details = system.Details(entry.port.name);
        std::fprintf(out, "%s\t%s\t%s\t%s\n", entry.port.name.c_str(), details.description.c_str(),
                     details.manufacturer.c_str(), details.usbId.c_str());
    }
    // Flushed so the list reaches a pipe before the program exits.
    std::fflush(out);
    return entries.size();
}

} // namespace player
