#pragma once

#include "board/board_command.h"
#include "board/board_guard.h"
#include "board/command_sink.h"
#include "sequencer/sequencer.h"
#include "sequencer/view.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace player {

// The step timer's period; planned times sit on this grid, counted from the start.
inline constexpr long kTickMs = 50;

// One command as it went to the port.
struct PlayedCommand {
    int pass = 1;                   // counted from 1
    std::optional<std::size_t> row; // the step, counted from 1; none for "off//"
    board::BoardCommand command{};
    std::optional<long> tick; // its tick on the grid (0 = the start); none for a stop by signal
    // A make that waited for an interlock group's break: this long after its tick.
    long delayMs = 0;
    std::string note = {}; // the guard's: a break, a make, a refusal
    bool refused = false;  // stopped by an interlock: nothing went out
    // tick * 50 + delayMs; none without a tick.
    std::optional<long> plannedMs() const {
        return tick ? std::optional<long>(*tick * kTickMs + delayMs) : std::nullopt;
    }
    bool operator==(const PlayedCommand&) const = default;
};

// How many passes, and what comes after the last.
struct PassPlan {
    std::optional<int> times; // none: until stopped
    bool hold = false;        // after the last pass keep its pattern instead of "off//"
};

enum class ShowState { Playing, Holding, Finished };

// Plays a list through the window's engine, one tick per call and without a clock, so it can be
// driven by a timer or run straight through. Passes are counted where the engine wraps to the
// first step (or, on the last pass, where it would); the end sends "off//" as closing the window
// does, never Stop, which would select the first step and send it before the "off//".
class ShowPlayer {
public:
    using PlayedHandler = std::function<void(const PlayedCommand&)>;
    // A step that cannot be read: the window's error box, as a line of text.
    using ErrorHandler = std::function<void(const std::string&)>;

    ShowPlayer(board::CommandSink& port, PassPlan plan, PlayedHandler played, ErrorHandler error);
    ~ShowPlayer();
    ShowPlayer(const ShowPlayer&) = delete;
    ShowPlayer& operator=(const ShowPlayer&) = delete;

    // The list as File > Open puts it in the window. Nothing goes to the port before Begin.
    void Load(std::vector<std::string> steps);
    // START, at tick 0; with a first row (0-based, must exist) other than 0, the Play menu's
    // start from the current step on that row: the first pass begins there. Throws what the
    // engine throws when the first step cannot be read; the show has not started then, and is
    // Finished without a byte sent, Stop included.
    void Begin(std::size_t firstRow = 0);
    // One tick of the step timer. Call only while Playing; nothing happens while paused.
    ShowState Tick();
    // A stop from outside (a signal): "off//" now, off the grid. Nothing once Finished.
    void Stop();
    // The port's commands pass this guard: what is reported is what it did with them (a break,
    // a make after it, a refusal), not what the engine asked for.
    void ReportFrom(board::BoardGuard& guard);
    // Time stands still while Playing; ticks change nothing until Resume.
    void Pause();
    void Resume();
    bool paused() const { return sequencer_.paused(); }
    // While paused: the next step, sent now, off the grid; past the last step only when
    // another pass follows, which it begins.
    void NextStep();

    ShowState state() const { return state_; }
    long tick() const { return tick_; }
    // While holding, the last pass, which has ended.
    int pass() const { return state_ == ShowState::Holding ? passesDone_ : CurrentPass(); }
    std::size_t stepCount() const { return sequencer_.rowCount(); }
    std::size_t step() const { return sequencer_.currentRow() + 1; }
    const std::optional<int>& times() const { return plan_.times; }

private:
    class Forwarder;
    class WrapWatch;

    void Forward(const board::BoardCommand& command);
    void Guarded(const board::GuardEvent& event);
    void SendOff(int pass, std::optional<long> tick);
    int CurrentPass() const { return passesDone_ + 1 + (wrappedInTick_ ? 1 : 0); }
    bool MorePassesAfterThis() const;

    board::CommandSink& port_;
    PassPlan plan_;
    PlayedHandler played_;
    ErrorHandler error_;
    std::unique_ptr<Forwarder> forwarder_;
    std::unique_ptr<WrapWatch> wrapWatch_;
    sequencer::Sequencer sequencer_;
    bool live_ = false;
    bool guarded_ = false;
    PlayedCommand lastPlanned_; // what the last command sent stood for, for its guard's report
    bool inTick_ = false;
    bool wrappedInTick_ = false;
    bool nextOffGrid_ = false; // a step chosen while paused is being sent
    long tick_ = 0;
    int passesDone_ = 0;
    ShowState state_ = ShowState::Playing;
};

} // namespace player
