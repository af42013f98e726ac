#include "sequencer/timing_csv.h"

#include "sequencer/command_log_format.h"

namespace sequencer {

QByteArray TimingCsv(const TimingRecorder& recorder) {
    const TimingRing& ring = recorder.ring();
    QByteArray csv = QByteArray(kLogHeader) + '\n';
    for (std::size_t i = 0; i < ring.size(); ++i) {
        const TimedCommand& timed = ring[i];
        LoggedCommand logged;
        logged.pass = timed.pass;
        if (timed.row != 0) {
            logged.row = timed.row;
        }
        logged.command = timed.command;
        if (timed.planned()) {
            logged.plannedMs = static_cast<long>(timed.plannedMs);
        }
        const std::optional<double> sent =
            timed.sent() ? std::optional<double>(timed.sentMs) : std::nullopt;
        csv += LogLine(logged, sent, timed.pauseMs,
                       QString::fromStdString(recorder.NoteText(timed.note)));
    }
    return csv;
}

} // namespace sequencer
