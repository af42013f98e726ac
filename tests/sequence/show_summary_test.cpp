/*
 * Checks how playback reads one step row, that IsNormalStepText agrees with a rebuild through
 * BuildStepText, and that ShowSummary answers the same as a slow pass over the rows. RandomRows
 * makes shows from a generator seeded by the test's size, so every failure repeats. BruteForce
 * plays the rows one after another, adding up each step's ticks to find where it starts. It counts
 * a step in a span when the step overlaps the half-open range from..to, and it lets the last step
 * run on for ever. Reduce, StepStart, StepAt and RowChanged are each compared with that pass or
 * with a fresh build.
 */
#include "sequence/show_summary.h"

#include "sequence/step_list_text.h"
#include "sequence/step_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

using sequence::PlayedStep;
using sequence::ShowSummary;

// One row with what playback must make of it. Bit k of relays stands for pattern character k, so
// "1010000000000001" sets bits 0, 2 and 15, which is 0x8005.
struct PlayCase {
    const char* name;
    std::string text;
    std::uint16_t relays;
    long ticks;
    // Whether the row differs from the form BuildStepText writes, even when it still plays.
    bool odd;
};

class StepAsPlayedTest : public testing::TestWithParam<PlayCase> {};

// All three fields of the PlayedStep are checked, so a row that plays right but is not flagged odd
// still fails.
TEST_P(StepAsPlayedTest, ReadsTheRowAsPlaybackDoes) {
    const PlayedStep step = sequence::StepAsPlayed(GetParam().text);
    EXPECT_EQ(step.relays, GetParam().relays);
    EXPECT_EQ(step.ticks, GetParam().ticks);
    EXPECT_EQ(step.odd, GetParam().odd);
}

// A delay of zero, a negative delay or a row too short to read one all play for one tick. A
// leading zero still reads as 10 but marks the row odd.
INSTANTIATE_TEST_SUITE_P(
    Rows, StepAsPlayedTest,
    testing::Values(PlayCase{"Normal", "1010000000000001 -   20    ", 0x8005, 20, false},
                    PlayCase{"LongestDelay", "0000000000000000 - 9999    ", 0, 9999, false},
                    // Only "1" switches a relay on; other characters are off but make the row odd.
                    PlayCase{"Letters", "1x1y000000000000 -    3    ", 0x0005, 3, true},
                    PlayCase{"DelayZero", "0100000000000000 -    0    ", 0x0002, 1, true},
                    PlayCase{"NegativeDelay", "0100000000000000 -  -12    ", 0x0002, 1, true},
                    PlayCase{"LeadingZero", "0100000000000000 - 0010    ", 0x0002, 10, true},
                    PlayCase{"NoTrailingBlanks", "0100000000000000 -    5", 0x0002, 5, true},
                    // Too short for its delay: playback stops there; it shows for one tick.
                    PlayCase{"TooShortForDelay", "11110000000000000000", 0x000F, 1, true},
                    PlayCase{"TooShortForPattern", "111", 0x0007, 1, true},
                    PlayCase{"Empty", "", 0, 1, true}),
    [](const testing::TestParamInfo<PlayCase>& info) { return std::string(info.param.name); });

// The rewrite that checks rows in place must agree with the form BuildStepText makes.
TEST(NormalStepTextTest, AgreesWithBuildStepTextOnRandomRows) {
    // The fixed seed makes the 20000 rows the same on each run. The alphabet mixes good pattern
    // characters, the blank, the dash, a digit and a foreign letter.
    std::mt19937 random(7);
    const std::string alphabet = "01 -9x";
    for (int n = 0; n < 20000; ++n) {
        std::string text(sequence::kDefaultStep);
        // A few changed characters around a normal step, so that both answers come up.
        const int changes = std::uniform_int_distribution<int>(0, 2)(random);
        for (int c = 0; c < changes; ++c) {
            // The position may fall in the pattern, the separator or the delay columns, so every
            // part of the row gets changed.
            const auto at = std::uniform_int_distribution<std::size_t>(0, text.size() - 1)(random);
            text[at] = alphabet[std::uniform_int_distribution<std::size_t>(0, 5)(random)];
        }
        // A row is normal only when each relay character is 0 or 1, and when its delay is in range
        // and rebuilding it gives back the same bytes.
        bool expected = true;
        for (std::size_t k = 0; k < sequence::kRelayCount; ++k) {
            expected = expected && (text[k] == '0' || text[k] == '1');
        }
        if (expected) {
            const long delay = sequence::ReadDelay(text);
            // The rebuild takes the first 16 characters and the delay's plain decimal form. Any
            // extra blank, leading zero or shifted column therefore makes the rebuilt text differ.
            const auto built = sequence::BuildStepText(text.substr(0, 16), std::to_string(delay));
            expected = delay >= 1 && delay <= 9999 && built && *built == text;
        }
        // The quoted row goes with a failure, so the case can be reproduced.
        EXPECT_EQ(sequence::IsNormalStepText(text), expected) << '"' << text << '"';
    }
}

