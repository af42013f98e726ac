// The timing record: a ring of the last commands that never allocates once made, and the
// lateness figures ranked on a copy.
#include "sequencer/timing_record.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using sequencer::LatenessFigures;
using sequencer::TimedCommand;
using sequencer::TimingRing;

TimedCommand Late(double lateMs, std::int64_t plannedMs = 0) {
    TimedCommand timed;
    timed.plannedMs = plannedMs;
    timed.sentMs = static_cast<double>(plannedMs) + lateMs;
    return timed;
}

TimedCommand Numbered(std::uint32_t n) {
    TimedCommand timed = Late(0.0, static_cast<std::int64_t>(n) * 50);
    timed.row = n;
    return timed;
}

TEST(TimingRingTest, KeepsItsRoomAndTheNewestCommandsInOrderPastItsCapacity) {
    constexpr std::size_t kCapacity = 100'000;
    TimingRing ring(kCapacity);
    const std::size_t capacity = ring.capacity();
    const TimedCommand* storage = nullptr;
    constexpr std::uint32_t kAdded = 250'003;
    for (std::uint32_t n = 1; n <= kAdded; ++n) {
        ring.Add(Numbered(n));
        if (n == 1) {
            storage = ring.storage();
        }
        // Never moved, never grown: adding took no new memory.
        ASSERT_EQ(ring.storage(), storage) << "after " << n;
        ASSERT_EQ(ring.capacity(), capacity);
    }
    EXPECT_EQ(ring.size(), kCapacity);
    EXPECT_EQ(ring.added(), kAdded);
    // The oldest were dropped; what is left runs on without a gap.
    for (std::size_t i = 0; i < ring.size(); ++i) {
        ASSERT_EQ(ring[i].row, kAdded - kCapacity + 1 + i) << "at " << i;
    }
}

TEST(TimingRingTest, WrapsAtEachPlaceOfItsEnd) {
    // Just below, at and just past a multiple of the capacity.
    for (const std::uint32_t added : {4u, 5u, 6u, 9u, 10u, 11u}) {
        TimingRing ring(5);
        for (std::uint32_t n = 1; n <= added; ++n) {
            ring.Add(Numbered(n));
        }
        std::vector<std::uint32_t> rows;
        for (std::size_t i = 0; i < ring.size(); ++i) {
            rows.push_back(ring[i].row);
        }
        std::vector<std::uint32_t> expected;
        for (std::uint32_t n = added > 5 ? added - 4 : 1; n <= added; ++n) {
            expected.push_back(n);
        }
        EXPECT_EQ(rows, expected) << added << " added";
    }
}

TEST(TimingRingTest, ClearForgetsEverythingButKeepsTheRoom) {
    TimingRing ring(3);
    for (std::uint32_t n = 1; n <= 7; ++n) {
        ring.Add(Numbered(n));
    }
    const TimedCommand* storage = ring.storage();
    ring.Clear();
    EXPECT_TRUE(ring.empty());
    EXPECT_EQ(ring.added(), 0u);
    ring.Add(Numbered(42));
    ASSERT_EQ(ring.size(), 1u);
    EXPECT_EQ(ring[0].row, 42u);
    EXPECT_EQ(ring.storage(), storage);
}

struct FiguresCase {
    std::string name;
    std::vector<std::optional<double>> late; // none: a command off the grid or not sent
    LatenessFigures expected;
};

std::vector<FiguresCase> FiguresCases() {
    std::vector<FiguresCase> cases = {
        {"empty", {}, {0, 0.0, 0.0, 0.0}},
        {"only_untimed", {std::nullopt, std::nullopt}, {0, 0.0, 0.0, 0.0}},
        {"one", {2.5}, {1, 2.5, 2.5, 2.5}},
        {"odd_unsorted", {5.0, 1.0, 3.0}, {3, 3.0, 5.0, 5.0}},
        {"even_halfway_between_the_middle_two", {4.0, 1.0, 3.0, 2.0}, {4, 2.5, 4.0, 4.0}},
        {"untimed_are_left_out", {std::nullopt, 1.0, std::nullopt, 9.0}, {2, 5.0, 9.0, 9.0}},
        {"negative_lateness_counts", {-0.5, 0.25, 0.75}, {3, 0.25, 0.75, 0.75}},
    };
    // 1..100: the 99th percentile is the 99th value, not the worst.
    FiguresCase hundred{"hundred", {}, {100, 50.5, 99.0, 100.0}};
    for (int k = 100; k >= 1; --k) {
        hundred.late.push_back(static_cast<double>(k));
    }
    cases.push_back(hundred);
    // 1..201: the nearest rank ceil(0.99 * 201) = 199.
    FiguresCase odd{"two_hundred_and_one", {}, {201, 101.0, 199.0, 201.0}};
    for (int k = 1; k <= 201; ++k) {
        odd.late.push_back(static_cast<double>((k * 37) % 201 + 1));
    }
    cases.push_back(odd);
    return cases;
}

void PrintTo(const FiguresCase& c, std::ostream* out) {
    *out << c.name;
}

class FiguresTest : public testing::TestWithParam<FiguresCase> {};

TEST_P(FiguresTest, MedianNinetyNinthPercentileAndWorst) {
    const FiguresCase& c = GetParam();
    TimingRing ring(1000);
    for (std::size_t i = 0; i < c.late.size(); ++i) {
        TimedCommand timed;
        if (c.late[i]) {
            timed = Late(*c.late[i], static_cast<std::int64_t>(i) * 50);
        } else {
            timed.sentMs = static_cast<double>(i) * 50; // off the grid: no planned time
        }
        ring.Add(timed);
    }
    std::vector<double> scratch;
    EXPECT_EQ(sequencer::FiguresOf(ring, scratch), c.expected);
    // The ring itself stays in time order: only the copy was ranked.
    for (std::size_t i = 0; i < c.late.size(); ++i) {
        EXPECT_EQ(ring[i].lateMs(), c.late[i]) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, FiguresTest, testing::ValuesIn(FiguresCases()),
                         [](const auto& info) { return info.param.name; });

TEST(LatenessFiguresTest, CountOnlyWhatTheRingStillHoldsAfterItWrapped) {
    TimingRing ring(100'000);
    // 10,000 very late commands, then 100,000 on time: the late ones were dropped.
    for (int k = 0; k < 10'000; ++k) {
        ring.Add(Late(500.0));
    }
    for (int k = 0; k < 100'000; ++k) {
        ring.Add(Late(1.0));
    }
    std::vector<double> scratch;
    EXPECT_EQ(sequencer::FiguresOf(ring, scratch), (LatenessFigures{100'000, 1.0, 1.0, 1.0}));
}

TEST(TimedCommandTest, LatenessCountsPausesInAndNeedsBothTimes) {
    TimedCommand timed;
    timed.plannedMs = 100;
    timed.pauseMs = 30.0;
    timed.sentMs = 131.5;
    EXPECT_EQ(timed.lateMs(), 1.5);
    timed.sentMs = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(timed.lateMs(), std::nullopt);
    timed.sentMs = 5.0;
    timed.plannedMs = TimedCommand::kNoPlan;
    EXPECT_EQ(timed.lateMs(), std::nullopt);
}

} // namespace
