#include "player/relay_play.h"

#include "board/port_handling.h"
#include "player/command_log.h"
#include "player/command_table.h"
#include "player/play_on_clock.h"
#include "player/port_messages.h"
#include "player/progress_line.h"
#include "player/show_player.h"
#include "player/show_timeline.h"
#include "sequencer/sequence_store.h"
#include "sequencer/termination_signals.h"

#include <exception>
#include <memory>
#include <optional>
#include <utility>

namespace player {

namespace {

void Say(std::FILE* err, const QString& message) {
    std::fprintf(err, "relay-play: %s\n", message.toLocal8Bit().constData());
    std::fflush(err);
}

// Where the commands of a dry run go.
class NoPort final : public board::CommandSink {
public:
    void Send(const board::BoardCommand&) override {}
};

std::optional<board::PortChoice> ChosenPort(const PlayOptions& options,
                                            board::SerialSystem& system) {
    if (!options.port.isEmpty()) {
        return board::PortChoiceFor(system.Naming(), options.port.toStdString());
    }
    // The window's start-up port.
    return board::StartupPort(system.Naming(), system.Naming() == board::PortNaming::System
                                                   ? system.ListPorts()
                                                   : std::vector<std::string>{});
}

ShowPlayer::ErrorHandler StepErrors(std::FILE* err) {
    return [err](const std::string& what) { Say(err, QString::fromLocal8Bit(what.c_str())); };
}

int FinishLog(CommandLog& log, std::FILE* err, int code) {
    if (const auto problem = log.Close()) {
        Say(err, *problem);
        return kExitRefused;
    }
    return code;
}

int DryRun(const PlayOptions& options, std::vector<std::string> steps, CommandLog& log,
           std::FILE* out, std::FILE* err) {
    NoPort nowhere;
    std::fprintf(out, "%s\n", kPlannedHeader);
    ShowPlayer show(
        nowhere, {options.times, options.hold},
        [&](const PlayedCommand& played) {
            std::fprintf(out, "%s\n", PlannedColumns(played).constData());
            log.Write(played, std::nullopt);
        },
        StepErrors(err));
    show.Load(std::move(steps));
    try {
        show.Begin();
    } catch (const std::exception& e) {
        Say(err, QStringLiteral("The show cannot start: %1").arg(QString::fromLocal8Bit(e.what())));
        return FinishLog(log, err, kExitRefused);
    }
    while (show.state() == ShowState::Playing) {
        show.Tick();
    }
    std::fflush(out);
    return FinishLog(log, err, kExitOk);
}

} // namespace

int RunRelayPlay(const PlayOptions& options, board::SerialSystem& system, std::FILE* out,
                 std::FILE* err) {
    if (options.listPorts) {
        ListPorts(system, out);
        return kExitOk;
    }
    // The same reading, refusals and messages as File > Open.
    sequencer::LoadedSequence loaded = sequencer::LoadSequence(options.file);
    if (loaded.problem) {
        Say(err, loaded.problem->message);
        return kExitRefused;
    }
    CommandLog log;
    if (!options.logPath.isEmpty()) {
        if (const auto problem = log.Open(options.logPath)) {
            Say(err, *problem);
            return kExitRefused;
        }
    }
    if (options.dryRun) {
        return DryRun(options, std::move(loaded.steps), log, out, err);
    }

    const std::optional<board::PortChoice> port = ChosenPort(options, system);
    if (!port) {
        Say(err, QStringLiteral("The system lists no serial port; name one with --port."));
        return FinishLog(log, err, kExitRefused);
    }
    board::PortHandling ports(system);
    ports.OpenPort(*port);
    if (!ports.status().found) {
        Say(err, PortProblem(*port, ports.status()));
        return FinishLog(log, err, kExitRefused);
    }
    bool portFailed = false;
    ports.SetStatusHandler([&portFailed](const board::BoardStatus& status) {
        portFailed = portFailed || !status.found;
    });

    // From here on a signal ends the show the way closing the window does.
    sequencer::TerminationSignals stopSignals;
    ShowTimeline timeline(
        [&log](const PlayedCommand& played, double sentMs) { log.Write(played, sentMs); });
    ShowPlayer show(
        ports, {options.times, options.hold},
        [&timeline](const PlayedCommand& played) { timeline.Record(played); }, StepErrors(err));
    show.Load(std::move(loaded.steps));
    std::unique_ptr<ProgressLine> progress;
    if (ProgressLine::Wanted(err)) {
        progress = std::make_unique<ProgressLine>(err);
    }

    int code = kExitOk;
    timeline.Start();
    try {
        show.Begin();
        const ClockEnd end = PlayOnClock(
            show, timeline, stopSignals, [&portFailed] { return portFailed; }, progress.get());
        if (end == ClockEnd::PortFailed) {
            Say(err, QStringLiteral("The port %1 failed during the show.")
                         .arg(QString::fromStdString(port->path)));
            code = kExitRefused;
        }
    } catch (const std::exception& e) {
        Say(err, QStringLiteral("The show cannot start: %1").arg(QString::fromLocal8Bit(e.what())));
        code = kExitRefused;
    }
    show.Stop();
    ports.ClosePort();
    ports.SetStatusHandler({});
    std::fprintf(err, "%s\n", timeline.lateness().SummaryLine().toLocal8Bit().constData());
    std::fflush(err);
    return FinishLog(log, err, code);
}

} // namespace player
