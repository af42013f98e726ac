#pragma once

#include "board/board_profile.h"
#include "board/command_sink.h"
#include "sequence/step_text.h"
#include "sequencer/list_change.h"
#include "sequencer/step_list.h"
#include "sequencer/view.h"

#include <array>
#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace sequencer {

// The step list, the editing state and playback. Holds every rule of the list control and
// the delay field, so any widgets can show it: the window forwards clicks, keys and timer
// ticks here and mirrors what the View hears. Operations that read a row too short for
// its reads throw sequence::RangeError after the partial changes they have made.
// Rows passed in must exist (std::out_of_range otherwise); relays are 1-16.
// Why a list cannot take `adding` more steps: the most a list may hold, so that every list
// that is saved opens again.
std::string ListFullMessage(std::size_t adding);

// Thrown, before anything changes, by the commands that would grow the list past
// sequence::kMaxSteps.
class ListFull : public std::length_error {
public:
    explicit ListFull(std::size_t adding) : std::length_error(ListFullMessage(adding)) {}
};

class Sequencer {
public:
    // The state after the window's creation. Neither sends nor tells the view anything:
    // the window reads the starting state back once it is built.
    Sequencer(board::CommandSink& sink, View& view);

    // --- state ---
    const StepList& steps() const { return steps_; }
    std::size_t rowCount() const { return steps_.count(); }
    std::size_t currentRow() const { return steps_.current(); }
    const std::string& rowText(std::size_t row) const { return steps_.text(row); }

    const std::string& relayPattern() const { return pattern_; } // the buffer
    // The buffer's mirror, which the step text is built from.
    const std::string& patternField() const { return patternField_; }
    const std::string& delayField() const { return delayField_; }
    // Whether the relay panel shows relay (1-16) on; a toggle goes the other way.
    bool relayShownOn(int relay) const;

    long stepCountdown() const { return stepCountdown_; }
    long elapsedSeconds() const { return elapsedSeconds_; }
    const std::string& countdownText() const { return countdownText_; }
    const std::string& secondsText() const { return secondsText_; }
    // The step and seconds timers run, or stand paused.
    bool playing() const { return playing_; }
    // Time stands still in the middle of playback.
    bool paused() const { return paused_; }
    bool repeat() const { return repeat_; }
    void SetRepeat(bool on) { repeat_ = on; }

    // --- the list control's rules ---
    // A mouse click: the row becomes current and the selection action runs, also on the
    // row that already was current.
    void ClickRow(std::size_t row);
    // Keyboard or program: runs the selection action only when the index changes.
    void SetCurrentRow(std::size_t row);
    void SetRowCount(std::size_t count);
    void SetRowText(std::size_t row, std::string_view text);

    // --- editing ---
    // Sets the delay field's text; the current step is stored exactly when the text changes.
    void SetDelayField(std::string_view text);
    // The arrows beside the delay field: +1 or -1 from the field's value, kept to 1-9999,
    // written back as plain digits.
    void StepDelay(int direction);
    // Relay toggle of a relay button (1-16); what the panel shows decides the direction. A
    // relay that would join another of its interlock group stays off: nothing changes.
    void ToggleRelay(int relay);
    // The board's interlocks, which the editing asks before a relay goes on. Not owned;
    // nothing: none.
    void SetInterlocks(const board::BoardProfile* profile) { interlocks_ = profile; }
    // What keeps the relay button's toggle from switching relay (1-16) on, if anything.
    std::optional<board::Interlock> InterlockFor(int relay) const;
    void StoreCurrentStep();
    // The selection action on the current row: loads it into the editing state and sends
    // its pattern.
    void SelectionAction();
    // The selection action's loading of row into the editing state, without sending. A
    // row other than the current one becomes current first (without the selection action),
    // since the delay field's rewrite goes into the current row. Used at start-up.
    void LoadEditingState(std::size_t row);

