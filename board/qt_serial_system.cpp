/*
 * Builds the Qt-backed pieces the port handling asks for: QtSerialPort objects for device paths,
 * QtBreakTimer clocks, a blocking pause, and port names and details read from QSerialPortInfo's
 * list of available ports. Each call to ListPorts or Details asks the system for a fresh list, and
 * Details scans it for an exact name match.
 */
#include "board/qt_serial_system.h"

#include "board/qt_break_timer.h"
#include "board/qt_serial_port.h"

#include <QSerialPortInfo>

#include <thread>

namespace board {

std::unique_ptr<SerialPort> QtSerialSystem::CreatePort(const std::string& path) {
    return std::make_unique<QtSerialPort>(path);
}

void QtSerialSystem::Pause(std::chrono::milliseconds duration) {
    // Blocks the calling thread for the whole duration, so a Qt event loop on that thread does not
    // run meanwhile.
    std::this_thread::sleep_for(duration);
}

// The scan under Windows naming tries every COM name instead; the list is for watching.
std::vector<std::string> QtSerialSystem::ListPorts() {
    std::vector<std::string> names;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        names.push_back(info.portName().toStdString());
    }
    return names;
}

PortDetails QtSerialSystem::Details(const std::string& systemName) {
    const QString name = QString::fromStdString(systemName);
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        if (info.portName() != name) {
            continue;
        }
        PortDetails details{info.description().toStdString(),
                            info.manufacturer().toStdString(),
                            {},
                            info.serialNumber().toStdString()};
        // The USB id is filled only when both ids are known, as lowercase four-digit hex: vendor
        // 0x67b and product 0x2303 give "067b:2303".
        if (info.hasVendorIdentifier() && info.hasProductIdentifier()) {
            details.usbId = QStringLiteral("%1:%2")
                                .arg(info.vendorIdentifier(), 4, 16, QLatin1Char('0'))
                                .arg(info.productIdentifier(), 4, 16, QLatin1Char('0'))
                                .toStdString();
        }
        return details;
    }
    // A name that matches no listed port gives all fields empty.
    return {};
}

std::unique_ptr<BreakTimer> QtSerialSystem::CreateBreakTimer() {
    return std::make_unique<QtBreakTimer>();
}

std::unique_ptr<SerialSystem> MakeQtSerialSystem() {
    return std::make_unique<QtSerialSystem>();
}

} // namespace board
