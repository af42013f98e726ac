/*
 * Checks the byte rules that tell a step list from other files. Tab, CR, LF and bytes of 0x80 and
 * above count as text, and Ctrl-Z counts only as a run at the very end. Other control bytes and
 * binary signatures are refused, while an empty file is taken. The helpers FindNonTextByte,
 * WithoutEndOfFileMark, WithoutByteOrderMark and StartsAsUtf16 are checked on their own.
 * ReadPastedSteps is held to take only lines in exact step form, or else to name the first bad
 * line.
 */
#include "sequence/step_list_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace std::string_literals;

namespace {

// A file's bytes and whether IsStepListText should call them text.
struct Case {
    const char* name;
    std::string bytes;
    bool text;
};

class StepListTextTest : public testing::TestWithParam<Case> {};

TEST_P(StepListTextTest, TellsStepListsFromOtherFiles) {
    EXPECT_EQ(sequence::IsStepListText(GetParam().bytes), GetParam().text);
}

// A step in the saved form: 27 characters, with the delay right-aligned in its columns and four
// trailing blanks.
const std::string kStep = "1000000000000001 -    7    ";

// The s suffix keeps the bytes after an embedded NUL. A plain literal would make the string stop
// at the NUL.
INSTANTIATE_TEST_SUITE_P(
    Files, StepListTextTest,
    testing::Values(
        Case{"SavedFile", kStep + "\r\r\n" + kStep + "\r\r\n", true}, Case{"Empty", "", true},
        Case{"TabsAndLfOnly", "0000\t1\n1111\n", true},
        Case{"Latin1AndUtf8", "caf\xe9 \xc3\xa9\xe2\x82\xac\n", true},
        Case{"TrailingCtrlZ", kStep + "\r\r\n\x1A", true},
        Case{"SeveralTrailingCtrlZ", kStep + "\r\n\x1A\x1A\x1A", true},
        Case{"OnlyCtrlZ", "\x1A", true}, Case{"CtrlZInside", kStep + "\x1A\r\n" + kStep, false},
        Case{"CtrlZBeforeText", "\x1A" + kStep, false},
        Case{"Nul", kStep + "\r\n\0"s + kStep, false}, Case{"NulAtTheEnd", kStep + "\0"s, false},
        Case{"Escape", "\x1b[31m" + kStep, false}, Case{"FormFeed", kStep + "\f", false},
        Case{"VerticalTab", "\v", false}, Case{"Delete", kStep + "\x7f", false},
        Case{"Png", "\x89PNG\r\n\x1a\n\0\0\0\rIHDR"s, false},
        Case{"Zip", "PK\x03\x04\x14\0\0\0"s, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StepListTextTest, NamesTheFirstForeignByteAndDropsOnlyTheFinalMarks) {
    // The answer is the index of the first foreign byte: 'a' 0, 'b' 1, CR 2, LF 3, 'c' 4, 'd' 5,
    // then 0x01 at 6.
    EXPECT_EQ(sequence::FindNonTextByte("ab\r\ncd\x01z\x02"), 6u);
    EXPECT_FALSE(sequence::FindNonTextByte("ab\r\n\tcd").has_value());
    EXPECT_EQ(sequence::WithoutEndOfFileMark("ab\n\x1A\x1A"), "ab\n");
    // The literal is split because "\x1Ab" would be read as one hex escape. A Ctrl-Z between text
    // is kept, since only a final run is dropped.
    EXPECT_EQ(sequence::WithoutEndOfFileMark("a\x1A"
                                             "b"),
              "a\x1A"
              "b");
    // A file that is only the mark becomes empty.
    EXPECT_EQ(sequence::WithoutEndOfFileMark("\x1A"), "");
}

TEST(StepListTextTest, DropsOnlyALeadingUtf8MarkAndKnowsUtf16) {
    EXPECT_EQ(sequence::WithoutByteOrderMark("\xEF\xBB\xBF" + kStep), kStep);
    EXPECT_EQ(sequence::WithoutByteOrderMark(kStep + "\xEF\xBB\xBF"), kStep + "\xEF\xBB\xBF");
    // Two of the three mark bytes are left as they are.
    EXPECT_EQ(sequence::WithoutByteOrderMark("\xEF\xBB"), "\xEF\xBB");
    // The literals are split so that the hex escape does not take in the '1', and later so that
    // "\0" followed by "1" is not read as the octal escape \01. Both byte orders of the UTF-16
    // mark count, but a lone 0xFF does not.
    EXPECT_TRUE(sequence::StartsAsUtf16("\xFF\xFE"
                                        "1\0"s));
    EXPECT_TRUE(sequence::StartsAsUtf16("\xFE\xFF"
                                        "\0"
                                        "1"s));
    EXPECT_FALSE(sequence::StartsAsUtf16("\xEF\xBB\xBF" + kStep));
    EXPECT_FALSE(sequence::StartsAsUtf16("\xFF"));
}

} // namespace

namespace {

// A text to paste and what ReadPastedSteps should return.
struct PasteCase {
    const char* name;
    std::string text;
    std::vector<std::string> steps; // empty: refused
    // A piece of the problem message that a refusal must contain.
    const char* problemHas;
};

// Pasting takes CR LF and CR CR LF line ends, empty lines, one leading byte-order mark and final
// Ctrl-Z marks. Any line not in exact step form refuses the whole paste, naming its 1-based
// number. An 8 MiB line of blanks is refused as well.
TEST(PastedStepsTest, TakesExactlyTheLinesCopyAndSaveWriteAndRefusesAnythingElse) {
    const std::string step = "0100000000000000 -    7    ";
    const std::string longest = "1111111111111111 - 9999    ";
    const std::string bom = "\xEF\xBB\xBF";
    const std::vector<PasteCase> cases{
        {"one line, as Copy puts it", step + "\n", {step}, ""},
        {"without a line break", step, {step}, ""},
        {"CR LF and empty lines",
         "\r\n" + step + "\r\n\r\n" + longest + "\r\n",
         {step, longest},
         ""},
        {"as Save writes them", step + "\r\r\n" + longest + "\r\r\n", {step, longest}, ""},
        {"after a byte-order mark", bom + step + "\n", {step}, ""},
        {"end-of-file marks", step + "\n\x1A\x1A", {step}, ""},
        {"a letter for a delay", "0100000000000000 - abcd    ", {}, "Line 1 is not a step"},
        {"a delay of 0", "0100000000000000 -    0    ", {}, "Line 1"},
        {"a negative delay", step + "\n0100000000000000 -   -5    ", {}, "Line 2"},
        {"a delay with a leading zero", "0100000000000000 - 0012    ", {}, "Line 1"},
        {"a delay out of its columns", "0100000000000000 -   7     ", {}, "Line 1"},
        {"no trailing blanks", "0100000000000000 -    7", {}, "Line 1"},
        {"longer lines", step + "  comment", {}, "Line 1"},
        {"a very long line", step + std::string(8 << 20, ' '), {}, "Line 1"},
        {"prose", "Hello there, this is a letter\n", {}, "Line 1 is not a step"},
        {"a bad line after good ones", step + "\n" + step + "\n0000\n", {}, "Line 3"},
        {"a relay that is not 0 or 1", "0200000000000000 -    7    ", {}, "Line 1"},
        {"a byte-order mark inside", step + "\n" + bom + step, {}, "Line 2"},
        {"control bytes", step + "\n" + std::string("\0\x01", 2) + "\n", {}, "control character"},
        {"nothing", "\n\n", {}, "no steps"},
    };
    for (const PasteCase& c : cases) {
        SCOPED_TRACE(c.name);
        const sequence::PastedSteps pasted = sequence::ReadPastedSteps(c.text);
        EXPECT_EQ(pasted.steps, c.steps);
        // A refused paste must give no steps and a message with the expected piece. A paste that
        // is taken must leave the message empty.
        if (c.steps.empty()) {
            EXPECT_NE(pasted.problem.find(c.problemHas), std::string::npos) << pasted.problem;
        } else {
            EXPECT_TRUE(pasted.problem.empty()) << pasted.problem;
        }
    }
}

} // namespace
