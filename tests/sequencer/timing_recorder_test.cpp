// The timing recorder: each command the guard reports during a run, with its pass, step and
// place on the 50 ms grid, fed the way the window feeds it.
#include "sequencer/timing_recorder.h"

#include "board/board_command.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

using board::GuardEvent;
using sequencer::TimedCommand;
using sequencer::TimingMoment;
using sequencer::TimingRecorder;
using Moment = sequencer::TimingRecorder::Moment;
using namespace std::chrono_literals;

const board::BoardCommand kOne = board::SetRelaysCommand("1");
const board::BoardCommand kTwo = board::SetRelaysCommand("01");

GuardEvent Sent(const board::BoardCommand& command) {
    return {GuardEvent::Kind::Sent, command, 0ms, {}, true};
}

// A command as a line of the log: pass,row,planned,sent,pause,note ("-" for none).
std::string Line(const TimingRecorder& recorder, const TimedCommand& timed) {
    const auto number = [](double v) { return std::to_string(static_cast<long long>(v * 10)); };
    return std::to_string(timed.pass) + "," + (timed.row ? std::to_string(timed.row) : "-") + "," +
           (timed.planned() ? std::to_string(timed.plannedMs) : "-") + "," +
           (timed.sent() ? number(timed.sentMs) : "-") + "," + number(timed.pauseMs) + "," +
           recorder.NoteText(timed.note);
}

std::vector<std::string> Lines(const TimingRecorder& recorder) {
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < recorder.ring().size(); ++i) {
        lines.push_back(Line(recorder, recorder.ring()[i]));
    }
    return lines;
}

// Playback as the window runs it: Start at tick 0, then ticks; rows 0-based.
class TimingRecorderTest : public testing::Test {
protected:
    void Start(std::size_t row = 0) {
        recorder.BeginRun();
        const Moment start(recorder, TimingMoment::Start);
        recorder.RowEntered(row);
        recorder.PlayingStarted();
        recorder.Record(Sent(kOne), row, 0.1);
    }
    // One tick that moves to `row` and sends it, at `atMs`.
    void Tick(std::size_t row, double atMs) {
        const Moment tick(recorder, TimingMoment::Tick);
        recorder.RowEntered(row);
        recorder.Record(Sent(kTwo), row, atMs);
    }
    void EmptyTick() { const Moment tick(recorder, TimingMoment::Tick); }
    void Stop(double atMs) {
        const Moment stop(recorder, TimingMoment::Stop);
        recorder.PlayingStopped();
        recorder.RowEntered(0); // Stop shows the first step without sending it
        recorder.Record(Sent(board::kAllOffCommand), 0, atMs);
    }

    TimingRecorder recorder{1000};
};

TEST_F(TimingRecorderTest, StartIsTickZeroTicksSitOnTheGridAndAWrapBeginsAPass) {
    Start();
    EmptyTick();
    Tick(1, 100.5);
    EmptyTick();
    Tick(0, 200.2); // back to the first step: pass 2
    Tick(1, 250.3);
    Stop(260.0);
    EXPECT_EQ(Lines(recorder),
              (std::vector<std::string>{
                  "1,1,0,1,0,", "1,2,100,1005,0,", "2,1,200,2002,0,", "2,2,250,2503,0,",
                  "2,-,-,2600,0,", // Stop's "off//": no step, off the grid
              }));
    EXPECT_FALSE(recorder.recording());
}

TEST_F(TimingRecorderTest, NothingIsRecordedOutsideARunAndANewRunForgetsTheLast) {
    recorder.Record(Sent(kOne), 0, 1.0); // before any run: a click
    EXPECT_TRUE(recorder.ring().empty());
    Start();
    Tick(1, 50.0);
    Stop(60.0);
    // After Stop: clicks in the list are not part of the run, which stays viewable.
    recorder.Record(Sent(kOne), 0, 70.0);
    EXPECT_EQ(recorder.ring().size(), 3u);
    const std::uint64_t runs = recorder.runs();
    Start();
    EXPECT_EQ(recorder.runs(), runs + 1);
    EXPECT_EQ(Lines(recorder), (std::vector<std::string>{"1,1,0,1,0,"}));
    EXPECT_TRUE(recorder.recording());
}

