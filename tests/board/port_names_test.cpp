/*
 * Tests the pure port-naming helpers. It covers the text of a selector entry built from a port
 * name and an ordinal, and how ScanCandidates and ListedChoices filter and order ports for each
 * PortNaming. It also covers which port is opened at start-up, how a given name or path becomes a
 * PortChoice, and the text and colour of a BoardStatus. Table cases run through parameterised
 * suites, and Names reduces choices to bare names so that order checks compare plain strings.
 */
#include "board/port_handling.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using board::PortChoice;
using board::PortNaming;
using board::ScanCandidates;
using board::SelectorEntryText;
using board::StartupPort;

// One table row: the port name, the ordinal, and the exact entry text expected for them.
struct EntryCase {
    const char* name;
    unsigned ordinal;
    std::string text;
};

class SelectorEntryTextTest : public testing::TestWithParam<EntryCase> {};

TEST_P(SelectorEntryTextTest, PadsNameAndAppendsOrdinal) {
    const EntryCase& c = GetParam();
    EXPECT_EQ(SelectorEntryText(c.name, c.ordinal), c.text);
}

// The name is padded to at least six characters: "COM1" gets two spaces, "COM12" one and "COM123"
// none. The ordinal becomes one character counted up from '0' (48), so 9 gives '9' and 10 gives
// ':'. The sum is kept to 8 bits: 48+207=255 gives 0xFF, 48+208=256 wraps to 0, and 209 gives 1.
// The 0 case is built with an explicit length of 20 so that the trailing NUL stays part of the
// expected string.
INSTANTIATE_TEST_SUITE_P(
    Entries, SelectorEntryTextTest,
    testing::Values(EntryCase{"COM1", 1, "COM1  ->Relay Boad 1"},
                    EntryCase{"COM12", 2, "COM12 ->Relay Boad 2"},
                    EntryCase{"COM123", 3, "COM123->Relay Boad 3"},
                    // The field is a minimum: longer names are kept whole.
                    EntryCase{"ttyUSB0", 1, "ttyUSB0->Relay Boad 1"},
                    EntryCase{"COM4", 9, "COM4  ->Relay Boad 9"},
                    EntryCase{"COM4", 10, "COM4  ->Relay Boad :"},
                    // The ordinal character is kept to 8 bits.
                    EntryCase{"COM4", 207, std::string("COM4  ->Relay Boad \xFF")},
                    EntryCase{"COM4", 208, std::string("COM4  ->Relay Boad \0", 20)},
                    EntryCase{"COM4", 209, "COM4  ->Relay Boad \x01"}));

// Keeps only each choice's name, in order, so the order tests need not spell out device paths.
std::vector<std::string> Names(const std::vector<PortChoice>& choices) {
    std::vector<std::string> names;
    for (const PortChoice& c : choices) {
        names.push_back(c.name);
    }
    return names;
}

// The names as the system lists them, and the order in which the scan should try them.
struct OrderCase {
    std::vector<std::string> listed;
    std::vector<std::string> expected;
};

class SystemOrderTest : public testing::TestWithParam<OrderCase> {};

TEST_P(SystemOrderTest, UsbAdaptersFirstNumbersByValue) {
    EXPECT_EQ(Names(ScanCandidates(PortNaming::System, GetParam().listed)), GetParam().expected);
}

// The cases show ttyACM and ttyUSB ports ahead of the others, and numbers compared by value within
// a prefix (ttyUSB2 before ttyUSB10, ttyS2 before ttyS10). Equal values keep the listed order,
// duplicates and empty names are dropped, and an empty list gives no candidates.
INSTANTIATE_TEST_SUITE_P(
    Orders, SystemOrderTest,
    testing::Values(OrderCase{{"ttyUSB10", "ttyUSB2"}, {"ttyUSB2", "ttyUSB10"}},
                    OrderCase{{"ttyS0", "ttyS10", "ttyUSB1", "ttyS2", "ttyACM0", "ttyUSB0"},
                              {"ttyACM0", "ttyUSB0", "ttyUSB1", "ttyS0", "ttyS2", "ttyS10"}},
                    OrderCase{{"ttyAMA0", "rfcomm0", "ttyACM3", "ttyS1"},
                              {"ttyACM3", "rfcomm0", "ttyAMA0", "ttyS1"}},
                    // Same value, different spelling: the system's order stays.
                    OrderCase{{"ttyUSB01", "ttyUSB1"}, {"ttyUSB01", "ttyUSB1"}},
                    OrderCase{{"ttyUSB1", "ttyUSB01"}, {"ttyUSB1", "ttyUSB01"}},
                    // A port listed twice is tried once; a nameless one not at all.
                    OrderCase{{"ttyS0", "ttyUSB0", "ttyS0", ""}, {"ttyUSB0", "ttyS0"}},
                    OrderCase{{}, {}}));

