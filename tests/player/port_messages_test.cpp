/*
 * Checks the player's port messages: the text PortProblem gives for each reason a port fails to
 * open, and what ListPorts prints for the ports a fake serial system reports. The fake system lets
 * a test add devices in any order and mark one as refusing to open, with no real hardware
 * involved.
 */
#include "player/port_messages.h"

#include "support/fake_serial_system.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

struct ProblemCase {
    const char* name;
    board::StatusReason reason;
    const char* systemText;
    const char* says;
};

class PortProblemText : public testing::TestWithParam<ProblemCase> {};

TEST_P(PortProblemText, NamesThePortAndTheReason) {
    const ProblemCase& c = GetParam();
    const QString text =
        player::PortProblem({"ttyUSB0", "/dev/ttyUSB0"}, {false, c.reason, c.systemText});
    EXPECT_TRUE(text.contains(QStringLiteral("/dev/ttyUSB0"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromUtf8(c.says))) << text.toStdString();
}

// Only Linux has the dialout group to suggest.
#ifdef __linux__
constexpr const char* kPermissionHint = "dialout";
#else
constexpr const char* kPermissionHint = "You may not use this port.";
#endif

INSTANTIATE_TEST_SUITE_P(
    Cases, PortProblemText,
    testing::Values(
        ProblemCase{"missing", board::StatusReason::NotFound, "No such file", "does not exist"},
        ProblemCase{"busy", board::StatusReason::Busy, "", "another program"},
        ProblemCase{"permission", board::StatusReason::NoPermission, "", kPermissionHint},
        ProblemCase{"other", board::StatusReason::Other, "Input/output error",
                    "Input/output error"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ListPorts, ListsWhatTheSelectorWouldListOneALine) {
    testsupport::FakeSerialSystem system(board::PortNaming::System);
    system.AddDevice("ttyS0");
    system.AddDevice("ttyUSB1");
    system.AddDevice("ttyUSB0");
    // ttyS0 refuses to open, so it must be left out of the list.
    system.SetRefusal("ttyS0", {board::PortError::Busy, "busy"});
    std::FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    player::ListPorts(system, out);
    std::rewind(out);
    std::string text;
    // The temporary file is read back byte by byte from its start.
    for (int c = std::fgetc(out); c != EOF; c = std::fgetc(out)) {
        text += static_cast<char>(c);
    }
    std::fclose(out);
    // USB adapters first, a port that does not open left out, as in the window's selector.
    EXPECT_EQ(text, "ttyUSB0\t\t\t\nttyUSB1\t\t\t\n");
}

} // namespace
