#include "board/qt_serial_system.h"
#include "player/options.h"
#include "player/relay_play.h"

#include <QCoreApplication>

#include <csignal>
#include <cstdio>
#include <variant>

int main(int argc, char* argv[]) {
#ifdef SIGPIPE
    // A closed pipe on standard output or error must not kill the show with the relays on: the
    // failed write is seen and the show ends the ordinary way.
    std::signal(SIGPIPE, SIG_IGN);
#endif
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("relay-play"));
    QCoreApplication::setApplicationVersion(QStringLiteral(RELAY_PLAY_VERSION));

    const player::ParsedCommandLine parsed =
        player::ParseCommandLine(QCoreApplication::arguments());
    if (const auto* info = std::get_if<player::InfoRequest>(&parsed)) {
        std::fputs(info->text.toLocal8Bit().constData(), stdout);
        return player::kExitOk;
    }
    if (const auto* error = std::get_if<player::UsageError>(&parsed)) {
        std::fprintf(stderr, "relay-play: %s\n\n%s", error->message.toLocal8Bit().constData(),
                     error->usage.toLocal8Bit().constData());
        return player::kExitUsage;
    }
    const auto system = board::MakeQtSerialSystem();
    return player::RunRelayPlay(std::get<player::PlayOptions>(parsed), *system, stdout, stderr);
}
