#include "sequencer/sequencer.h"

#include "sequence/sequence_file.h"
#include "sequence/step_text.h"

#include <utility>

namespace sequencer {

std::string ListFullMessage(std::size_t adding) {
    // Grouped as Open's message groups it.
    std::string limit = std::to_string(sequence::kMaxSteps);
    for (std::size_t at = limit.size(); at > 3; at -= 3) {
        limit.insert(at - 3, ",");
    }
    return "A list holds at most " + limit + " steps, the most that Open and relay-play take; " +
           (adding == 1 ? std::string("one more step") : std::to_string(adding) + " more steps") +
           " would not fit, so nothing was added.";
}

void Sequencer::Add() {
    if (steps_.count() + 1 > sequence::kMaxSteps) {
        throw ListFull(1);
    }
    const std::size_t last = steps_.count() - 1;
    SetRowCount(steps_.count() + 1);
    SetRowText(last + 1, steps_.text(last));
    SetCurrentRow(steps_.current() + 1);
}

void Sequencer::Remove() {
    if (steps_.count() == 1) {
        return;
    }
    const bool lastWasCurrent = steps_.current() == steps_.count() - 1;
    SetRowCount(steps_.count() - 1);
    // The editing state would otherwise still hold the removed step, and the next edit
    // would write it over the row that is current now.
    if (lastWasCurrent) {
        SelectionAction();
    }
}

void Sequencer::Clear() {
    SetRowCount(2);
    SetRowText(0, sequence::kDefaultStep);
    SetRowText(1, sequence::kDefaultStep);
    SetCurrentRow(1);
    SetCurrentRow(0);
    SetRowCount(1);
}

void Sequencer::New() {
    SetSecondsText("0");
    SetCountdownText("0");
    // Both timers: with the seconds timer left on, Total Time would count on while
    // nothing plays.
    SetPlaying(false);
    elapsedSeconds_ = 0;
    Clear();
}

void Sequencer::ReplaceSteps(std::vector<std::string> steps) {
    const std::size_t oldCurrent = steps_.current();
    steps_.Replace(std::move(steps));
    view_.RowCountChanged(steps_.count());
    view_.AllRowsChanged();
    if (oldCurrent != steps_.current()) {
        view_.CurrentRowChanged(steps_.current());
    }
    // The stale editing state must not overwrite the first loaded step; but opening a show
    // to edit it switches no relay.
    if (playing_) {
        SelectionAction();
    } else {
        LoadCurrentRow();
    }
}

} // namespace sequencer