TEST_F(TimingRecorderTest, PlaybackThatStopsOtherwiseEndsTheRunAtOnce) {
    Start();
    {
        // File > New stops playback, then sends its cleared step: not part of the run.
        const Moment other(recorder, TimingMoment::Other);
        recorder.PlayingStopped();
        recorder.Record(Sent(kOne), 0, 80.0);
    }
    EXPECT_FALSE(recorder.recording());
    EXPECT_EQ(recorder.ring().size(), 1u);
}

TEST_F(TimingRecorderTest, AStartThatDidNotStartPlaybackEndsItsRun) {
    recorder.BeginRun();
    {
        const Moment start(recorder, TimingMoment::Start);
        recorder.Record(Sent(kOne), 0, 0.1); // then a short row stopped Start
    }
    EXPECT_FALSE(recorder.recording());
    EXPECT_EQ(recorder.ring().size(), 1u);
}

TEST_F(TimingRecorderTest, StepsChosenWhilePausedAreOffTheGridAndPausesMoveItOn) {
    Start();
    Tick(1, 50.2);
    // Paused for 1 s; the next step past the last wraps to the first: pass 2.
    {
        const Moment next(recorder, TimingMoment::Next);
        recorder.RowEntered(0);
        recorder.Record(Sent(kOne), 0, 400.0);
    }
    {
        // A click on a row while paused: its own step, the same pass.
        const Moment click(recorder, TimingMoment::Other);
        recorder.RowEntered(0);
        recorder.Record(Sent(kOne), 0, 500.0);
    }
    recorder.SetPausedMs(1000.0);
    Tick(1, 1100.3);
    EXPECT_EQ(Lines(recorder), (std::vector<std::string>{
                                   "1,1,0,1,0,",
                                   "1,2,50,502,0,",
                                   "2,1,-,4000,0,",
                                   "2,1,-,5000,0,",
                                   "2,2,100,11003,10000,",
                               }));
    EXPECT_EQ(recorder.ring()[4].lateMs().value_or(-1), 1100.3 - 100.0 - 1000.0);
}

TEST_F(TimingRecorderTest, AMakeStandsForItsBreaksStepThisLongAfterItsTick) {
    Start();
    {
        const Moment tick(recorder, TimingMoment::Tick);
        recorder.RowEntered(1);
        recorder.Record({GuardEvent::Kind::Break, board::kAllOffCommand, 0ms,
                         "break-before-make: 20 ms break in group A", true},
                        1, 50.1);
    }
    // The make comes from the break timer, between ticks.
    recorder.Record({GuardEvent::Kind::Make, kTwo, 20ms, "make after 20 ms break in group A", true},
                    1, 70.4);
    EXPECT_EQ(Lines(recorder), (std::vector<std::string>{
                                   "1,1,0,1,0,",
                                   "1,2,50,501,0,break-before-make: 20 ms break in group A",
                                   "1,2,70,704,0,make after 20 ms break in group A",
                               }));
}

TEST_F(TimingRecorderTest, RefusedAndPortlessCommandsHaveNoSentTime) {
    Start();
    {
        const Moment tick(recorder, TimingMoment::Tick);
        recorder.Record({GuardEvent::Kind::Refused, kTwo, 0ms,
                         "refused: relays 1 and 2 are interlocked (group A)", false},
                        1, 50.0);
    }
    {
        const Moment tick(recorder, TimingMoment::Tick);
        recorder.Record({GuardEvent::Kind::Sent, kOne, 0ms, {}, false}, 2, 100.0);
    }
    EXPECT_EQ(Lines(recorder), (std::vector<std::string>{
                                   "1,1,0,1,0,",
                                   "1,2,50,-,0,refused: relays 1 and 2 are interlocked (group A)",
                                   "1,3,100,-,0,not sent: no port was open",
                               }));
    EXPECT_EQ(recorder.ring()[1].lateMs(), std::nullopt);
}

TEST_F(TimingRecorderTest, NotesAreKeptOnceEachHoweverOftenTheyCome) {
    Start();
    const std::string note = "break-before-make: 20 ms break in group A";
    for (int k = 1; k <= 2000; ++k) {
        const Moment tick(recorder, TimingMoment::Tick);
        recorder.Record({GuardEvent::Kind::Break, kOne, 0ms, note, true}, 0, 50.0 * k);
    }
    // A full ring of the same note, all one text.
    EXPECT_EQ(recorder.ring().size(), 1000u);
    EXPECT_EQ(recorder.ring()[0].note, recorder.ring()[999].note);
    EXPECT_EQ(recorder.NoteText(recorder.ring()[999].note), note);
}

} // namespace
