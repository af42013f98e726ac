#pragma once

#include "player/show_player.h"

#include <QElapsedTimer>
#include <QString>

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

// Stamps each command as it leaves, against the moment of the start.
class ShowTimeline {
public:
    // sentMs is none for a command that was refused.
    using Stamped = std::function<void(const PlayedCommand&, std::optional<double> sentMs)>;
    explicit ShowTimeline(Stamped stamped) : stamped_(std::move(stamped)) {}

    void Start() { clock_.start(); }
    double ElapsedMs() const { return static_cast<double>(clock_.nsecsElapsed()) / 1e6; }
    void Record(const PlayedCommand& played);
    void TickArrived(long tick, double atMs) {
        lateness_.AddTick(atMs - static_cast<double>(tick * kTickMs));
    }
    const Lateness& lateness() const { return lateness_; }

private:
    Stamped stamped_;
    QElapsedTimer clock_;
    Lateness lateness_;
};

} // namespace player
