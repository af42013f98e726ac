// The controls of a media player beside Start and Stop: pause, step by step, start from here.
#include "sequencer/sequencer.h"

#include "sequence/step_text.h"

namespace sequencer {

void Sequencer::Pause() {
    if (!playing_ || paused_) {
        return;
    }
    SetPaused(true);
    // The first tick after Start has not shown the count yet.
    ShowCountdown();
}

void Sequencer::Resume() {
    if (paused_) {
        SetPaused(false);
    }
}

void Sequencer::SetPaused(bool paused) {
    if (paused == paused_) {
        return;
    }
    paused_ = paused;
    view_.PausedChanged(paused_);
}

void Sequencer::NextStep() {
    if (playing_ && !paused_) {
        return;
    }
    const std::size_t row = steps_.current();
    if (row + 1 < steps_.count()) {
        EnterStep(row + 1);
    } else if (repeat_) {
        EnterStep(0);
    }
}

void Sequencer::PreviousStep() {
    if (playing_ && !paused_) {
        return;
    }
    const std::size_t row = steps_.current();
    if (row > 0) {
        EnterStep(row - 1);
    } else if (repeat_) {
        EnterStep(steps_.count() - 1);
    }
}

// As a tick enters a step, but with the count Start gives its first step: after a resume the
// step lasts its delay in ticks. A one-step list stays where it is, as playback does.
void Sequencer::EnterStep(std::size_t row) {
    SetCurrentRow(row);
    stepCountdown_ = DelayFieldForCountdown();
    ShowCountdown();
}

// Start's own steps, on the current row: its pattern read as Start reads the first row's, and
// sent once, since the row is current already.
void Sequencer::StartFromCurrent() {
    const std::string text = steps_.text(steps_.current());
    for (std::size_t k = 1; k <= sequence::kRelayCount; ++k) {
        pattern_[k - 1] = sequence::StepChar(text, k);
    }
    SetPatternField();
    SendPattern();
    SetSecondsText("0");
    SetPlaying(true);
    elapsedSeconds_ = 0;
    stepCountdown_ = DelayFieldForCountdown();
}

} // namespace sequencer
