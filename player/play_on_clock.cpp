/*
 * Plays the show in real time inside a local event loop until a reason to stop arrives. A step
 * clock calls show.Tick on the grid and tells the timeline when each tick came. A second timer
 * watches for failures while holding, a third redraws the progress line, and termination signals
 * and terminal keys end, pause or step the show. Every stop goes through finish, which records the
 * ClockEnd and quits the loop. After that, each timer is stopped and the progress line is wiped.
 */
#include "player/play_on_clock.h"

#include "player/terminal_keys.h"
#include "sequencer/step_clock.h"
#include "sequencer/termination_signals.h"

#include <QEventLoop>
#include <QTimer>

namespace player {

namespace {
// How often the progress line is redrawn.
constexpr int kProgressMs = 200;
}

ClockEnd PlayOnClock(ShowPlayer& show, ShowTimeline& timeline,
                     sequencer::TerminationSignals& stopSignals,
                     const std::function<bool()>& portFailed, ProgressLine* progress,
                     TerminalKeys* keys) {
    QEventLoop loop;
    ClockEnd end = ClockEnd::ShowFinished;
    // Records why and quits. A later call before the loop returns overwrites the reason.
    const auto finish = [&](ClockEnd why) {
        end = why;
        loop.quit();
    };

    sequencer::StepClock stepTimer;
    // Set when a pause begins, so the progress line can count the time paused so far.
    ShowTimeline::Clock::time_point pausedAt{};
    const auto showProgress = [&] {
        if (progress) {
            const auto pausedNow = show.paused() ? ShowTimeline::Clock::now() - pausedAt
                                                 : ShowTimeline::Clock::duration{};
            progress->Show(show.pass(), show.times(), show.step(), show.stepCount(),
                           timeline.PlayedMs(pausedNow), timeline.lateness().worstMs(),
                           show.state() == ShowState::Holding, show.paused());
        }
    };

    stepTimer.setInterval(static_cast<int>(kTickMs));
    QObject::connect(&stepTimer, &sequencer::StepClock::timeout, [&] {
        // Read before Tick, so the timeline gets the tick's arrival rather than the time after its
        // command was sent.
        const double arrivedMs = timeline.ElapsedMs();
        const ShowState state = show.Tick();
        timeline.TickArrived(show.tick(), arrivedMs);
        if (portFailed()) {
            finish(ClockEnd::PortFailed);
        } else if (state == ShowState::Finished) {
            finish(ClockEnd::ShowFinished);
        } else if (state == ShowState::Holding) {
            // Holding needs no more ticks. The failure watch and the keys still end the show.
            stepTimer.stop();
            showProgress();
        }
    });

    const auto pauseOrResume = [&] {
        // Space does nothing while holding or finished.
        if (show.state() != ShowState::Playing) {
            return;
        }
        if (show.paused()) {
            // The clock resumes first, so pausedFor covers the whole pause before the timeline and
            // the show take it.
            stepTimer.resume();
            timeline.SetPausedFor(stepTimer.pausedFor());
            show.Resume();
        } else {
            stepTimer.pause();
            pausedAt = ShowTimeline::Clock::now();
            show.Pause();
        }
        showProgress();
    };
    if (keys) {
        QObject::connect(keys, &TerminalKeys::pressed, &loop, [&](char key) {
            switch (key) {
            case ' ':
                pauseOrResume();
                break;
            case 'n':
            case 'N':
                show.NextStep();
                // A step sent by hand can hit a failed port, so it is checked here as after a
                // tick.
                if (portFailed()) {
                    finish(ClockEnd::PortFailed);
                }
                showProgress();
                break;
            case 'q':
            case 'Q':
                finish(ClockEnd::Quit);
                break;
            default:
                break;
            }
        });
    }

    QTimer progressTimer;
    progressTimer.setInterval(kProgressMs);
    QObject::connect(&progressTimer, &QTimer::timeout, showProgress);

    QObject::connect(&stopSignals, &sequencer::TerminationSignals::received, &loop,
                     [&](int) { finish(ClockEnd::Signal); });

    // While holding no tick comes to notice a port that went away.
    QTimer failureWatch;
    failureWatch.setInterval(static_cast<int>(kTickMs));
    QObject::connect(&failureWatch, &QTimer::timeout, [&] {
        if (portFailed()) {
            finish(ClockEnd::PortFailed);
        }
    });

    // A failure before the loop starts ends it at once, without starting any timer.
    if (portFailed()) {
        return ClockEnd::PortFailed;
    }
    // On the grid of the start, where Begin sent the first step.
    stepTimer.start(timeline.start());
    failureWatch.start();
    if (progress) {
        showProgress();
        progressTimer.start();
    }
    // Blocks until finish is called; the timers and signal handlers run inside it.
    loop.exec();
    stepTimer.stop();
    failureWatch.stop();
    progressTimer.stop();
    if (progress) {
        progress->Clear();
    }
    return end;
}

} // namespace player
