#include "player/command_table.h"

namespace player {

QByteArray CommandHex(const board::BoardCommand& command) {
    QByteArray hex;
    for (const std::uint8_t byte : command) {
        if (!hex.isEmpty()) {
            hex += ' ';
        }
        hex += QByteArray::number(byte, 16).rightJustified(2, '0').toUpper();
    }
    return hex;
}

QByteArray PlannedColumns(const PlayedCommand& played) {
    QByteArray line = QByteArray::number(played.pass) + ',';
    if (played.row) {
        line += QByteArray::number(static_cast<qulonglong>(*played.row));
    }
    line += ',' + CommandHex(played.command) + ',';
    if (played.tick) {
        line += QByteArray::number(static_cast<qlonglong>(*played.tick) * kTickMs);
    }
    return line;
}

QByteArray Milliseconds(double ms) {
    return QByteArray::number(ms, 'f', 3);
}

} // namespace player
