/*
 * The Sequencer's core rules for moving and resizing the step list, editing the current step and
 * loading a row back into the editing state. Edits change pattern_ first, then mirror it into
 * patternField_, and StoreCurrentStep builds the current row's text from that field and
 * delayField_. The selection action loads the current row into the panel, pattern and delay field,
 * then sends the pattern. Index and count changes reach the View through the steps_ comparisons
 * below.
 */
#include "sequencer/sequencer.h"

#include "board/board_command.h"
#include "sequence/decimal.h"
#include "sequence/step_text.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace sequencer {

namespace {
// Maps relay 1-16 to slot 0-15, so relay 16 gives 15; relay 0 or 17 throws before any state is
// read or changed.
std::size_t RelayIndex(int relay) {
    if (relay < 1 || relay > static_cast<int>(sequence::kRelayCount)) {
        throw std::out_of_range("There is no relay " + std::to_string(relay));
    }
    return static_cast<std::size_t>(relay - 1);
}
} // namespace

// relayShown_ starts all false from its member initializer, matching the all-off pattern.
Sequencer::Sequencer(board::CommandSink& sink, View& view)
    : sink_(sink), view_(view), pattern_(sequence::kAllOffPattern),
      patternField_(sequence::kAllOffPattern), delayField_("10") {}

bool Sequencer::relayShownOn(int relay) const {
    return relayShown_[RelayIndex(relay)];
}

// --- the list control's rules ---

bool Sequencer::MoveCurrentRow(std::size_t row) {
    // SetCurrent reports false when the index stays, so the view hears nothing then.
    if (!steps_.SetCurrent(row)) {
        return false;
    }
    view_.CurrentRowChanged(row);
    return true;
}

void Sequencer::ClickRow(std::size_t row) {
    MoveCurrentRow(row);
    SelectionAction();
}

void Sequencer::SetCurrentRow(std::size_t row) {
    if (MoveCurrentRow(row)) {
        SelectionAction();
    }
}

void Sequencer::SetRowCount(std::size_t count) {
    const std::size_t oldCount = steps_.count();
    const std::size_t oldCurrent = steps_.current();
    steps_.SetCount(count);
    // Shrinking can move the current row too, so count and current are each compared with their
    // old values and reported separately.
    if (steps_.count() != oldCount) {
        view_.RowCountChanged(steps_.count());
    }
    if (steps_.current() != oldCurrent) {
        view_.CurrentRowChanged(steps_.current());
    }
}

void Sequencer::SetRowText(std::size_t row, std::string_view text) {
    steps_.SetText(row, std::string(text));
    view_.RowTextChanged(row);
}

// --- editing ---

void Sequencer::SetDelayField(std::string_view text) {
    if (ShowDelayField(text)) {
        StoreCurrentStep();
    }
}

bool Sequencer::ShowDelayField(std::string_view text) {
    if (text == delayField_) {
        return false;
    }
    delayField_ = text;
    view_.DelayFieldChanged(delayField_);
    return true;
}

void Sequencer::StepDelay(int direction) {
    if (direction == 0) {
        return;
    }
    // Kept within one step of the range first, so huge typed values cannot overflow.
    const long value = std::clamp(sequence::AtolPrefix(delayField_), sequence::kMinDelay - 1,
                                  sequence::kMaxDelay + 1);
    // The earlier clamp holds a typed 50000 at kMaxDelay + 1, so a step down lands on kMaxDelay
    // and a step up is clamped back to it.
    const long next =
        std::clamp(value + (direction > 0 ? 1 : -1), sequence::kMinDelay, sequence::kMaxDelay);
    SetDelayField(sequence::PlainDecimal(next));
}

std::optional<board::Interlock> Sequencer::InterlockFor(int relay) const {
    const std::size_t i = RelayIndex(relay);
    // A relay shown on is about to go off, which no interlock blocks; with no profile set, nothing
    // blocks.
    if (!interlocks_ || relayShown_[i]) {
        return std::nullopt;
    }
    return interlocks_->InterlockIfOn(board::BitsOfPattern(pattern_), relay);
}

void Sequencer::ToggleRelay(int relay) {
    const std::size_t i = RelayIndex(relay);
    if (InterlockFor(relay)) {
        return;
    }
    // What the panel shows, not the pattern, decides the direction.
    const bool on = !relayShown_[i];
    // Order matters: StoreCurrentStep reads patternField_, so SetPatternField must run before it.
    pattern_[i] = on ? '1' : '0';
    ShowRelay(relay, on);
    SetPatternField();
    StoreCurrentStep();
}

void Sequencer::StoreCurrentStep() {
    // When BuildStepText gives nothing, the row keeps its old text.
    if (auto text = sequence::BuildStepText(patternField_, delayField_)) {
        SetRowText(steps_.current(), *text);
    }
}

void Sequencer::SelectionAction() {
    LoadCurrentRow();
    SendPattern();
}

void Sequencer::LoadEditingState(std::size_t row) {
    // MoveCurrentRow rather than SetCurrentRow, so no pattern is sent.
    MoveCurrentRow(row);
    LoadCurrentRow();
}

// Every step may throw RangeError on a short row; what was done before stays done.
void Sequencer::LoadCurrentRow(bool rewrite) {
    // A copy, since the delay rewrite below changes this row's text.
    const std::string text = steps_.text(steps_.current());
    // A short row throws part-way, leaving the relays before it already shown.
    for (int k = 1; k <= static_cast<int>(sequence::kRelayCount); ++k) {
        ShowRelay(k, sequence::IsRelayOn(sequence::StepChar(text, static_cast<std::size_t>(k))));
    }
    pattern_ = sequence::ReadPattern(text);
    SetPatternField();
    // After the pattern field: the rewrite this may cause reads it.
    const std::string delay = sequence::PlainDecimal(sequence::ReadDelay(text));
    if (rewrite) {
        SetDelayField(delay);
    } else {
        ShowDelayField(delay);
    }
}

void Sequencer::SendPattern() {
    // The buffer is sent, not its field mirror.
    sink_.Send(board::SetRelaysCommand(pattern_));
}

void Sequencer::SetPatternField() {
    if (patternField_ == pattern_) {
        return;
    }
    patternField_ = pattern_;
    view_.PatternFieldChanged(patternField_);
}

void Sequencer::ShowRelay(int relay, bool on) {
    const std::size_t i = RelayIndex(relay);
    // Only a real change reaches the view.
    if (relayShown_[i] != on) {
        relayShown_[i] = on;
        view_.RelayShownChanged(relay, on);
    }
}

} // namespace sequencer
