// The step timer against the real clock. The machine stalls, so only order and the grid are
// checked, never how late a tick came.
#include "sequencer/step_clock.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using sequencer::StepClock;
using Clock = StepClock::Clock;

bool RunUntil(const std::function<bool()>& done, int timeoutMs = 10000) {
    QElapsedTimer waited;
    waited.start();
    while (!done() && waited.elapsed() < timeoutMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return done();
}

void Spin(std::chrono::milliseconds forHowLong) {
    const Clock::time_point end = Clock::now() + forHowLong;
    while (Clock::now() < end) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
}

bool OnGrid(Clock::time_point at, Clock::time_point origin, Clock::duration period) {
    return (at - origin) % period == Clock::duration::zero();
}

TEST(NextOnGrid, OnePeriodOnOrTheFirstGridPointAfterNow) {
    struct Case {
        long nowMs;
        long expectedMs;
    };
    // Due at 0, period 50.
    const Case cases[] = {{0, 50},   {3, 50},    {49, 50},    {50, 100},
                          {75, 100}, {130, 150}, {1000, 1050}};
    const Clock::time_point due{};
    for (const Case& c : cases) {
        EXPECT_EQ(sequencer::NextOnGrid(due, 50ms, due + std::chrono::milliseconds(c.nowMs)),
                  due + std::chrono::milliseconds(c.expectedMs))
            << "now " << c.nowMs;
    }
}

struct Ticks {
    explicit Ticks(StepClock& clock) {
        QObject::connect(&clock, &StepClock::timeout, [this, &clock] {
            at.push_back(Clock::now());
            deadlines.push_back(clock.nextDeadline());
            if (onTick) {
                onTick();
            }
        });
    }
    std::vector<Clock::time_point> at;
    std::vector<Clock::time_point> deadlines; // the one after each tick
    std::function<void()> onTick;
};

TEST(StepClock, TicksNeverEarlyAndOnTheGridFromTheOrigin) {
    StepClock clock;
    clock.setInterval(20);
    EXPECT_EQ(clock.interval(), 20);
    Ticks ticks(clock);
    const Clock::time_point origin = Clock::now();
    clock.start(origin);
    EXPECT_TRUE(clock.isActive());
    ASSERT_TRUE(RunUntil([&] { return ticks.at.size() >= 5; }));
    clock.stop();
    EXPECT_FALSE(clock.isActive());
    Clock::time_point previous = origin;
    for (std::size_t i = 0; i < ticks.at.size(); ++i) {
        EXPECT_TRUE(OnGrid(ticks.deadlines[i], origin, 20ms)) << "tick " << i;
        EXPECT_GT(ticks.deadlines[i], ticks.at[i]) << "the next deadline lies ahead";
        // Never before the deadline it served: the one before the next.
        EXPECT_GE(ticks.at[i], ticks.deadlines[i] - 20ms) << "tick " << i;
        EXPECT_GT(ticks.at[i], previous);
        previous = ticks.at[i];
    }
}

TEST(StepClock, ALateTickIsNotMadeUpAndTheGridStays) {
    StepClock clock;
    clock.setInterval(20);
    Ticks ticks(clock);
    bool stalled = false;
    Clock::time_point stallEnd{};
    ticks.onTick = [&] {
        if (!stalled) {
            stalled = true;
            std::this_thread::sleep_for(75ms); // four deadlines pass meanwhile
            stallEnd = Clock::now();
        }
    };
    const Clock::time_point origin = Clock::now();
    clock.start(origin);
    ASSERT_TRUE(RunUntil([&] { return ticks.at.size() >= 3; }));
    clock.stop();
    // One tick after the stall, for the first grid point after it; not a burst of the missed.
    EXPECT_GE(ticks.at[1], stallEnd);
    EXPECT_TRUE(OnGrid(ticks.deadlines[1], origin, 20ms));
    EXPECT_GE(ticks.at[1] - ticks.at[0], 75ms);
    // The deadlines passed during the stall are skipped, not served one after another.
    EXPECT_GE(ticks.deadlines[1] - ticks.deadlines[0], 60ms);
    EXPECT_GT(ticks.deadlines[1], ticks.at[1]);
}

TEST(StepClock, PauseStopsTimeAndResumeShiftsTheGridByThePause) {
    StepClock clock;
    clock.setInterval(30);
    Ticks ticks(clock);
    const Clock::time_point origin = Clock::now();
    clock.start(origin);
    ASSERT_TRUE(RunUntil([&] { return ticks.at.size() >= 2; }));
    Spin(10ms);
    clock.pause();
    EXPECT_TRUE(clock.isPaused());
    EXPECT_FALSE(clock.isActive());
    const std::size_t before = ticks.at.size();
    Spin(100ms);
    EXPECT_EQ(ticks.at.size(), before) << "no tick while paused";
    clock.resume();
    const Clock::time_point resumedAt = Clock::now();
    EXPECT_TRUE(clock.isActive());
    EXPECT_GE(clock.pausedFor(), 100ms);
    // What was left of the period when time stopped is left of it now.
    EXPECT_LE(clock.nextDeadline() - resumedAt, 30ms);
    ASSERT_TRUE(RunUntil([&] { return ticks.at.size() >= before + 2; }));
    clock.stop();
    for (std::size_t i = before; i < ticks.deadlines.size(); ++i) {
        EXPECT_TRUE(OnGrid(ticks.deadlines[i] - clock.pausedFor(), origin, 30ms)) << "tick " << i;
        EXPECT_GE(ticks.at[i], resumedAt);
    }
}

TEST(StepClock, StopAndPauseWhenNotRunningChangeNothing) {
    StepClock clock;
    clock.setInterval(10);
    Ticks ticks(clock);
    clock.pause();
    clock.resume();
    EXPECT_FALSE(clock.isActive());
    EXPECT_FALSE(clock.isPaused());
    clock.start();
    clock.pause();
    clock.stop();
    clock.resume();
    EXPECT_FALSE(clock.isActive());
    Spin(60ms);
    EXPECT_TRUE(ticks.at.empty());
    // A tick may stop its own clock: nothing follows it.
    ticks.onTick = [&] { clock.stop(); };
    clock.start();
    ASSERT_TRUE(RunUntil([&] { return !ticks.at.empty(); }));
    Spin(60ms);
    EXPECT_EQ(ticks.at.size(), 1u);
}

} // namespace