    // --- list commands ---
    // Add, DuplicateStep, InsertEmptyStep and InsertSteps throw ListFull instead of growing
    // the list past sequence::kMaxSteps.
    void Add();
    void Remove();
    // The list reset: two default rows, row 1 then row 0 selected, one row left.
    void Clear();
    // File > New, but for the caption, which the window owns.
    void New();
    // A loaded file: the list becomes `steps` (at least one row is kept) and row 0 current.
    // While playing, the selection action runs on it, so the board plays the current row;
    // idle, row 0 is only loaded into the editing state, and nothing is sent. Playback, if
    // running, goes on without a reload.
    void ReplaceSteps(std::vector<std::string> steps);

    // --- steps in the middle of the list ---
    // Each makes the row it affects current and runs the selection action on it, as Add
    // does. With one row, Delete and the moves at the list's ends change nothing.
    void DuplicateStep();   // a copy of the current step right after it
    void InsertEmptyStep(); // the default step right after the current one
    void DeleteStep();      // the next step becomes current, or the new last one
    void MoveStepUp();      // swaps with the neighbour; the moved step stays current
    void MoveStepDown();
    // Inserts steps, kept as they are, right after the current one; the first becomes
    // current. Nothing happens when there are none.
    void InsertSteps(const std::vector<std::string>& steps);

    // --- history ---
    // Starts recording every change to the rows, with the current row as it is now.
    void BeginChange();
    // Stops recording and hands over what changed, with the current row as it is now.
    ListChange EndChange();
    // Puts the rows back exactly as they were before `change` (or after it, for Redo) and
    // makes the row that was current then current again. The editing state is loaded from
    // that row without sending and without rewriting it; a row too short to read loads as
    // far as it reads. While playing, the playing step stays current instead (the one before
    // it when its row goes), so the next step is the one after it; the count stays.
    // A Replace in `change` swaps its rows with the list's, so `change` changes too.
    void UndoChange(ListChange& change);
    void RedoChange(ListChange& change);

    // --- playback ---
    void Start();
    void Stop();
    void StepTick();    // every 50 ms while playing
    void SecondsTick(); // every second while playing

    // --- the player's controls (play_controls.cpp), beside Start and Stop ---
    // While playing: time stops; the board keeps its pattern, the count and the seconds keep
    // their values and the countdown display shows the ticks left. Ticks change nothing
    // until Resume, which goes on from the same count. Start, Stop and New end a pause.
    void Pause();
    void Resume();
    // While paused or stopped: the next or previous row becomes current through the selection
    // action, and its count is loaded and shown as Start loads it. With Repeat they wrap
    // around the list's ends; without it they stay there.
    void NextStep();
    void PreviousStep();
    // Start, with the current row playing first instead of the first row.
    void StartFromCurrent();

private:
    // Moves the current row and tells the view; no selection action. Returns whether the
    // index changed.
    bool MoveCurrentRow(std::size_t row);
    // The selection action's steps before the send. Without `rewrite`, the delay field is
    // set without storing the row.
    void LoadCurrentRow(bool rewrite = true);
    // Sets the delay field without storing the row; returns whether its text changed.
    bool ShowDelayField(std::string_view text);
    void Restore(ListChange& change, bool undo);
    // Tells the view that rows from `row` on may all have moved.
    void ShowRowsMoved(std::size_t oldCount);
    void ShowCountdown();
    void SetCountdownText(std::string text);
    void SetSecondsText(std::string text);
    void SetPlaying(bool playing);
    void SetPaused(bool paused);
    void EnterStep(std::size_t row);
    void SetPatternField();
    void ShowRelay(int relay, bool on);
    long DelayFieldForCountdown() const;
    void SendPattern();

    board::CommandSink& sink_;
    View& view_;
    const board::BoardProfile* interlocks_ = nullptr;
    StepList steps_;
    ListChange recording_;
    std::string pattern_;
    std::string patternField_;
    std::string delayField_;
    std::array<bool, sequence::kRelayCount> relayShown_{};
    long stepCountdown_ = 0;
    long elapsedSeconds_ = 0;
    std::string countdownText_ = "0";
    std::string secondsText_ = "0";
    bool playing_ = false;
    bool paused_ = false;
    bool repeat_ = false;
};

} // namespace sequencer
