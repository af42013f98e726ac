// Recording a command takes no memory from the system: every allocation of this program is
// counted, and a run of ticks past the ring's capacity makes none once the run has begun.
#include "sequencer/timing_recorder.h"

#include "board/board_command.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>

namespace {
// Counts every call to the replaced global operator new in this test program; it is atomic so that
// calls made from any thread are counted too.
std::atomic<long> allocations{0};
} // namespace

void* operator new(std::size_t size) {
    ++allocations;
    // A request for zero bytes is passed to malloc as one byte, because malloc(0) may return null,
    // and that would wrongly throw bad_alloc.
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}
// Both deletes free with std::free to match the malloc in operator new.
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

using board::GuardEvent;
using sequencer::TimingMoment;
using sequencer::TimingRecorder;
using namespace std::chrono_literals;

TEST(TimingAllocationTest, TicksPastTheCapacityAllocateNothing) {
    TimingRecorder recorder;
    const GuardEvent sent{GuardEvent::Kind::Sent, board::SetRelaysCommand("1"), 0ms, {}, true};
    const GuardEvent broken{GuardEvent::Kind::Break, board::kAllOffCommand, 0ms,
                            "break-before-make: 20 ms break in group A", true};
    const GuardEvent made{GuardEvent::Kind::Make, board::SetRelaysCommand("01"), 20ms,
                          "make after 20 ms break in group A", true};
    const GuardEvent portless{GuardEvent::Kind::Sent, board::SetRelaysCommand("1"), 0ms, {}, false};
    // The four events cover a plain send, a break, a make and a send with no port.
    recorder.BeginRun();
    // The first of each note keeps its text once.
    {
        const TimingRecorder::Moment tick(recorder, TimingMoment::Tick);
        recorder.Record(broken, 0, 0.0);
        recorder.Record(made, 0, 0.0);
        recorder.Record(portless, 0, 0.0);
    }
    // The count is taken only after each distinct note has been recorded once, so that first copy
    // is not counted.
    const long before = allocations.load();
    for (int k = 1; k <= 250'000; ++k) {
        const TimingRecorder::Moment tick(recorder, TimingMoment::Tick);
        recorder.RowEntered(static_cast<std::size_t>(k % 7));
        // Every third tick records a break followed by a make 20 ms later, and every thousandth
        // tick adds a portless send.
        recorder.Record(k % 3 == 0 ? broken : sent, static_cast<std::size_t>(k % 7), k * 50.0);
        if (k % 3 == 0) {
            recorder.Record(made, static_cast<std::size_t>(k % 7), k * 50.0 + 20.0);
        }
        if (k % 1000 == 0) {
            recorder.Record(portless, 0, k * 50.0);
        }
    }
    EXPECT_EQ(allocations.load() - before, 0);
    // The ring is full and has taken more entries than it holds, so the counted loop wrapped
    // around it and still allocated nothing.
    EXPECT_EQ(recorder.ring().size(), recorder.ring().capacity());
    EXPECT_GT(recorder.ring().added(), recorder.ring().capacity());
}

} // namespace
