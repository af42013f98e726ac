#include "player/relay_play.h"

#include "board/port_handling.h"
#include "board/profile_session.h"
#include "board/profile_store.h"
#include "player/command_log.h"
#include "player/command_table.h"
#include "player/play_on_clock.h"
#include "player/plot_show.h"
#include "player/port_messages.h"
#include "player/progress_line.h"
#include "player/show_player.h"
#include "player/show_timeline.h"
#include "player/terminal_keys.h"
#include "sequencer/interlocked_steps.h"
#include "sequencer/sequence_store.h"
#include "sequencer/termination_signals.h"

#include <algorithm>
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

// Where the commands of a dry run go: through a guard of their own, so the breaks show.
class DryGuard final : public board::CommandSink {
public:
    explicit DryGuard(board::BoardGuard& guard) : guard_(guard) {}
    void Send(const board::BoardCommand& command) override { guard_.Send(command); }

private:
    board::BoardGuard& guard_;
};

QByteArray NamesOn(const board::BoardProfile& profile, const board::BoardCommand& command) {
    std::string names;
    for (const std::string& name : profile.NamesOn(board::BitsOfCommand(command).value_or(0))) {
        names += (names.empty() ? "" : "; ") + name;
    }
    return CsvField(names);
}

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

// --from names a step of the loaded list; nothing when it does.
std::optional<QString> FromProblem(const PlayOptions& options, std::size_t steps) {
    if (static_cast<std::size_t>(options.from) <= steps) {
        return std::nullopt;
    }
    return QStringLiteral("--from %1 is past the end of the show, which has %2 step(s).")
        .arg(options.from)
        .arg(steps);
}

int FinishLog(CommandLog& log, std::FILE* err, int code) {
    if (const auto problem = log.Close()) {
        Say(err, *problem);
        return kExitRefused;
    }
    return code;
}

int DryRun(const PlayOptions& options, std::vector<std::string> steps,
           const board::BoardProfile& profile, CommandLog& log, std::FILE* out, std::FILE* err) {
    // Counts of a dry run go nowhere; its clock moves 50 ms a tick without waiting.
    board::BoardProfile scratch = profile;
    board::SteppedBreakTimer clock;
    board::BoardGuard guard([](const board::BoardCommand&) { return true; }, clock);
    guard.SetProfile(&scratch);
    guard.PortOpened();
    DryGuard nowhere(guard);
    std::fprintf(out, "%s,note,names\n", kPlannedHeader);
    std::fflush(out);
    ShowPlayer show(
        nowhere, {options.times, options.hold},
        [&](const PlayedCommand& played) {
            std::fprintf(out, "%s,%s,%s\n", PlannedColumns(played).constData(),
                         CsvField(played.note).constData(),
                         NamesOn(profile, played.command).constData());
            std::fflush(out);
            log.Write(played, std::nullopt);
        },
        StepErrors(err));
    show.ReportFrom(guard);
    show.Load(std::move(steps));
    try {
        show.Begin(static_cast<std::size_t>(options.from - 1));
    } catch (const std::exception& e) {
        Say(err, QStringLiteral("The show cannot start: %1").arg(QString::fromLocal8Bit(e.what())));
        return FinishLog(log, err, kExitRefused);
    }
    while (show.state() == ShowState::Playing && !log.failed() && !OutputFailed(out, err)) {
        clock.Advance(std::chrono::milliseconds(kTickMs));
        show.Tick();
    }
    // A make that waits after the last step (held) still comes.
    clock.Advance(std::chrono::milliseconds(board::kMaxBreakMs));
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
    // The list keeps at least one step, as the window's does.
    if (const auto problem = FromProblem(options, std::max<std::size_t>(1, loaded.steps.size()))) {
        Say(err, *problem);
        return kExitUsage;
    }
    if (!options.plotPath.isEmpty()) {
        if (const auto problem = PlotShow(options, loaded.steps, system)) {
            Say(err, *problem);
            return kExitRefused;
        }
        return OutputFailed(out, err) ? kExitOutput : kExitOk;
    }
    CommandLog log;
    if (!options.logPath.isEmpty()) {
        if (const auto problem = log.Open(options.logPath)) {
            Say(err, *problem);
            return kExitRefused;
        }
    }
    const std::optional<board::PortChoice> port = ChosenPort(options, system);
    // The board's profile, by the port it is on; none without a port.
    const board::ProfileStore store(
        options.profilePath.isEmpty() ? board::ProfileStore::DefaultPath() : options.profilePath);
    QString boardKey;
    board::BoardProfile profile;
    if (port) {
        boardKey = board::BoardKey(*port, system.Details(port->name));
        board::LoadedProfile stored = store.Load(boardKey);
        if (stored.problem) {
            Say(err, *stored.problem);
            return FinishLog(log, err, kExitRefused);
        }
        profile = std::move(stored.profile);
    }
    if (const auto step = sequencer::FirstInterlockedStep(loaded.steps, profile)) {
        Say(err, QString::fromStdString(sequencer::InterlockedStepMessage(*step, profile)));
        return FinishLog(log, err, kExitRefused);
    }
    if (options.dryRun) {
        return DryRun(options, std::move(loaded.steps), profile, log, out, err);
    }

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
    // Counts go into the profile, saved at most every 10 s and at the end.
    board::ProfileSession session(
        store, ports.guard(), [err](const QString& problem) { Say(err, problem); },
        [err](const QString& warning) { Say(err, warning); });
    session.UseBoard(boardKey);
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
    ShowTimeline timeline([&log](const PlayedCommand& played, std::optional<double> sentMs,
                                 double pausedMs) { log.Write(played, sentMs, pausedMs); });
    // A command sent after the port failed went nowhere: it has no time and is not counted.
    ShowPlayer show(
        ports, {options.times, options.hold},
        [&](const PlayedCommand& played) {
            if (ports.IsOpen() || played.refused) {
                timeline.Record(played);
            } else {
                log.WriteNotSent(played, QStringLiteral("not sent: the port had failed"));
            }
        },
        StepErrors(err));
    show.ReportFrom(ports.guard());
    show.Load(std::move(loaded.steps));
    std::unique_ptr<ProgressLine> progress;
    if (ProgressLine::Wanted(err)) {
        progress = std::make_unique<ProgressLine>(err);
    }
    // Until the end of the show, when the terminal gets its settings back.
    const std::unique_ptr<TerminalKeys> keys = TerminalKeys::FromStandardInput();
    if (keys) {
        Say(err, QStringLiteral("Space pauses and resumes, n plays the next step while paused, "
                                "q ends the show."));
    }

    int code = kExitOk;
    timeline.Start();
    try {
        show.Begin(static_cast<std::size_t>(options.from - 1));
        PlayOnClock(show, timeline, stopSignals, mustStop, progress.get(), keys.get());
    } catch (const std::exception& e) {
        Say(err, QStringLiteral("The show cannot start: %1").arg(QString::fromLocal8Bit(e.what())));
        code = kExitRefused;
    }
    // Whatever ended the clock (a signal too), a failure that came first is what is told.
    const bool portLost = portFailed || !ports.IsOpen();
    show.Stop();
    ports.ClosePort();
    ports.SetStatusHandler({});
    ports.guard().SetEventHandler({});
    session.SaveCounts();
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
