#include "player/show_player.h"

#include <exception>
#include <memory>
#include <utility>

namespace player {

class ShowPlayer::Forwarder final : public board::CommandSink {
public:
    explicit Forwarder(ShowPlayer& owner) : owner_(owner) {}
    void Send(const board::BoardCommand& command) override { owner_.Forward(command); }

private:
    ShowPlayer& owner_;
};

// Shows nothing; only notes the tick's move back to the first step, which is the end of a pass.
// It hears of the move before the step is sent, so that command already counts to the new pass.
class ShowPlayer::WrapWatch final : public sequencer::View {
public:
    explicit WrapWatch(ShowPlayer& owner) : owner_(owner) {}
    void CurrentRowChanged(std::size_t row) override {
        if (owner_.inTick_ && row == 0) {
            owner_.wrappedInTick_ = true;
        }
    }

private:
    ShowPlayer& owner_;
};

ShowPlayer::ShowPlayer(board::CommandSink& port, PassPlan plan, PlayedHandler played,
                       ErrorHandler error)
    : port_(port), plan_(plan), played_(std::move(played)), error_(std::move(error)),
      forwarder_(std::make_unique<Forwarder>(*this)),
      wrapWatch_(std::make_unique<WrapWatch>(*this)), sequencer_(*forwarder_, *wrapWatch_) {}

ShowPlayer::~ShowPlayer() = default;

void ShowPlayer::Load(std::vector<std::string> steps) {
    try {
        sequencer_.ReplaceSteps(std::move(steps));
    } catch (const std::exception& e) {
        // The window shows this in its error box after Open and plays on.
        error_(e.what());
    }
}

void ShowPlayer::Begin(std::size_t firstRow) {
    tick_ = 0;
    passesDone_ = 0;
    state_ = ShowState::Playing;
    sequencer_.SetRepeat(MorePassesAfterThis());
    try {
        if (firstRow != 0) {
            // Selected as a click would select it, before anything reaches the port.
            sequencer_.SetCurrentRow(firstRow);
        }
        live_ = true;
        if (firstRow == 0) {
            sequencer_.Start();
        } else {
            sequencer_.StartFromCurrent();
        }
    } catch (...) {
        // Nothing was sent and nothing will be: not even a Stop's "off//".
        live_ = false;
        state_ = ShowState::Finished;
        throw;
    }
}

bool ShowPlayer::MorePassesAfterThis() const {
    return !plan_.times || passesDone_ + 1 < *plan_.times;
}

ShowState ShowPlayer::Tick() {
    if (sequencer_.paused()) {
        return state_;
    }
    ++tick_;
    const std::size_t last = sequencer_.rowCount() - 1;
    // The engine's own test for the end of the last step, which it makes after a possible
    // advance; a step entered in this tick can only end it by wrapping (seen by the view) or,
    // without Repeat, by leaving the count at 0 or below.
    const bool runsOut = sequencer_.currentRow() == last && sequencer_.stepCountdown() <= 1;
    bool failed = false;
    inTick_ = true;
    wrappedInTick_ = false;
    try {
        sequencer_.StepTick();
    } catch (const std::exception& e) {
        // The rest of the tick is skipped and the next tick moves on, as in the window.
        failed = true;
        error_(e.what());
    }
    inTick_ = false;
    const bool heldAtEnd = !failed && !sequencer_.repeat() && sequencer_.currentRow() == last &&
                           sequencer_.stepCountdown() <= 0;
    const bool ended = runsOut || wrappedInTick_ || heldAtEnd;
    wrappedInTick_ = false;
    if (!ended) {
        return state_;
    }
    ++passesDone_;
    if (plan_.times && passesDone_ >= *plan_.times) {
        if (plan_.hold) {
            state_ = ShowState::Holding;
        } else {
            SendOff(passesDone_, tick_);
            state_ = ShowState::Finished;
        }
        return state_;
    }
    sequencer_.SetRepeat(MorePassesAfterThis());
    return state_;
}

void ShowPlayer::Stop() {
    if (state_ == ShowState::Finished) {
        return;
    }
    SendOff(state_ == ShowState::Holding ? passesDone_ : CurrentPass(), std::nullopt);
    state_ = ShowState::Finished;
}

void ShowPlayer::Pause() {
    if (state_ == ShowState::Playing) {
        sequencer_.Pause();
    }
}

void ShowPlayer::Resume() {
    sequencer_.Resume();
}

void ShowPlayer::NextStep() {
    if (state_ != ShowState::Playing || !sequencer_.paused()) {
        return;
    }
    // A move back to the first step begins the next pass, as a tick's wrap does; its command
    // already counts to it. No tick of the grid sent it.
    inTick_ = true;
    wrappedInTick_ = false;
    nextOffGrid_ = true;
    try {
        sequencer_.NextStep();
    } catch (const std::exception& e) {
        error_(e.what());
    }
    nextOffGrid_ = false;
    inTick_ = false;
    if (wrappedInTick_) {
        ++passesDone_;
        sequencer_.SetRepeat(MorePassesAfterThis());
    }
    wrappedInTick_ = false;
}

void ShowPlayer::Forward(const board::BoardCommand& command) {
    if (!live_) {
        return;
    }
    lastPlanned_ = {CurrentPass(), sequencer_.currentRow() + 1, command,
                    nextOffGrid_ ? std::nullopt : std::optional<long>(tick_)};
    port_.Send(command);
    if (!guarded_) {
        played_(lastPlanned_);
    }
}

void ShowPlayer::SendOff(int pass, std::optional<long> tick) {
    lastPlanned_ = {pass, std::nullopt, board::kAllOffCommand, tick};
    port_.Send(board::kAllOffCommand);
    if (live_ && !guarded_) {
        played_(lastPlanned_);
    }
}

void ShowPlayer::ReportFrom(board::BoardGuard& guard) {
    guarded_ = true;
    guard.SetEventHandler([this](const board::GuardEvent& event) { Guarded(event); });
}

void ShowPlayer::Guarded(const board::GuardEvent& event) {
    if (!live_) {
        return;
    }
    PlayedCommand played = lastPlanned_;
    played.command = event.command;
    played.delayMs = static_cast<long>(event.delay.count());
    played.note = event.note;
    played.refused = event.kind == board::GuardEvent::Kind::Refused;
    played_(played);
}

} // namespace player
