// View > Timing: how late each command of the last playback left, in a window of its own. The
// window's side of the record: when a run begins, the grid's origin and each command's time.
#include "ui/tform1.h"

#include "ui/timing_window.h"

#include <QAction>
#include <QMenu>

#include <chrono>

namespace ui {

namespace {
double Ms(sequencer::StepClock::Clock::duration d) {
    return static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(d).count()) /
           1e6;
}
} // namespace

void TForm1::AddTimingEntries(QMenu* view) {
    view->addSeparator();
    QAction* timing = view->addAction(QStringLiteral("&Timing…"));
    timing->setObjectName(QStringLiteral("Timing1"));
    connect(timing, &QAction::triggered, this, &TForm1::TimingClick);
}

void TForm1::TimingClick() {
    RunGuarded([this] {
        if (!timingWindow_) {
            timingWindow_ = new TimingWindow(timing_, dialogs_, this);
        }
        timingWindow_->show();
        timingWindow_->raise();
        timingWindow_->activateWindow();
    });
}

sequencer::TimingRecorder::Moment TForm1::StartMoment() {
    if (sequencer_.playing()) {
        // Start again while playing: the step timer goes on on its grid, so this is a click.
        return {timing_, sequencer::TimingMoment::Other};
    }
    // Taken before the first command, which is tick 0; the step timer starts on it.
    runOrigin_ = sequencer::StepClock::Clock::now();
    runOriginPending_ = true;
    timing_.BeginRun();
    return {timing_, sequencer::TimingMoment::Start};
}

void TForm1::StartStepTimer() {
    if (Timer1->isActive()) {
        return;
    }
    // A run that a failed Start ended left its origin behind: it is not this playback's.
    const bool onOrigin = runOriginPending_ && timing_.recording();
    runOriginPending_ = false;
    if (onOrigin) {
        Timer1->start(runOrigin_);
    } else {
        Timer1->start();
    }
}

void TForm1::TimingResumed() {
    timing_.SetPausedMs(Ms(Timer1->pausedFor()));
}

void TForm1::RecordTiming(const board::GuardEvent& event) {
    if (timing_.recording()) {
        timing_.Record(event, sequencer_.currentRow(),
                       Ms(sequencer::StepClock::Clock::now() - runOrigin_));
    }
}

} // namespace ui