// Builds a row from a bitmask, with bit k giving character k. An odd row either gets an 'x' where
// relay 16 is off, or, when relay 16 is on, gets its delay written right after " - " without
// padding.
std::string Row(std::uint16_t relays, long delay, bool odd) {
    std::string pattern;
    for (int k = 0; k < 16; ++k) {
        pattern += (relays >> k) & 1 ? '1' : '0';
    }
    if (odd) {
        pattern[15] = pattern[15] == '1' ? '1' : 'x';
        if (pattern[15] == '1') {
            return pattern + " - " + std::to_string(delay); // too short: one tick
        }
    }
    // The optional is dereferenced without a check, so each pattern made above, 'x' included, must
    // build with a delay from 1 to 40.
    return *sequence::BuildStepText(pattern, std::to_string(delay));
}

std::vector<std::string> RandomRows(std::mt19937& random, std::size_t count) {
    std::vector<std::string> rows;
    for (std::size_t n = 0; n < count; ++n) {
        // ANDing two draws sets each of the 16 bits with a chance of about one in four.
        // Neighbouring steps then differ, and some spans have no relay on in every step.
        const auto relays = static_cast<std::uint16_t>(random() & random() & 0xFFFF);
        const long delay = std::uniform_int_distribution<long>(1, 40)(random);
        // About one row in 50 is odd, so anyOdd comes out both ways across the spans.
        rows.push_back(Row(relays, delay, random() % 50 == 0));
    }
    return rows;
}

// What a picture column must show, straight from the rows.
ShowSummary::Span BruteForce(const std::vector<std::string>& rows, std::uint64_t from,
                             std::uint64_t to) {
    // allOn starts with all 16 bits set so that each AND can only clear bits. When no step
    // overlaps, anyOn stays 0, allOn stays 0xFFFF and the step indexes keep the Span's defaults.
    ShowSummary::Span span;
    span.allOn = 0xFFFF;
    std::uint64_t start = 0;
    bool first = true;
    for (std::size_t step = 0; step < rows.size(); ++step) {
        const PlayedStep played = sequence::StepAsPlayed(rows[step]);
        // end is one past the step's last tick. With ticks 3 then 5, step 0 covers 0..3 and step 1
        // covers 3..8.
        const std::uint64_t end = start + static_cast<std::uint64_t>(played.ticks);
        const bool last = step + 1 == rows.size();
        // The last step holds on past the show's end.
        if ((end > from || last) && start < to) {
            if (first) {
                span.firstStep = step;
                first = false;
            }
            span.lastStep = step;
            span.anyOn |= played.relays;
            span.allOn &= played.relays;
            span.anyOdd = span.anyOdd || played.odd;
        }
        start = end;
    }
    return span;
}

// Compares all five fields and prints the range with each mismatch.
void ExpectSpan(const ShowSummary::Span& got, const ShowSummary::Span& want, std::uint64_t from,
                std::uint64_t to) {
    EXPECT_EQ(got.anyOn, want.anyOn) << from << ".." << to;
    EXPECT_EQ(got.allOn, want.allOn) << from << ".." << to;
    EXPECT_EQ(got.anyOdd, want.anyOdd) << from << ".." << to;
    EXPECT_EQ(got.firstStep, want.firstStep) << from << ".." << to;
    EXPECT_EQ(got.lastStep, want.lastStep) << from << ".." << to;
}

class ShowSummaryTest : public testing::TestWithParam<std::size_t> {};

