#include "player/options.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>

namespace player {

namespace {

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
                           QStringLiteral("Write one CSV line per command sent: pass, row, the "
                                          "five bytes in hex, planned ms, sent ms, late ms."),
                           QStringLiteral("FILE.csv")};
    QCommandLineOption dryRun{
        QStringLiteral("dry-run"),
        QStringLiteral("Open no port: print each command and its planned time instead.")};
    QCommandLineOption help = parser.addHelpOption();
    QCommandLineOption version = parser.addVersionOption();

    Parser() {
        parser.setApplicationDescription(
            QStringLiteral("Plays a relay sequence file on the relay board, with the same timing "
                           "as the window's START."));
        parser.addOptions({port, repeat, times, hold, listPorts, log, dryRun});
        parser.addPositionalArgument(QStringLiteral("FILE"),
                                     QStringLiteral("The sequence file to play."));
    }
};

} // namespace

ParsedCommandLine ParseCommandLine(const QStringList& arguments) {
    Parser p;
    const auto usage = [&p](const QString& message) {
        return UsageError{message, p.parser.helpText()};
    };
    if (!p.parser.parse(arguments)) {
        return usage(p.parser.errorText());
    }
    if (p.parser.isSet(p.help)) {
        return InfoRequest{p.parser.helpText()};
    }
    if (p.parser.isSet(p.version)) {
        return InfoRequest{QStringLiteral("%1 %2\n").arg(QCoreApplication::applicationName(),
                                                         QCoreApplication::applicationVersion())};
    }
    PlayOptions options;
    options.listPorts = p.parser.isSet(p.listPorts);
    options.port = p.parser.value(p.port);
    options.hold = p.parser.isSet(p.hold);
    options.logPath = p.parser.value(p.log);
    options.dryRun = p.parser.isSet(p.dryRun);
    const bool repeat = p.parser.isSet(p.repeat);
    if (p.parser.isSet(p.times)) {
        bool ok = false;
        const int n = p.parser.value(p.times).toInt(&ok);
        if (!ok || n < 1) {
            return usage(QStringLiteral("--times needs a whole number of at least 1, not \"%1\".")
                             .arg(p.parser.value(p.times)));
        }
        options.times = n;
    }
    if (repeat && options.times) {
        return usage(QStringLiteral("--repeat and --times exclude each other."));
    }
    if (repeat && options.hold) {
        return usage(QStringLiteral("--repeat never reaches the end that --hold would keep."));
    }
    if (repeat && options.dryRun) {
        return usage(QStringLiteral("--dry-run cannot print an endless --repeat; use --times."));
    }
    if (!repeat && !options.times) {
        options.times = 1;
    }
    if (options.listPorts) {
        return options;
    }
    const QStringList files = p.parser.positionalArguments();
    if (files.size() != 1) {
        return usage(files.isEmpty() ? QStringLiteral("No FILE given.")
                                     : QStringLiteral("One FILE only."));
    }
    options.file = files.front();
    return options;
}

} // namespace player
