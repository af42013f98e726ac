/*
 * Turns the command-line arguments into one of three results: options to play, list ports or draw,
 * the text for --help or --version, or a usage error that carries the help text. A Parser holds a
 * QCommandLineParser with every option registered. ParseCommandLine parses without letting Qt exit
 * and rejects arguments the system's encoding could not read. It then answers help and version,
 * and reads and checks each value and each pair of options that exclude each other. SameFile
 * serves the last checks, so that neither the log nor the picture is written over the sequence
 * file.
 */
#include "player/options.h"

#include "picture/picture_export.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace player {

namespace {

// False when either name does not exist yet, so a new log or picture file never counts as the
// show. Otherwise it compares canonical paths, which resolve symbolic links, and on Unix it also
// compares device and inode.
bool SameFile(const QString& a, const QString& b) {
    const QFileInfo first(a);
    const QFileInfo second(b);
    if (!first.exists() || !second.exists()) {
        return false;
    }
    // Equal canonical paths cover the same name spelled differently or reached through a symbolic
    // link.
    if (first.canonicalFilePath() == second.canonicalFilePath()) {
        return true;
    }
#ifdef Q_OS_UNIX
    // Two names of one file (a hard link).
    struct stat x {};
    struct stat y {};
    // Both stat calls must succeed. A failure on either name counts as different files.
    return ::stat(QFile::encodeName(a).constData(), &x) == 0 &&
           ::stat(QFile::encodeName(b).constData(), &y) == 0 && x.st_dev == y.st_dev &&
           x.st_ino == y.st_ino;
#else
    return false;
#endif
}

// Members are initialized in declaration order, so parser must stay first: help and version call
// into it from their initializers.
struct Parser {
    QCommandLineParser parser;
    QCommandLineOption port{{QStringLiteral("p"), QStringLiteral("port")},
                            QStringLiteral("A port by system name (ttyUSB0, COM3) or device path; "
                                           "default: the port the window opens at start-up."),
                            QStringLiteral("NAME")};
    QCommandLineOption repeat{{QStringLiteral("r"), QStringLiteral("repeat")},
                              QStringLiteral("Play the list again and again until stopped.")};
    QCommandLineOption times{{QStringLiteral("n"), QStringLiteral("times")},
                             QStringLiteral("Play the list N times."),
                             QStringLiteral("N")};
    QCommandLineOption hold{QStringLiteral("hold"),
                            QStringLiteral("After the last step keep its pattern until stopped.")};
    QCommandLineOption listPorts{
        {QStringLiteral("l"), QStringLiteral("list-ports")},
        QStringLiteral("List the ports the window's selector would list, with description, "
                       "maker and USB vendor:product, and exit.")};
    QCommandLineOption log{QStringLiteral("log"),
                           QStringLiteral("Write one CSV line per command as it is sent: pass, "
                                          "row, the five bytes in hex, planned ms, sent ms, late "
                                          "ms, and a note for one that did not reach the port."),
                           QStringLiteral("FILE.csv")};
    QCommandLineOption dryRun{
        QStringLiteral("dry-run"),
        QStringLiteral("Open no port: print each command and its planned time instead.")};
    QCommandLineOption profile{
        QStringLiteral("profile"),
        QStringLiteral("Read the board profiles (relay names, interlocks, wear counts) from FILE "
                       "instead of the user's settings, and count into it."),
        QStringLiteral("FILE")};
    QCommandLineOption from{QStringLiteral("from"),
                            QStringLiteral("Start the first pass at step N (counted from 1), as "
                                           "the window's Play > Start from the current step."),
                            QStringLiteral("N")};
    QCommandLineOption plot{QStringLiteral("plot"),
                            QStringLiteral("Draw the show as a timeline of the 16 relays into "
                                           "FILE (.png or .svg) and exit; no port is opened."),
                            QStringLiteral("FILE")};
    QCommandLineOption plotSize{QStringLiteral("plot-size"),
                                QStringLiteral("The picture's size in pixels; default: one that "
                                               "fits the show."),
                                QStringLiteral("WIDTHxHEIGHT")};
    // These two are added in the member initializers, before the constructor body adds the others.
    QCommandLineOption help = parser.addHelpOption();
    QCommandLineOption version = parser.addVersionOption();

    Parser() {
        parser.setApplicationDescription(
            QStringLiteral("Plays a relay sequence file on the relay board, with the same timing "
                           "as the window's START."));
        parser.addOptions(
            {port, repeat, times, hold, listPorts, log, dryRun, profile, from, plot, plotSize});
        parser.addPositionalArgument(QStringLiteral("FILE"),
                                     QStringLiteral("The sequence file to play."));
    }
};

} // namespace

