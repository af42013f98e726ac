#include "player/command_log.h"

#include "player/command_table.h"

namespace player {

std::optional<QString> CommandLog::Open(const QString& path) {
    file_.setFileName(path);
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        return QStringLiteral("Could not write the log \"%1\": %2").arg(path, file_.errorString());
    }
    failed_ = false;
    const QByteArray header = QByteArray(kPlannedHeader) + ",sent_ms,late_ms\n";
    failed_ = file_.write(header) != header.size();
    return std::nullopt;
}

void CommandLog::Write(const PlayedCommand& played, std::optional<double> sentMs) {
    if (!file_.isOpen()) {
        return;
    }
    QByteArray line = PlannedColumns(played) + ',';
    if (sentMs) {
        line += Milliseconds(*sentMs);
    }
    line += ',';
    if (sentMs && played.tick) {
        line += Milliseconds(*sentMs - static_cast<double>(*played.tick * kTickMs));
    }
    line += '\n';
    // Buffered: a write to disk inside a tick would delay the next command.
    if (file_.write(line) != line.size()) {
        failed_ = true;
    }
}

std::optional<QString> CommandLog::Close() {
    if (!file_.isOpen()) {
        return std::nullopt;
    }
    const bool flushed = file_.flush();
    const QString reason = file_.errorString();
    file_.close();
    if (failed_ || !flushed || file_.error() != QFileDevice::NoError) {
        return QStringLiteral("Could not write the log \"%1\": %2").arg(file_.fileName(), reason);
    }
    return std::nullopt;
}

} // namespace player
