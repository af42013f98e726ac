/*
 * Writes recorded commands in the command log's line format. Each TimedCommand is copied into a
 * LoggedCommand and passed to LogLine, and TimingCsv puts the log header before the lines.
 */
#include "sequencer/timing_csv.h"

#include "sequencer/command_log_format.h"

namespace sequencer {

QByteArray TimingCsvLine(const TimedCommand& timed, const std::string& note) {
    LoggedCommand logged;
    logged.pass = timed.pass;
    // Row 0 leaves the row unset. Likewise, an unplanned command leaves plannedMs unset, and an
    // unsent one passes no sent time.
    if (timed.row != 0) {
        logged.row = timed.row;
    }
    logged.command = timed.command;
    if (timed.planned()) {
        logged.plannedMs = static_cast<long>(timed.plannedMs);
    }
    const std::optional<double> sent =
        timed.sent() ? std::optional<double>(timed.sentMs) : std::nullopt;
    return LogLine(logged, sent, timed.pauseMs, QString::fromStdString(note));
}

QByteArray TimingCsv(const TimingRecorder& recorder) {
    const TimingRing& ring = recorder.ring();
    QByteArray csv = QByteArray(kLogHeader) + '\n';
    for (std::size_t i = 0; i < ring.size(); ++i) {
        csv += TimingCsvLine(ring[i], recorder.NoteText(ring[i].note));
    }
    return csv;
}

} // namespace sequencer
