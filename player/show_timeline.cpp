/*
 * Lateness keeps counts, a running sum and the worst of the lateness values it is given.
 * ShowTimeline::Record times each command that went out, sets it against its planned time (grid
 * place, guard delay and pauses so far), feeds the difference to Lateness and hands the stamp to
 * the callback.
 */
#include "player/show_timeline.h"

#include "player/command_table.h"

#include <algorithm>

namespace player {

void Lateness::AddCommand(std::optional<double> lateMs) {
    ++sent_;
    // A command without a tick counts as sent but stays out of the mean and the worst.
    if (!lateMs) {
        return;
    }
    ++timed_;
    sum_ += *lateMs;
    // The first timed value sets the worst even when negative: an early first command at -0.3 ms
    // gives a worst of -0.3, not the starting 0.0.
    worst_ = timed_ == 1 ? *lateMs : std::max(worst_, *lateMs);
}

QString Lateness::SummaryLine() const {
    return QStringLiteral("relay-play: %1 commands sent, lateness mean %2 ms, worst %3 ms, "
                          "drift at the end %4 ms")
        .arg(sent_)
        .arg(QString::fromLatin1(Milliseconds(meanMs())),
             QString::fromLatin1(Milliseconds(worstMs())),
             QString::fromLatin1(Milliseconds(driftMs())));
}

void ShowTimeline::Record(const PlayedCommand& played) {
    // A refused command sent nothing, so it is neither timed nor counted as sent.
    if (played.refused) {
        if (stamped_) {
            stamped_(played, std::nullopt, pausedMs_);
        }
        return;
    }
    // Taken after the port had the bytes: the time the command left.
    const double sentMs = ElapsedMs();
    const std::optional<double> planned = PlannedMs(played);
    lateness_.AddCommand(planned ? std::optional<double>(sentMs - *planned) : std::nullopt);
    if (stamped_) {
        stamped_(played, sentMs, pausedMs_);
    }
}

} // namespace player
