#pragma once

#include "board/board_guard.h"
#include "sequencer/timing_record.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sequencer {

// The commands a playback can keep: at 50 ms a tick, well over an hour of steps.
inline constexpr std::size_t kTimingCapacity = 100'000;
// The step timer's period; planned times sit on this grid, counted from the start.
inline constexpr std::int64_t kGridMs = 50;

// What the window was doing when a command went out.
enum class TimingMoment {
    Start, // Start itself: tick 0 of the grid
    Tick,  // a tick of the step timer
    Next,  // the next step chosen while paused: off the grid
    Stop,  // Stop: its "off//" belongs to no step
    Other, // a click, an edit, a board that came back: off the grid
};

// Keeps each command of the current or last playback with its place on the step timer's grid,
// as the board guard reports it (a break, the make after it, a refusal, a command that found no
// port). The window tells it when a run begins, what it is doing and the times; this class has
// no clock. Passes are counted where a tick or the next step moves back to the first step.
class TimingRecorder {
public:
    explicit TimingRecorder(std::size_t capacity = kTimingCapacity);

    // Forgets the last run and records from now on, at pass 1 and tick 0.
    void BeginRun();
    bool recording() const { return recording_; }
    // Runs begun so far: a new one may have as many commands as the last.
    std::uint64_t runs() const { return runs_; }
    // The step timer runs from here on, or stopped. A run ends when playback stops, but Stop's
    // own "off//" still belongs to it: then it ends with Stop's moment. A Start that did not
    // start playback ends its run with its moment.
    void PlayingStarted() { playing_ = true; }
    void PlayingStopped();

    // Sets the moment until the object goes; a tick moves the grid on by one.
    class Moment {
    public:
        Moment(TimingRecorder& recorder, TimingMoment moment);
        ~Moment();
        Moment(const Moment&) = delete;
        Moment& operator=(const Moment&) = delete;

    private:
        TimingRecorder& recorder_;
        TimingMoment before_;
    };

    // The step that is current now, 0-based, as the window hears of it.
    void RowEntered(std::size_t row);
    // How long the show has stood paused since the run began.
    void SetPausedMs(double ms) { pausedMs_ = ms; }
    double pausedMs() const { return pausedMs_; }

    // What the guard did with a command; nowMs is the time since the run began, taken when the
    // event came, after the port had the bytes. currentRow is 0-based.
    void Record(const board::GuardEvent& event, std::size_t currentRow, double nowMs);

    const TimingRing& ring() const { return ring_; }
    // The text of a command's note; empty for none.
    const std::string& NoteText(std::uint16_t note) const;

private:
    struct Context {
        std::int32_t pass = 1;
        std::uint32_t row = 0;
        std::int64_t plannedMs = TimedCommand::kNoPlan;
    };
    Context Now(std::size_t currentRow) const;
    std::uint16_t NoteCode(std::string_view text);

    TimingRing ring_;
    std::vector<std::string> notes_; // distinct texts, few: they name groups and break times
    bool recording_ = false;
    bool playing_ = false;
    std::uint64_t runs_ = 0;
    TimingMoment moment_ = TimingMoment::Other;
    std::int32_t pass_ = 1;
    std::int64_t tick_ = 0;
    double pausedMs_ = 0.0;
    Context broken_; // the command a waiting make stands for
};

} // namespace sequencer
