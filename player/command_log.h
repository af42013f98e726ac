#pragma once

#include "player/show_player.h"

#include <QFile>
#include <QString>

#include <optional>

namespace player {

// The --log file: a header, then one CSV line per command,
// "pass,row,command,planned_ms,sent_ms,late_ms[,note]". Times are milliseconds from the start;
// a dry run leaves sent and late empty, and so does a stop from outside for planned and late.
// A command that did not reach the port has no sent or late time and a note says so.
// A note also says what an interlock did: a break, the make after it, a refusal (nothing sent).
class CommandLog {
public:
    // Nothing on success, the reason otherwise.
    std::optional<QString> Open(const QString& path);
    // Each line goes to the file at once, so that `tail -f` follows the show.
    void Write(const PlayedCommand& played, std::optional<double> sentMs);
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
