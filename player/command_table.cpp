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

QByteArray PlannedColumns(const PlayedCommand& played, double pausedMs) {
    QByteArray line = QByteArray::number(played.pass) + ',';
    if (played.row) {
        line += QByteArray::number(static_cast<qulonglong>(*played.row));
    }
    line += ',' + CommandHex(played.command) + ',';
    if (const std::optional<long> planned = played.plannedMs()) {
        // Whole milliseconds, as long as nothing was paused.
        line += pausedMs == 0.0 ? QByteArray::number(static_cast<qlonglong>(*planned))
                                : Milliseconds(static_cast<double>(*planned) + pausedMs);
    }
    return line;
}

QByteArray CsvField(const std::string& text) {
    QByteArray field = QByteArray::fromStdString(text);
    if (field.contains(',') || field.contains('"') || field.contains('\n') ||
        field.contains('\r')) {
        field.replace('"', "\"\"");
        field = '"' + field + '"';
    }
    return field;
}

QByteArray Milliseconds(double ms) {
    return QByteArray::number(ms, 'f', 3);
}

} // namespace player
