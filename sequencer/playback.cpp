#include "sequencer/sequencer.h"

#include "board/board_command.h"
#include "sequence/decimal.h"
#include "sequence/step_text.h"

#include <utility>

namespace sequencer {

namespace {
// The countdown is loaded from a 7-byte buffer: at most 6 characters of the field.
constexpr std::size_t kCountdownChars = 6;
} // namespace

long Sequencer::DelayFieldForCountdown() const {
    return sequence::AtolPrefix(delayField_, kCountdownChars);
}

void Sequencer::Start() {
    SetCurrentRow(0);
    // Only the pattern, character by character: a short row stops Start here, before the
    // timers go on, with the characters read so far already in the buffer.
    const std::string text = steps_.text(steps_.current());
    for (std::size_t k = 1; k <= sequence::kRelayCount; ++k) {
        pattern_[k - 1] = sequence::StepChar(text, k);
    }
    SetPatternField();
    SendPattern();
    SetSecondsText("0");
    SetPlaying(true);
    SetCurrentRow(0);
    elapsedSeconds_ = 0;
    stepCountdown_ = DelayFieldForCountdown();
}

void Sequencer::Stop() {
    SetSecondsText("0");
    SetCountdownText("0");
    SetPlaying(false);
    try {
        // The first step is shown, but not sent: the board gets only "off//", so no relay
        // switches on on the way to all off.
        if (MoveCurrentRow(0)) {
            LoadCurrentRow();
        }
    } catch (...) {
        // Stop must switch the relays off even when the first row cannot be read.
        elapsedSeconds_ = 0;
        sink_.Send(board::kAllOffCommand);
        throw;
    }
    elapsedSeconds_ = 0;
    sink_.Send(board::kAllOffCommand);
}

void Sequencer::StepTick() {
    if (paused_) {
        return;
    }
    const std::size_t last = steps_.count() - 1;
    if (steps_.current() < last && stepCountdown_ <= 1) {
        SetCurrentRow(steps_.current() + 1);
        stepCountdown_ = DelayFieldForCountdown() + 1;
        ShowCountdown();
    }
    if (steps_.current() == last && stepCountdown_ <= 1 && repeat_) {
        SetCurrentRow(0);
        stepCountdown_ = DelayFieldForCountdown() + 1;
        ShowCountdown();
    }
    if (stepCountdown_ != 0) {
        --stepCountdown_;
    }
    ShowCountdown();
}

void Sequencer::SecondsTick() {
    if (paused_) {
        return;
    }
    ++elapsedSeconds_;
    SetSecondsText(sequence::PlainDecimal(elapsedSeconds_));
}

void Sequencer::ShowCountdown() {
    SetCountdownText(sequence::PlainDecimal(stepCountdown_));
}

void Sequencer::SetCountdownText(std::string text) {
    if (text == countdownText_) {
        return;
    }
    countdownText_ = std::move(text);
    view_.CountdownTextChanged(countdownText_);
}

void Sequencer::SetSecondsText(std::string text) {
    if (text == secondsText_) {
        return;
    }
    secondsText_ = std::move(text);
    view_.SecondsTextChanged(secondsText_);
}

void Sequencer::SetPlaying(bool playing) {
    if (playing != playing_) {
        playing_ = playing;
        view_.PlayingChanged(playing_);
    }
    // Start, Stop and New all end a pause.
    SetPaused(false);
}

} // namespace sequencer
