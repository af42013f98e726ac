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

// A write to standard output or error that failed (a closed pipe, a full disk): the show ends
// the ordinary way, since nothing more can be told.
bool OutputFailed(std::FILE* out, std::FILE* err) {
    return std::ferror(out) != 0 || std::ferror(err) != 0;
}

// How the show ends when its output failed; a message may still reach the stream that works.
int OutputFailure(std::FILE* err) {
    if (std::ferror(err) == 0) {
        Say(err, QStringLiteral("Standard output could not be written; the show was stopped."));
    }
    return kExitOutput;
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
    std::fflush(out);
    ShowPlayer show(
        nowhere, {options.times, options.hold},
        [&](const PlayedCommand& played) {
            std::fprintf(out, "%s\n", PlannedColumns(played).constData());
            std::fflush(out);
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
    while (show.state() == ShowState::Playing && !log.failed() && !OutputFailed(out, err)) {
        show.Tick();
    }
    std::fflush(out);
    if (OutputFailed(out, err)) {
        (void)log.Close();
        return OutputFailure(err);
    }
    return FinishLog(log, err, kExitOk);
}

} // namespace

int RunRelayPlay(const PlayOptions& options, board::SerialSystem& system, std::FILE* out,
                 std::FILE* err) {
    if (options.listPorts) {
        if (ListPorts(system, out) == 0) {
            std::fputs("No serial port found.\n", err);
        }
        return OutputFailed(out, err) ? kExitOutput : kExitOk;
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
    // Every failure that ends the show before its time, looked at after each tick and while
    // holding.
    const auto mustStop = [&] {
        return portFailed || !ports.IsOpen() || log.failed() || OutputFailed(out, err);
    };

    // From here on a signal ends the show the way closing the window does.
    sequencer::TerminationSignals stopSignals;
    ShowTimeline timeline(
        [&log](const PlayedCommand& played, double sentMs) { log.Write(played, sentMs); });
    // A command sent after the port failed went nowhere: it has no time and is not counted.
    ShowPlayer show(
        ports, {options.times, options.hold},
        [&](const PlayedCommand& played) {
            if (ports.IsOpen()) {
                timeline.Record(played);
            } else {
                log.WriteNotSent(played, QStringLiteral("not sent: the port had failed"));
            }
        },
        StepErrors(err));
    show.Load(std::move(loaded.steps));
    std::unique_ptr<ProgressLine> progress;
    if (ProgressLine::Wanted(err)) {
        progress = std::make_unique<ProgressLine>(err);
    }

    int code = kExitOk;
    timeline.Start();
    try {
        show.Begin();
        PlayOnClock(show, timeline, stopSignals, mustStop, progress.get());
    } catch (const std::exception& e) {
        Say(err, QStringLiteral("The show cannot start: %1").arg(QString::fromLocal8Bit(e.what())));
        code = kExitRefused;
    }
    // Whatever ended the clock (a signal too), a failure that came first is what is told.
    const bool portLost = portFailed || !ports.IsOpen();
    show.Stop();
    ports.ClosePort();
    ports.SetStatusHandler({});
    if (OutputFailed(out, err)) {
        (void)log.Close();
        return OutputFailure(err);
    }
    if (portLost && code == kExitOk) {
        Say(err, QStringLiteral("The port %1 failed during the show.")
                     .arg(QString::fromStdString(port->path)));
        code = kExitRefused;
    }
    std::fprintf(err, "%s\n", timeline.lateness().SummaryLine().toLocal8Bit().constData());
    std::fflush(err);
    return FinishLog(log, err, code);
}

} // namespace player
