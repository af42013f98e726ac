#pragma once

#include <QSize>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

namespace player {

// What the command line asks for.
struct PlayOptions {
    QString file;
    QString port;             // empty: the port the window opens at start-up
    std::optional<int> times; // passes to play; none with --repeat (until stopped)
    bool hold = false;        // keep the last pattern after the last pass until stopped
    bool listPorts = false;
    QString logPath; // empty: no log
    bool dryRun = false;
    QString profilePath; // empty: the board profiles in the user's settings
    int from = 1;        // the step the first pass starts at, counted from 1
    QString plotPath;    // not empty: draw the show into this PNG or SVG file, play nothing
    QSize plotSize;      // empty: the size that fits the show
};

// Not an error: --help or --version; the text goes to standard output.
struct InfoRequest {
    QString text;
};

// A usage error: the message and the usage text, for standard error.
struct UsageError {
    QString message;
    QString usage;
};

using ParsedCommandLine = std::variant<PlayOptions, InfoRequest, UsageError>;

// arguments includes the program name first, as QCoreApplication::arguments() gives it.
ParsedCommandLine ParseCommandLine(const QStringList& arguments);

} // namespace player
