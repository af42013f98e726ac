#pragma once

#include "board/board_profile.h"
#include "board/port_handling.h"

#include <QString>

#include <optional>

namespace board {

// A board's profile as read from the file.
struct LoadedProfile {
    BoardProfile profile; // empty when the file is missing, unreadable or malformed
    // Why the file cannot be used: it is then never written, so nothing in it is lost.
    std::optional<QString> problem;
};

// The boards' profiles in one INI file through QSettings, one group per board:
//   [ttyS0]
//   ratedOperations=100000
//   groupA\breakMs=200
//   relay1\name=Motor forward
//   relay1\group=A
//   relay1\operations=1234
// Written atomically (QSettings saves through a temporary file and a rename), and only under
// a QLockFile beside it, so two programs never write at once.
class ProfileStore {
public:
    explicit ProfileStore(QString path = DefaultPath());
    // ~/.config/relay-sequencer/boards.ini on Linux: the platform's place for user settings.
    static QString DefaultPath();
    const QString& path() const { return path_; }

    // A missing or unreadable file is an empty profile without a problem.
    LoadedProfile Load(const QString& boardKey) const;
    enum class Part { Counts, Everything };
    // Writes the board's counts, or its whole group; the others and anything the file holds
    // beyond that stay as they are. The reason when nothing was written.
    std::optional<QString> Save(const QString& boardKey, const BoardProfile& profile,
                                Part part) const;

private:
    QString path_;
};

// How a board is known in the file: its USB serial number, which stays with it from socket
// to socket, or else its port name. Group separators become "_".
QString BoardKey(const PortChoice& port, const PortDetails& details);

} // namespace board
