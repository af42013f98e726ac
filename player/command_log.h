#pragma once

#include "player/show_player.h"

#include <QFile>
#include <QString>

#include <optional>

namespace player {

// The --log file: a header, then one CSV line per command sent,
// "pass,row,command,planned_ms,sent_ms,late_ms". Times are milliseconds from the start; a
// dry run leaves sent and late empty, and so does a stop from outside for planned and late.
class CommandLog {
public:
    // Nothing on success, the reason otherwise.
    std::optional<QString> Open(const QString& path);
    void Write(const PlayedCommand& played, std::optional<double> sentMs);
    // Flushes and closes; the reason when some line did not reach the file.
    std::optional<QString> Close();

private:
    QFile file_;
    bool failed_ = false;
};

} // namespace player
