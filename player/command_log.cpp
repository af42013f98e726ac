#include "player/command_log.h"

#include "player/command_table.h"

namespace player {

std::optional<QString> CommandLog::Open(const QString& path) {
    file_.setFileName(path);
    // Unbuffered: each line is handed to the system as it is written, and a failure is seen
    // with the system's reason.
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
        return QStringLiteral("Could not write the log \"%1\": %2").arg(path, file_.errorString());
    }
    failed_.reset();
    Append(QByteArray(sequencer::kLogHeader) + '\n');
    if (failed_) {
        // A disk already full: refused before the show, like a log that cannot be opened.
        file_.close();
        return QStringLiteral("Could not write the log \"%1\": %2").arg(path, *failed_);
    }
    return std::nullopt;
}

void CommandLog::Write(const PlayedCommand& played, std::optional<double> sentMs, double pausedMs) {
    if (!file_.isOpen()) {
        return;
    }
    Append(
        sequencer::LogLine(Logged(played), sentMs, pausedMs, QString::fromStdString(played.note)));
}

void CommandLog::WriteNotSent(const PlayedCommand& played, const QString& note) {
    if (!file_.isOpen()) {
        return;
    }
    Append(sequencer::LogLine(Logged(played), std::nullopt, 0.0, note));
}

void CommandLog::Append(const QByteArray& line) {
    if (failed_) {
        return;
    }
    // A write that stops part-way is tried again for the rest, which brings the system's
    // reason (a full disk, a file-size limit) instead of none.
    const char* data = line.constData();
    qint64 left = line.size();
    while (left > 0) {
        const qint64 written = file_.write(data, left);
        if (written <= 0) {
            failed_ = file_.error() != QFileDevice::NoError
                          ? file_.errorString()
                          : QStringLiteral("not every byte could be written");
            return;
        }
        data += written;
        left -= written;
    }
}

std::optional<QString> CommandLog::Close() {
    if (!file_.isOpen()) {
        return std::nullopt;
    }
    file_.close();
    if (!failed_ && file_.error() != QFileDevice::NoError) {
        failed_ = file_.errorString();
    }
    if (failed_) {
        return QStringLiteral("Could not write the log \"%1\": %2").arg(file_.fileName(), *failed_);
    }
    return std::nullopt;
}

} // namespace player
