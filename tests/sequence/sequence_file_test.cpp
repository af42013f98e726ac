/*
 * Pins the byte format of sequence files. It covers what EncodeSequenceFile writes for
 * 27-character steps and for shorter or longer ones, and how DecodeSequenceFile reads odd line
 * breaks, NULs, overlong lines and random bytes. It also checks that CountSequenceSteps agrees
 * with what decoding builds and stops past its limit, and which names SequenceFilePath gives a
 * .txt suffix. The tests expect decoded steps of at most 27 characters, and the default step for a
 * file that holds none.
 */
#include "sequence/sequence_file.h"

#include "sequence/step_text.h"

#include <gtest/gtest.h>

#include <random>

using namespace std::string_literals;
#include <string>
#include <vector>

namespace {

using sequence::DecodeSequenceFile;
using sequence::EncodeSequenceFile;
using Steps = std::vector<std::string>;

// Each is 27 characters: 16 pattern characters, " -", a five-wide delay field and four spaces.
const std::string kA = "1000000000000001 -    7    ";
const std::string kB = "0101010101010101 -   25    ";
const std::string kC = "1111111111111111 - 9999    ";

TEST(EncodeSequenceFileTest, WritesTheBytesOtherCopiesWrite) {
    // Written by hand: each step, CR, then the line break in text mode (CR LF).
    const std::string expected = "1000000000000001 -    7    \r\r\n"
                                 "0101010101010101 -   25    \r\r\n"
                                 "1111111111111111 - 9999    \r\r\n";
    EXPECT_EQ(EncodeSequenceFile({kA, kB, kC}), expected);
    // kDefaultStep takes the same 30 bytes as a 27-character step.
    EXPECT_EQ(EncodeSequenceFile({std::string(sequence::kDefaultStep)}).size(), 30u);
}

TEST(EncodeSequenceFileTest, OddLengthsAreWrittenAsOtherCopiesDo) {
    const std::string s26 = "0000000000000000 -        ";
    // A 26-character step is followed by CR CR LF and then another CR LF; a 29-character one loses
    // its last character and ends in CR LF, 28 + 2 = 30 bytes.
    EXPECT_EQ(EncodeSequenceFile({s26}), s26 + "\r\r\n\r\n");
    const std::string s29 = "0000000000000000 -   0012    ";
    EXPECT_EQ(EncodeSequenceFile({s29}), s29.substr(0, 28) + "\r\n");
    // Too short for 28 characters: written whole rather than stopping half-way.
    EXPECT_EQ(EncodeSequenceFile({"short", kA}), "short\r\r\n\r\n" + kA + "\r\r\n");
}

TEST(SequenceFileTest, WhatSaveWritesOpensAsTheSameList) {
    const std::string s26 = "0000000000000000 -        ";
    const std::string s29 = "0000000000000000 -   0012    ";
    const Steps written{kA, s26, s29, "short", std::string(sequence::kDefaultStep), kC};
    // Decoding keeps at most 27 characters, so s29 comes back with its last two cut; the other
    // steps come back unchanged.
    const Steps expected{kA, s26, s29.substr(0, 27), "short", std::string(sequence::kDefaultStep),
                         kC};
    EXPECT_EQ(DecodeSequenceFile(EncodeSequenceFile(written)), expected);
}

struct OddFile {
    const char* name;
    std::string bytes;
    Steps steps;
};

class DecodeOddFileTest : public testing::TestWithParam<OddFile> {};

TEST_P(DecodeOddFileTest, LoadsTheLinesItHolds) {
    EXPECT_EQ(DecodeSequenceFile(GetParam().bytes), GetParam().steps);
}

// Lines past 27 characters are cut to 27, empty lines are skipped, a NUL ends its line, and a file
// with no lines yields the default step.
std::vector<OddFile> OddFiles() {
    const std::string x28 = kA + "x";
    const std::string x30 = kA + "xyz";
    const std::string x40 = kA + "0123456789ABC";
    // The s suffix makes std::string literals, so the NUL bytes stay inside the strings instead of
    // ending them.
    return {
        {"ShortLineInTheMiddle",
         kA + "\r\r\nshort\r\r\n" + kB + "\r\r\n" + kC + "\r\r\n",
         {kA, "short", kB, kC}},
        {"Line28", x28 + "\r\n" + kB + "\r\n", {kA, kB}},
        {"Line29", kA + "xy\r\n" + kB + "\r\n", {kA, kB}},
        {"Line30", x30 + "\r\n" + kB + "\r\n", {kA, kB}},
        {"Line40", x40 + "\r\n" + kB + "\r\n", {kA, kB}},
        {"LastLineWithoutLineFeed", kA + "\r\r\n" + kB, {kA, kB}},
        {"OnlyLineWithoutLineFeed", "short", {"short"}},
        {"CrTwoBytesCrLf", kA + "\rab\r\n" + kB + "\r\r\n", {kA, kB}},
        {"LfOnly", kA + "\n" + kB + "\n", {kA, kB}},
        // without line feeds there is one line, cut at 27 characters
        {"CrOnly", kA + "\r" + kB + "\r", {kA}},
        {"EmptyLinesBetween", "\r\n\n" + kA + "\r\n\r\n\r\n" + kB + "\n\n", {kA, kB}},
        {"Empty", "", {std::string(sequence::kDefaultStep)}},
        {"OnlyLineBreaks", "\r\n\r\n\n", {std::string(sequence::kDefaultStep)}},
        {"NulEndsTheLine", "0000\0garbage\r\n"s + kB + "\r\n", {"0000", kB}},
        {"NulFirst", "\0abc\n"s + kB, {kB}},
        {"MegabyteLine", kA + std::string(1 << 20, '9') + "\n" + kB + "\n", {kA, kB}},
    };
}

// The count decides whether a file is opened at all, so it must agree with what is built.
TEST_P(DecodeOddFileTest, CountsTheStepsItWouldLoad) {
    const std::size_t built = DecodeSequenceFile(GetParam().bytes).size();
    const std::size_t counted = sequence::CountSequenceSteps(GetParam().bytes);
    EXPECT_EQ(counted == 0 ? 1 : counted, built); // no steps at all load as the default step
}

INSTANTIATE_TEST_SUITE_P(Files, DecodeOddFileTest, testing::ValuesIn(OddFiles()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DecodeSequenceFileTest, RandomBytesGiveShortSingleLineSteps) {
    // A fixed seed gives every round the same bytes from run to run.
    std::mt19937 random(20261211);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int round = 0; round < 50; ++round) {
        std::string bytes(4096, '\0');
        for (char& c : bytes) {
            c = static_cast<char>(byte(random));
        }
        const Steps steps = DecodeSequenceFile(bytes);
        ASSERT_FALSE(steps.empty());
        for (const std::string& step : steps) {
            EXPECT_FALSE(step.empty());
            EXPECT_LE(step.size(), 27u);
            // The three-argument string keeps the NUL among the searched characters; a plain
            // literal would end at it.
            EXPECT_EQ(step.find_first_of(std::string("\r\n\0", 3)), std::string::npos);
        }
    }
}

TEST(CountSequenceStepsTest, AgreesWithDecodingOnRandomBytesAndStopsPastTheLimit) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int round = 0; round < 50; ++round) {
        std::string bytes(4096, '\0');
        for (char& c : bytes) {
            const int value = byte(random);
            // Values below 40, about one byte in six, become line feeds, so each buffer holds many
            // lines.
            c = static_cast<char>(value < 40 ? '\n' : value); // plenty of lines
        }
        const std::size_t counted = sequence::CountSequenceSteps(bytes);
        EXPECT_EQ(counted == 0 ? 1 : counted, DecodeSequenceFile(bytes).size());
    }
    std::string lines;
    for (int i = 0; i < 10; ++i) {
        lines += "1\n";
    }
    // With limit 10, ten lines count as 10 and eleven as 11; with limit 3, counting stops at 4,
    // the first count over the limit.
    EXPECT_EQ(sequence::CountSequenceSteps(lines, 10), 10u);
    EXPECT_EQ(sequence::CountSequenceSteps(lines + "1", 10), 11u);
    EXPECT_EQ(sequence::CountSequenceSteps(lines, 3), 4u) << "stops once over the limit";
}

// Only a .txt ending, in any letter case, is kept; "txt" and "a.txt.bak" still get one, while
// ".txt" alone counts as having it.
TEST(SequenceFilePathTest, AppendsTxtOnlyWhenMissing) {
    const std::pair<std::string, std::string> cases[] = {
        {"show", "show.txt"},     {"/seq/show", "/seq/show.txt"},
        {"a.txt", "a.txt"},       {"a.TXT", "a.TXT"},
        {"a.Txt", "a.Txt"},       {"a.txt.bak", "a.txt.bak.txt"},
        {"txt", "txt.txt"},       {".txt", ".txt"},
        {"a.text", "a.text.txt"},
    };
    for (const auto& [chosen, written] : cases) {
        EXPECT_EQ(sequence::SequenceFilePath(chosen), written) << chosen;
    }
}

} // namespace
