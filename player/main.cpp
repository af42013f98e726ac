#include "board/qt_serial_system.h"
#include "player/options.h"
#include "player/relay_play.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <variant>

namespace {

// Whether the command line asks for a picture (--plot), before Qt reads it: drawing text needs
// a GUI application, which everything else does without.
bool AsksForPicture(int argc, char* argv[]) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0) {
            return false;
        }
        if (std::strcmp(argv[i], "--plot") == 0 || std::strncmp(argv[i], "--plot=", 7) == 0) {
            return true;
        }
    }
    return false;
}

} // namespace

int main(int argc, char* argv[]) {
#ifdef SIGPIPE
    // A closed pipe on standard output or error must not kill the show with the relays on: the
    // failed write is seen and the show ends the ordinary way.
    std::signal(SIGPIPE, SIG_IGN);
#endif
    std::unique_ptr<QCoreApplication> app;
    if (AsksForPicture(argc, argv)) {
#ifndef Q_OS_WIN
        // A picture needs no display: the offscreen platform draws with the system's fonts.
        qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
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
