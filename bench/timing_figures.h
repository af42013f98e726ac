#pragma once

// What the timing benchmarks share: the figures of a run of ticks, and the machine's floor, a
// bare clock_nanosleep loop on the same 50 ms grid with the same rule for a late tick (it is not
// made up; the next deadline is the next one on the grid after now).
#include <time.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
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
    // The median against the last grid point before each one: the wake-up's own precision,
    // without the ticks that stalls made the run skip.
    double medianOnGridMs = 0.0;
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
    std::vector<double> onGrid;
    for (const double ms : late) {
        onGrid.push_back(ms < 0.0 ? ms : std::fmod(ms, static_cast<double>(kPeriodNs) / 1e6));
    }
    std::sort(onGrid.begin(), onGrid.end());
    f.medianOnGridMs = onGrid[onGrid.size() / 2];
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
    std::printf("%-30s %6s  %11s  %8s  %8s  %9s  %14s\n", "", "count", "> 5 ms late", "median",
                "worst", "drift end", "median on grid");
}

inline void Print(const char* what, const Figures& f) {
    std::printf("%-30s %6zu  %9.2f %%  %8.3f  %8.3f  %9.3f  %14.3f\n", what, f.count,
                100.0 * f.shareLate, f.medianMs, f.worstMs, f.driftMs, f.medianOnGridMs);
}

inline void PrintRatio(const char* what, const Figures& measured, const Figures& floor) {
    if (floor.medianMs > 0.0 && floor.medianOnGridMs > 0.0) {
        std::printf("median lateness ratio %s / floor: %.2f (on grid: %.2f)\n", what,
                    measured.medianMs / floor.medianMs,
                    measured.medianOnGridMs / floor.medianOnGridMs);
    }
}

} // namespace timing
