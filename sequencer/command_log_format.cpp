/*
 * Formats the command log as CSV lines. CommandHex spells out a command's bytes, PlannedColumns
 * builds the columns known before sending, and LogLine appends the sent, late, pause and note
 * columns to them. CsvField and Milliseconds are the field formatters.
 */
#include "sequencer/command_log_format.h"

namespace sequencer {

namespace {
QByteArray NoteField(QString note) {
    // Commas and double quotes are replaced so a note never splits the line or needs quoting.
    note.replace(QLatin1Char(','), QLatin1Char(';')).replace(QLatin1Char('"'), QLatin1Char('\''));
    return note.toUtf8();
}
} // namespace

QByteArray CommandHex(const board::BoardCommand& command) {
    QByteArray hex;
    for (const std::uint8_t byte : command) {
        if (!hex.isEmpty()) {
            hex += ' ';
        }
        // Byte 0x2F becomes "2f" then "2F"; 0x00 becomes "0" padded to "00".
        hex += QByteArray::number(byte, 16).rightJustified(2, '0').toUpper();
    }
    return hex;
}

QByteArray PlannedColumns(const LoggedCommand& command, double pausedMs) {
    QByteArray line = QByteArray::number(command.pass) + ',';
    if (command.row) {
        line += QByteArray::number(static_cast<qulonglong>(*command.row));
    }
    line += ',' + CommandHex(command.command) + ',';
    if (command.plannedMs) {
        // Whole milliseconds, as long as nothing was paused.
        line += pausedMs == 0.0 ? QByteArray::number(static_cast<qlonglong>(*command.plannedMs))
                                : Milliseconds(static_cast<double>(*command.plannedMs) + pausedMs);
    }
    return line;
}

QByteArray LogLine(const LoggedCommand& command, std::optional<double> sentMs, double pausedMs,
                   const QString& note) {
    QByteArray line = PlannedColumns(command, pausedMs) + ',';
    if (sentMs) {
        line += Milliseconds(*sentMs);
    }
    line += ',';
    if (sentMs && command.plannedMs) {
        // Late is sent minus planned minus paused: sent 163.2, planned 150, paused 12.5 gives
        // "0.700".
        line += Milliseconds(*sentMs - static_cast<double>(*command.plannedMs) - pausedMs);
    }
    line += ',';
    if (sentMs) {
        line += Milliseconds(pausedMs);
    }
    if (!note.isEmpty()) {
        line += ',' + NoteField(note);
    }
    return line + '\n';
}

QByteArray CsvField(const std::string& text) {
    QByteArray field = QByteArray::fromStdString(text);
    if (field.contains(',') || field.contains('"') || field.contains('\n') ||
        field.contains('\r')) {
        // Quotes are doubled before wrapping: a"b becomes "a""b".
        field.replace('"', "\"\"");
        field = '"' + field + '"';
    }
    return field;
}

QByteArray Milliseconds(double ms) {
    return QByteArray::number(ms, 'f', 3);
}

} // namespace sequencer
