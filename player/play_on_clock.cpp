#include "player/play_on_clock.h"

#include "sequencer/termination_signals.h"

#include <QEventLoop>
#include <QTimer>

namespace player {

namespace {
constexpr int kProgressMs = 200;
}

ClockEnd PlayOnClock(ShowPlayer& show, ShowTimeline& timeline,
                     sequencer::TerminationSignals& stopSignals,
                     const std::function<bool()>& portFailed, ProgressLine* progress) {
    QEventLoop loop;
    ClockEnd end = ClockEnd::ShowFinished;
    const auto finish = [&](ClockEnd why) {
        end = why;
        loop.quit();
    };

    const auto showProgress = [&] {
        if (progress) {
            progress->Show(show.pass(), show.times(), show.step(), show.stepCount(),
                           timeline.ElapsedMs(), timeline.lateness().worstMs(),
                           show.state() == ShowState::Holding);
        }
    };

    QTimer stepTimer;
    stepTimer.setTimerType(Qt::PreciseTimer);
    stepTimer.setInterval(static_cast<int>(kTickMs));
    QObject::connect(&stepTimer, &QTimer::timeout, [&] {
        const double arrivedMs = timeline.ElapsedMs();
        const ShowState state = show.Tick();
        timeline.TickArrived(show.tick(), arrivedMs);
        if (portFailed()) {
            finish(ClockEnd::PortFailed);
        } else if (state == ShowState::Finished) {
            finish(ClockEnd::ShowFinished);
        } else if (state == ShowState::Holding) {
            stepTimer.stop();
            showProgress();
        }
    });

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

    if (portFailed()) {
        return ClockEnd::PortFailed;
    }
    stepTimer.start();
    failureWatch.start();
    if (progress) {
        showProgress();
        progressTimer.start();
    }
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