// With System naming the path is "/dev/" plus the name, and the USB adapter still sorts ahead of
// ttyS0.
TEST(ScanCandidatesTest, SystemPortsOpenUnderDev) {
    const auto candidates = ScanCandidates(PortNaming::System, {"ttyS0", "ttyUSB0"});
    EXPECT_EQ(candidates,
              (std::vector<PortChoice>{{"ttyUSB0", "/dev/ttyUSB0"}, {"ttyS0", "/dev/ttyS0"}}));
}

TEST(ScanCandidatesTest, WindowsTriesCom1ToCom998AsDevicePaths) {
    const auto candidates = ScanCandidates(PortNaming::Windows, {"ignored"});
    ASSERT_EQ(candidates.size(), 998u);
    EXPECT_EQ(candidates.front(), (PortChoice{"COM1", "\\\\.\\COM1"}));
    EXPECT_EQ(candidates[11], (PortChoice{"COM12", "\\\\.\\COM12"}));
    EXPECT_EQ(candidates.back(), (PortChoice{"COM998", "\\\\.\\COM998"}));
}

// Traced: COM0 is below the range and COM999 above it. COM03 is a spelling the scan never
// produces, and COMX, COM and LPT1 have no usable COM number. The second COM3 is dropped, and what
// remains is sorted by number: 3, 12, 998.
TEST(ListedChoicesTest, WindowsTakesOnlyNamesTheScanCouldTryInNumberOrder) {
    const auto choices =
        board::ListedChoices(PortNaming::Windows, {"COM12", "COM3", "COM0", "COM03", "COM999",
                                                   "COMX", "LPT1", "COM3", "COM", "COM998"});
    EXPECT_EQ(choices, (std::vector<PortChoice>{{"COM3", "\\\\.\\COM3"},
                                                {"COM12", "\\\\.\\COM12"},
                                                {"COM998", "\\\\.\\COM998"}}));
}

// ttyACM1 comes before ttyS0 here, just as in the scan.
TEST(ListedChoicesTest, SystemOrdersAsTheScan) {
    EXPECT_EQ(board::ListedChoices(PortNaming::System, {"ttyS0", "ttyACM1"}),
              (std::vector<PortChoice>{{"ttyACM1", "/dev/ttyACM1"}, {"ttyS0", "/dev/ttyS0"}}));
}

TEST(StartupPortTest, WindowsOpensPlainCom1) {
    EXPECT_EQ(StartupPort(PortNaming::Windows, {}), (PortChoice{"COM1", "COM1"}));
}

// System naming opens the first scan candidate, so ttyACM1 is picked over ttyS0; an empty list
// gives no port at all.
TEST(StartupPortTest, SystemOpensFirstCandidateOrNone) {
    EXPECT_EQ(StartupPort(PortNaming::System, {"ttyS0", "ttyACM1"}),
              (PortChoice{"ttyACM1", "/dev/ttyACM1"}));
    EXPECT_EQ(StartupPort(PortNaming::System, {}), std::nullopt);
}

// A bare name gets "/dev/" prepended. A path under /dev/ loses that prefix in its name, keeping
// any subfolder as in pts/3. A path elsewhere is used whole as both name and path. On Windows a
// COM name gains the device prefix, and a given device path stays as both name and path.
TEST(PortChoiceForTest, NamesBecomeDevicePathsAndPathsStayAsGiven) {
    const struct {
        PortNaming naming;
        const char* given;
        PortChoice expected;
    } cases[] = {
        {PortNaming::System, "ttyUSB0", {"ttyUSB0", "/dev/ttyUSB0"}},
        {PortNaming::System, "/dev/ttyUSB0", {"ttyUSB0", "/dev/ttyUSB0"}},
        {PortNaming::System, "/dev/pts/3", {"pts/3", "/dev/pts/3"}},
        {PortNaming::System, "/tmp/port", {"/tmp/port", "/tmp/port"}},
        {PortNaming::Windows, "COM3", {"COM3", "\\\\.\\COM3"}},
        {PortNaming::Windows, "\\\\.\\COM12", {"\\\\.\\COM12", "\\\\.\\COM12"}},
    };
    for (const auto& c : cases) {
        // Streaming the given string labels which row failed.
        EXPECT_EQ(board::PortChoiceFor(c.naming, c.given), c.expected) << c.given;
    }
}

// Found maps to green 0x00ff00 and not found to red 0xff0000, each with its own text.
TEST(BoardStatusTest, TextAndColour) {
    EXPECT_EQ(board::BoardStatus{true}.text(), "USB Relay Board found");
    EXPECT_EQ(board::BoardStatus{true}.rgb(), 0x00ff00u);
    EXPECT_EQ(board::BoardStatus{false}.text(), "USB Relay Board not found");
    EXPECT_EQ(board::BoardStatus{false}.rgb(), 0xff0000u);
}

} // namespace
