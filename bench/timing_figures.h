#pragma once

// What the timing benchmarks share: the figures of a run of ticks, and the machine's floor, a
// bare clock_nanosleep loop on the same 50 ms grid with the same rule for a late tick (it is not
// made up; the next deadline is the next one on the grid after now).
#include <time.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <vector>

namespace timing {

inline constexpr long long kPeriodNs = 50'000'000;
inline constexpr double kLateMs = 5.0;

struct Figures {
    std::size_t count = 0;
    double shareLate = 0.0; // of count, more than kLateMs late
    double medianMs = 0.0;
    double worstMs = 0.0;
    double driftMs = 0.0; // the last one's lateness
};

inline Figures Summarise(std::vector<double> late) {
    Figures f;
    if (late.empty()) {
        return f;
    }
    f.count = late.size();
    f.driftMs = late.back();
    f.shareLate = static_cast<double>(std::count_if(late.begin(), late.end(),
                                                    [](double ms) { return ms > kLateMs; })) /
                  static_cast<double>(late.size());
    std::sort(late.begin(), late.end());
    f.medianMs = late[late.size() / 2];
    f.worstMs = late.back();
    return f;
}

inline long long Now() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1'000'000'000LL + t.tv_nsec;
}

// Sleeps to absolute deadlines on the grid; the lateness of each wake-up against its place on
// the grid (ticks skipped by a stall show as lateness from then on, as in the programs).
inline std::vector<double> NanosleepLoop(long ticks) {
    std::vector<double> late;
    late.reserve(static_cast<std::size_t>(ticks));
    const long long start = Now();
    long long deadline = start + kPeriodNs;
    for (long k = 1; k <= ticks; ++k) {
        const timespec at{static_cast<time_t>(deadline / 1'000'000'000LL),
                          static_cast<long>(deadline % 1'000'000'000LL)};
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) == EINTR) {
        }
        const long long woke = Now();
        late.push_back(static_cast<double>(woke - start - k * kPeriodNs) / 1e6);
        deadline += kPeriodNs;
        if (deadline <= woke) {
            deadline += kPeriodNs * ((woke - deadline) / kPeriodNs + 1);
        }
    }
    return late;
}

inline void PrintHeader() {
    std::printf("%-34s %6s  %10s  %8s  %8s  %9s\n", "", "count", "> 5 ms late", "median", "worst",
                "drift end");
}

inline void Print(const char* what, const Figures& f) {
    std::printf("%-34s %6zu  %8.2f %%  %8.3f  %8.3f  %9.3f\n", what, f.count, 100.0 * f.shareLate,
                f.medianMs, f.worstMs, f.driftMs);
}

inline void PrintRatio(const char* what, const Figures& measured, const Figures& floor) {
    if (floor.medianMs > 0.0) {
        std::printf("median lateness ratio %s / floor: %.2f\n", what,
                    measured.medianMs / floor.medianMs);
    }
}

} // namespace timing
