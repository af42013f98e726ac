#pragma once

#include "player/show_player.h"

#include <QString>

#include <chrono>
#include <functional>
#include <optional>

namespace player {

// Lateness of what was sent against the 50 ms grid: for the summary and the progress line.
class Lateness {
public:
    void AddCommand(std::optional<double> lateMs);
    void AddTick(double lateMs) { drift_ = lateMs; }

    long commandsSent() const { return sent_; }
    double meanMs() const { return timed_ == 0 ? 0.0 : sum_ / static_cast<double>(timed_); }
    double worstMs() const { return worst_; }
    // The last tick's time against its planned time.
    double driftMs() const { return drift_; }

    // "relay-play: 7 commands sent, lateness mean 0.412 ms, worst 1.250 ms, drift at the end
    // 0.380 ms"
    QString SummaryLine() const;

private:
    long sent_ = 0;
    long timed_ = 0;
    double sum_ = 0.0;
    double worst_ = 0.0;
    double drift_ = 0.0;
};

// Stamps each command as it leaves, against the moment of the start. Pauses move the grid on:
// a tick's planned time is its place on the 50 ms grid plus the time paused before it.
class ShowTimeline {
public:
    using Clock = std::chrono::steady_clock;
    // sentMs is none for a command that was refused.
    using Stamped =
        std::function<void(const PlayedCommand&, std::optional<double> sentMs, double pausedMs)>;
    explicit ShowTimeline(Stamped stamped) : stamped_(std::move(stamped)) {}

    void Start() { start_ = Clock::now(); }
    // The moment of the start, the origin of the step timer's grid.
    Clock::time_point start() const { return start_; }
    double ElapsedMs() const { return Ms(Clock::now() - start_); }
    // How far pauses have moved the grid so far.
    void SetPausedFor(Clock::duration paused) { pausedMs_ = Ms(paused); }
    double pausedMs() const { return pausedMs_; }
    // The time the show has run, without its pauses; `pausedNow` is the pause going on.
    double PlayedMs(Clock::duration pausedNow = {}) const {
        return ElapsedMs() - pausedMs_ - Ms(pausedNow);
    }
    double PlannedMs(long tick) const { return static_cast<double>(tick * kTickMs) + pausedMs_; }
    // Its place on the grid, a guard's delay and the pauses before it; none without a tick.
    std::optional<double> PlannedMs(const PlayedCommand& played) const {
        const std::optional<long> planned = played.plannedMs();
        return planned ? std::optional<double>(static_cast<double>(*planned) + pausedMs_)
                       : std::nullopt;
    }

    void Record(const PlayedCommand& played);
    void TickArrived(long tick, double atMs) { lateness_.AddTick(atMs - PlannedMs(tick)); }
    const Lateness& lateness() const { return lateness_; }

private:
    static double Ms(Clock::duration d) {
        return static_cast<double>(
                   std::chrono::duration_cast<std::chrono::nanoseconds>(d).count()) /
               1e6;
    }

    Stamped stamped_;
    Clock::time_point start_ = Clock::now();
    double pausedMs_ = 0.0;
    Lateness lateness_;
};

} // namespace player
