#pragma once

#include "player/show_player.h"

#include <QFile>
#include <QString>

#include <optional>

namespace player {

// The --log file: a header, then one CSV line per command,
// "pass,row,command,planned_ms,sent_ms,late_ms,pause_ms[,note]". Times are milliseconds from
// the start; pause_ms is how long the show had been paused before, which planned_ms counts in,
// so a pause shows as a gap and lateness stays honest. A dry run leaves sent, late and pause
// empty; a stop from outside and a step chosen while paused leave planned and late empty. A
// command that did not reach the port has no sent, late or pause time and a note says so.
// A note also says what an interlock did: a break, the make after it, a refusal (nothing sent).
class CommandLog {
public:
    // Nothing on success, the reason otherwise.
    std::optional<QString> Open(const QString& path);
    // Each line goes to the file at once, so that `tail -f` follows the show.
    void Write(const PlayedCommand& played, std::optional<double> sentMs, double pausedMs = 0.0);
    void WriteNotSent(const PlayedCommand& played, const QString& note);
    // Whether some line did not reach the file; the show stops then.
    bool failed() const { return failed_.has_value(); }
    // Flushes and closes; the reason when some line did not reach the file.
    std::optional<QString> Close();

private:
    void Append(const QByteArray& line);

    QFile file_;
    std::optional<QString> failed_; // the system's reason for the first failed write
};

} // namespace player