TEST_P(ShowSummaryTest, SpansEqualABruteForceReduction) {
    std::mt19937 random(static_cast<unsigned>(GetParam()));
    const std::vector<std::string> rows = RandomRows(random, GetParam());
    const ShowSummary summary(rows);
    ASSERT_EQ(summary.stepCount(), rows.size());
    const std::uint64_t total = summary.totalTicks();
    // Spans from one tick to the whole show, as zooms from fine to coarse read them.
    for (const std::uint64_t width :
         {std::uint64_t{1}, std::uint64_t{7}, std::uint64_t{150}, std::uint64_t{3000}, total}) {
        for (int n = 0; n < 40; ++n) {
            // from can go up to five ticks past the end, so some spans lie wholly after the show
            // and must land on the last step alone.
            const std::uint64_t from =
                std::uniform_int_distribution<std::uint64_t>(0, total + 5)(random);
            ExpectSpan(summary.Reduce(from, from + width), BruteForce(rows, from, from + width),
                       from, from + width);
        }
    }
    // The whole show once, which takes in every step.
    ExpectSpan(summary.Reduce(0, total), BruteForce(rows, 0, total), 0, total);
}

// Starts must chain with no gaps, and StepAt must map both the first and the last tick of each
// step back to it. This holds because every random row plays at least one tick.
TEST_P(ShowSummaryTest, StepsStartWhereThePreviousEnds) {
    std::mt19937 random(static_cast<unsigned>(GetParam()) + 1);
    const std::vector<std::string> rows = RandomRows(random, GetParam());
    const ShowSummary summary(rows);
    std::uint64_t start = 0;
    for (std::size_t step = 0; step < rows.size(); ++step) {
        ASSERT_EQ(summary.StepStart(step), start) << step;
        EXPECT_EQ(summary.StepAt(start), step);
        start += static_cast<std::uint64_t>(summary.ticks(step));
        EXPECT_EQ(summary.StepAt(start - 1), step);
    }
    EXPECT_EQ(summary.totalTicks(), start);
    // Any tick past the end maps to the last step.
    EXPECT_EQ(summary.StepAt(start + 100), rows.size() - 1);
}

// Twenty rows are replaced at random, each reported through RowChanged. The edited summary must
// then match one built fresh from the final rows: starts, relays, total and spans.
TEST_P(ShowSummaryTest, AnEditedRowEqualsARebuild) {
    std::mt19937 random(static_cast<unsigned>(GetParam()) + 2);
    std::vector<std::string> rows = RandomRows(random, GetParam());
    ShowSummary edited(rows);
    for (int n = 0; n < 20; ++n) {
        const auto row = std::uniform_int_distribution<std::size_t>(0, rows.size() - 1)(random);
        rows[row] = RandomRows(random, 1).front();
        edited.RowChanged(row, rows[row]);
    }
    const ShowSummary rebuilt(rows);
    for (std::size_t step = 0; step < rows.size(); ++step) {
        ASSERT_EQ(edited.StepStart(step), rebuilt.StepStart(step)) << step;
        ASSERT_EQ(edited.relays(step), rebuilt.relays(step)) << step;
    }
    const std::uint64_t total = rebuilt.totalTicks();
    ASSERT_EQ(edited.totalTicks(), total);
    ExpectSpan(edited.Reduce(0, total), rebuilt.Reduce(0, total), 0, total);
    // A middle span is also checked against the slow pass, not only against the rebuild.
    ExpectSpan(edited.Reduce(total / 3, total / 2 + 1), BruteForce(rows, total / 3, total / 2 + 1),
               total / 3, total / 2 + 1);
}

// Around the block size, where whole blocks and single steps meet.
INSTANTIATE_TEST_SUITE_P(Sizes, ShowSummaryTest,
                         testing::Values(1, 2, 63, 64, 65, 128, 1000, 5000));

// 100000 default rows must take at most five bytes each.
TEST(ShowSummaryMemoryTest, HoldsAboutFourBytesAStep) {
    const std::vector<std::string> rows(100000, std::string(sequence::kDefaultStep));
    const ShowSummary summary(rows);
    EXPECT_LE(summary.bytes(), rows.size() * 5);
}

} // namespace