// Every usage error carries the full help text, so standard error shows the message followed by
// the usage.
ParsedCommandLine ParseCommandLine(const QStringList& arguments) {
    Parser p;
    const auto usage = [&p](const QString& message) {
        return UsageError{message, p.parser.helpText()};
    };
    // parse rather than process: process would print and exit on its own for an error, --help or
    // --version, while here every outcome goes back to the caller as a value. parse fails on an
    // unknown option or a missing value.
    if (!p.parser.parse(arguments)) {
        return usage(p.parser.errorText());
    }
    // Bytes the system's encoding cannot read arrive as the replacement character; the name
    // would then be another file's, or none.
    for (const QString& argument : arguments.mid(1)) {
        // mid(1) skips the program name, so only what the user typed is checked.
        if (argument.contains(QChar::ReplacementCharacter)) {
            return usage(QStringLiteral("\"%1\" is not valid in the system's encoding; rename the "
                                        "file or give another name.")
                             .arg(argument));
        }
    }
    // Help and version are answered only after the encoding check, so a broken argument beside
    // --help is still reported.
    if (p.parser.isSet(p.help)) {
        return InfoRequest{p.parser.helpText()};
    }
    if (p.parser.isSet(p.version)) {
        return InfoRequest{QStringLiteral("%1 %2\n").arg(QCoreApplication::applicationName(),
                                                         QCoreApplication::applicationVersion())};
    }
    PlayOptions options;
    options.listPorts = p.parser.isSet(p.listPorts);
    // value gives an empty string when the option is absent; the isSet check below tells "--port="
    // apart from no --port.
    options.port = p.parser.value(p.port);
    // An unset variable in a script: never the default port in its place.
    if (p.parser.isSet(p.port) && options.port.trimmed().isEmpty()) {
        return usage(QStringLiteral("--port needs a port name; it was given an empty one."));
    }
    options.hold = p.parser.isSet(p.hold);
    options.logPath = p.parser.value(p.log);
    options.dryRun = p.parser.isSet(p.dryRun);
    options.profilePath = p.parser.value(p.profile);
    const bool repeat = p.parser.isSet(p.repeat);
    if (p.parser.isSet(p.times)) {
        bool ok = false;
        const int n = p.parser.value(p.times).toInt(&ok);
        // Rejects "0", "-2", "two" and "1.5", since toInt fails on anything but a whole number.
        if (!ok || n < 1) {
            return usage(QStringLiteral("--times needs a whole number of at least 1, not \"%1\".")
                             .arg(p.parser.value(p.times)));
        }
        options.times = n;
    }
    if (p.parser.isSet(p.from)) {
        bool ok = false;
        const int n = p.parser.value(p.from).toInt(&ok);
        if (!ok || n < 1) {
            return usage(QStringLiteral("--from needs a step number of at least 1, not \"%1\".")
                             .arg(p.parser.value(p.from)));
        }
        options.from = n;
    }
    // An absent --plot leaves plotPath empty, which the caller reads as no picture. The isSet
    // check below catches "--plot=", which would otherwise pass for no --plot.
    options.plotPath = p.parser.value(p.plot);
    if (p.parser.isSet(p.plot)) {
        if (options.plotPath.trimmed().isEmpty()) {
            return usage(QStringLiteral("--plot needs a file name; it was given an empty one."));
        }
        // A picture only: anything that plays or lists would be silently ignored.
        for (const QCommandLineOption* playing :
             {&p.repeat, &p.times, &p.hold, &p.listPorts, &p.log, &p.dryRun, &p.from}) {
            if (p.parser.isSet(*playing)) {
                return usage(QStringLiteral("--plot draws the show and plays nothing; leave out "
                                            "--%1.")
                                 .arg(playing->names().constLast()));
            }
        }
    }
    if (p.parser.isSet(p.plotSize)) {
        // "1200x450" splits into two sides. "1200" or "1x2x3" gives another count, QSize()
        // follows, wide and high stay false, and the size is refused.
        const QStringList sides = p.parser.value(p.plotSize).split(QLatin1Char('x'));
        bool wide = false;
        bool high = false;
        const QSize size =
            sides.size() == 2 ? QSize(sides[0].toInt(&wide), sides[1].toInt(&high)) : QSize();
        // Checked after splitting but before validating, so "--plot-size abc" without --plot is
        // told that --plot is missing.
        if (!p.parser.isSet(p.plot)) {
            return usage(QStringLiteral("--plot-size goes with --plot."));
        }
        if (!wide || !high || size.width() < picture::kMinPictureSide ||
            size.height() < picture::kMinPictureSide || size.width() > picture::kMaxPictureSide ||
            size.height() > picture::kMaxPictureSide) {
            return usage(QStringLiteral("--plot-size needs WIDTHxHEIGHT in pixels, each %1 to %2, "
                                        "such as 1200x450, not \"%3\".")
                             .arg(picture::kMinPictureSide)
                             .arg(picture::kMaxPictureSide)
                             .arg(p.parser.value(p.plotSize)));
        }
        options.plotSize = size;
    }
    // At this point times is set only by --times, so this catches both flags given together.
    if (repeat && options.times) {
        return usage(QStringLiteral("--repeat and --times exclude each other."));
    }
    if (repeat && options.hold) {
        return usage(QStringLiteral("--repeat never reaches the end that --hold would keep."));
    }
    if (repeat && options.dryRun) {
        return usage(QStringLiteral("--dry-run cannot print an endless --repeat; use --times."));
    }
    // With neither flag, one pass. With --repeat, times stays empty, which means until stopped.
    if (!repeat && !options.times) {
        options.times = 1;
    }
    const QStringList files = p.parser.positionalArguments();
    // --list-ports returns before the FILE checks, yet after the option checks above.
    if (options.listPorts) {
        if (!files.isEmpty()) {
            return usage(QStringLiteral("--list-ports plays nothing; give it no FILE."));
        }
        return options;
    }
    // No file gives "No FILE given."; two or more give "One FILE only."
    if (files.size() != 1) {
        return usage(files.isEmpty() ? QStringLiteral("No FILE given.")
                                     : QStringLiteral("One FILE only."));
    }
    options.file = files.front();
    // Only when a log is asked for. Since SameFile is false for a missing file, a log that does
    // not exist yet always passes.
    if (!options.logPath.isEmpty() && SameFile(options.logPath, options.file)) {
        return usage(QStringLiteral("--log \"%1\" is the show itself; the log would overwrite it.")
                         .arg(options.logPath));
    }
    if (!options.plotPath.isEmpty() && SameFile(options.plotPath, options.file)) {
        return usage(QStringLiteral("--plot \"%1\" is the show itself; the picture would overwrite "
                                    "it.")
                         .arg(options.plotPath));
    }
    return options;
}

} // namespace player
