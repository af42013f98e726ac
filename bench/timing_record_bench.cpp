// What the timing record costs: one command recorded in a tick (the window's part of each tick),
// and the figures the Timing window ranks a few times a second from a full ring.
#include "sequencer/timing_recorder.h"

#include "board/board_command.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

namespace {

using namespace std::chrono_literals;

void BM_RecordOneTick(benchmark::State& state) {
    sequencer::TimingRecorder recorder;
    recorder.BeginRun();
    const board::GuardEvent sent{
        board::GuardEvent::Kind::Sent, board::SetRelaysCommand("1"), 0ms, {}, true};
    double at = 0.0;
    for (auto _ : state) {
        const sequencer::TimingRecorder::Moment tick(recorder, sequencer::TimingMoment::Tick);
        recorder.RowEntered(1);
        recorder.Record(sent, 1, at += 50.0);
    }
    benchmark::DoNotOptimize(recorder.ring().added());
}
BENCHMARK(BM_RecordOneTick);

void BM_FiguresOfAFullRing(benchmark::State& state) {
    sequencer::TimingRecorder recorder;
    recorder.BeginRun();
    const board::GuardEvent sent{
        board::GuardEvent::Kind::Sent, board::SetRelaysCommand("1"), 0ms, {}, true};
    for (std::size_t k = 1; k <= sequencer::kTimingCapacity; ++k) {
        const sequencer::TimingRecorder::Moment tick(recorder, sequencer::TimingMoment::Tick);
        // Lateness spread over 0 to 1 ms, out of order.
        recorder.Record(
            sent, 0, static_cast<double>(k) * 50.0 + static_cast<double>(k * 7919 % 1000) / 1000.0);
    }
    std::vector<double> scratch;
    for (auto _ : state) {
        benchmark::DoNotOptimize(sequencer::FiguresOf(recorder.ring(), scratch));
    }
}
BENCHMARK(BM_FiguresOfAFullRing)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
