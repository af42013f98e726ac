/*
 * Tests the Qt-backed SerialSystem against a TestBoard that records what arrives on its slave
 * device and can answer a query. The port checks cover the line settings made on open and restored
 * on close, exclusive opening, a missing device, delivery of every byte even right before Close,
 * and Read timing and buffering. QtPortHandlingTest then drives PortHandling over the same board
 * through a system that lists only its slave name. The cases cover start-up, a scan with a query
 * and its answer, and an unplugged board, whose CPU use is measured with getrusage.
 */
#include "board/port_handling.h"
#include "board/qt_serial_system.h"

#include "support/listed_ports_system.h"
#include "support/test_board.h"

#include <QElapsedTimer>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <termios.h>

#include <array>
#include <chrono>
#include <memory>
#include <vector>

namespace {

using namespace std::chrono_literals;
using board::BoardCommand;
using board::BoardStatus;
using board::PortHandling;
using board::SerialPort;
using testsupport::ListedPortsSystem;
using testsupport::Received;
using testsupport::TestBoard;

// What the board should record on receiving the query and the all-off commands.
const Received kQuery = Received::Of(board::kQueryCommand);
const Received kAllOff = Received::Of(board::kAllOffCommand);

// A line as some other program might have left it: slow, 7E2, cooked, flow control on.
termios ForeignSettings(termios t) {
    // Works on a copy of the settings as found, so every field not touched here stays as the board
    // had it.
    cfsetispeed(&t, B4800);
    cfsetospeed(&t, B4800);
    t.c_cflag = (t.c_cflag & ~CSIZE) | CS7 | PARENB | CSTOPB | CRTSCTS;
    t.c_iflag |= IXON | IXOFF | ICRNL;
    t.c_oflag |= OPOST | ONLCR;
    t.c_lflag |= ICANON | ECHO | ISIG;
    t.c_cc[VMIN] = 3;
    t.c_cc[VTIME] = 7;
    return t;
}

// Compares the four flag words, both speeds read through cfget*, and the whole c_cc array.
bool SameSettings(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && cfgetispeed(&a) == cfgetispeed(&b) &&
           cfgetospeed(&a) == cfgetospeed(&b) &&
           std::equal(std::begin(a.c_cc), std::end(a.c_cc), std::begin(b.c_cc));
}

// User plus system CPU time in whole milliseconds, with microseconds truncated: 2 s and 1500 us
// give 2001 ms.
std::chrono::milliseconds CpuTime() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval& tv) {
        return std::chrono::milliseconds(tv.tv_sec * 1000 + tv.tv_usec / 1000);
    };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

class QtPortTest : public testing::Test {
protected:
    // Makes a port for the board's slave path without opening it; each test opens its own.
    std::unique_ptr<SerialPort> Port() { return qt->CreatePort(board.SlavePath()); }

    TestBoard board;
    std::unique_ptr<board::SerialSystem> qt = board::MakeQtSerialSystem();
};

// Foreign settings go on first, so each bit checked below must have been set by Open rather than
// left over.
TEST_F(QtPortTest, OpensAs9600EightNoneOneRaw) {
    ASSERT_TRUE(board.ApplySettings(ForeignSettings(*board.Settings())));
    const auto port = Port();
    ASSERT_TRUE(port->Open().ok());

    const termios t = *board.Settings();
    EXPECT_EQ(cfgetospeed(&t), B9600);
    EXPECT_EQ(cfgetispeed(&t), B9600);
    EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_EQ(t.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u) << "no parity, 1 stop, no RTS/CTS";
    EXPECT_NE(t.c_cflag & CREAD, 0u);
    // Raw: no XON/XOFF and no translation, so data bytes such as 0x0A or 0x11 pass untouched.
    EXPECT_EQ(t.c_iflag & (IXON | IXOFF | ICRNL | INLCR | IGNCR | ISTRIP), 0u);
    EXPECT_EQ(t.c_oflag & OPOST, 0u);
    EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
}

TEST_F(QtPortTest, SecondOpenFailsWhileFirstHoldsThePort) {
    const auto first = Port();
    const auto second = Port();
    ASSERT_TRUE(first->Open().ok());

    // The second open fails as Busy, carries system text and stays closed; once the first is
    // closed, it succeeds.
    const board::OpenResult refused = second->Open();
    EXPECT_FALSE(refused.ok());
    EXPECT_EQ(refused.error, board::PortError::Busy) << refused.systemText;
    EXPECT_FALSE(refused.systemText.empty());
    EXPECT_FALSE(second->IsOpen());

    first->Close();
    EXPECT_TRUE(second->Open().ok());
}

TEST_F(QtPortTest, AMissingDeviceIsNotFound) {
    // The suffix names a device that does not exist, which must map to NotFound.
    const auto port = qt->CreatePort(board.SlavePath() + "-missing");
    const board::OpenResult result = port->Open();
    EXPECT_EQ(result.error, board::PortError::NotFound) << result.systemText;
    EXPECT_FALSE(port->IsOpen());
}

TEST_F(QtPortTest, SettingsAsFoundAreBackAfterClose) {
    ASSERT_TRUE(board.ApplySettings(ForeignSettings(*board.Settings())));
    const termios found = *board.Settings();
    const auto port = Port();

    ASSERT_TRUE(port->Open().ok());
    // Confirms that Open really changed the settings; otherwise the restore check after Close
    // would prove nothing.
    ASSERT_FALSE(SameSettings(*board.Settings(), found));
    port->Close();

    EXPECT_TRUE(SameSettings(*board.Settings(), found));
    EXPECT_FALSE(port->IsOpen());
}

// Data bytes that a cooked line or XON/XOFF would eat or change.
const std::vector<BoardCommand> kAwkwardCommands = {
    board::kQueryCommand,        {'x', 0x0A, 0x0D, '/', '/'}, {'x', 0x11, 0x13, '/', '/'},
    {'x', 0x03, 0x1A, '/', '/'}, {'x', 0x04, 0x7F, '/', '/'}, {'x', 0xFF, 0x00, '/', '/'},
    {'x', 0x2F, 0x2F, '/', '/'}, board::kAllOffCommand,
};

TEST_F(QtPortTest, EveryCommandArrivesWholeAndInOrderAlsoWhenClosedRightAfter) {
    const auto port = Port();
    ASSERT_TRUE(port->Open().ok());
    std::vector<std::uint8_t> sent;
    std::vector<Received> expected;
    // Sends byte by byte, recording both the raw bytes and the whole command the board should see.
    const auto send = [&](const BoardCommand& command) {
        for (const std::uint8_t byte : command) {
            port->SendByte(byte);
            sent.push_back(byte);
        }
        expected.push_back(Received::Of(command));
    };
    for (const BoardCommand& command : kAwkwardCommands) {
        send(command);
    }
    // No event loop runs here: each byte must have been handed to the system at once.
    EXPECT_EQ(board.WaitForReceived(expected.size(), 2s), expected);

    // The all-off command goes out just before Close and must still arrive, with the raw byte
    // stream matching exactly.
    send(board::kAllOffCommand);
    port->Close();
    EXPECT_EQ(board.WaitForReceived(expected.size(), 2s), expected);
    EXPECT_EQ(board.bytes(), sent);
}

TEST_F(QtPortTest, ReadReturnsWhatArrivesWithinTheTimeUpToTheBufferSize) {
    // The answer is 64 bytes. Before the query a 20 ms read gets nothing. After it, the 50-byte
    // buffer fills and ends the 5 s wait early, and the next read gets the remaining 64-50=14.
    board.AnswerQueryWith(std::vector<std::uint8_t>(64, 'r'));
    const auto port = Port();
    ASSERT_TRUE(port->Open().ok());
    std::array<std::uint8_t, 50> buffer{};

    EXPECT_EQ(port->Read(buffer, 20ms), 0u) << "nothing is there before the query";
    for (const std::uint8_t byte : board::kQueryCommand) {
        port->SendByte(byte);
    }
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(port->Read(buffer, 5000ms), 50u);
    EXPECT_LT(clock.elapsed(), 4000) << "a full buffer ends the wait";
    EXPECT_EQ(port->Read(buffer, 100ms), 14u);
}

TEST_F(QtPortTest, WhatTheBoardSaysOutsideAReadIsDropped) {
    // The 30-byte answer arrives during qWait; the later read gets 0, so input is not kept between
    // reads, and the port stays open.
    board.AnswerQueryWith(std::vector<std::uint8_t>(30, 'r'));
    const auto port = Port();
    ASSERT_TRUE(port->Open().ok());
    for (const std::uint8_t byte : board::kQueryCommand) {
        port->SendByte(byte);
    }
    QTest::qWait(200); // the answer arrives while the event loop runs, as in the window
    std::array<std::uint8_t, 50> buffer{};
    EXPECT_EQ(port->Read(buffer, 50ms), 0u) << "nothing kept from outside a read";
    EXPECT_TRUE(port->IsOpen());
}

class QtPortHandlingTest : public QtPortTest {
protected:
    // The handler is set in the constructor, before any test opens a port, so every status is
    // recorded.
    QtPortHandlingTest() {
        handling.SetStatusHandler([this](const BoardStatus& s) { statuses.push_back(s); });
    }

    // Base-class members are built first, so *qt already exists; only the board's slave name is
    // listed.
    ListedPortsSystem system{*qt, {board.SlaveName()}};
    PortHandling handling{system};
    std::vector<BoardStatus> statuses;
};

// Start-up reports found once. Both commands sent before ClosePort arrive, in order.
TEST_F(QtPortHandlingTest, StartupSendAndCloseDeliverEveryCommand) {
    handling.OpenStartupPort();
    ASSERT_EQ(statuses, std::vector<BoardStatus>{BoardStatus{true}});

    const BoardCommand pattern = board::SetRelaysCommand("0010111100101111");
    handling.Send(pattern);
    handling.Send(board::kAllOffCommand);
    handling.ClosePort();

    EXPECT_EQ(board.WaitForReceived(2, 2s),
              (std::vector<Received>{Received::Of(pattern), kAllOff}));
}

struct AnswerCase {
    const char* what;
    std::vector<std::uint8_t> reply;
    // Names the case by its label in test output.
    friend void PrintTo(const AnswerCase& c, std::ostream* out) { *out << c.what; }
};

class ScanAnswerTest : public QtPortHandlingTest, public testing::WithParamInterface<AnswerCase> {};

TEST_P(ScanAnswerTest, QueryGoesOutAndAnswerChangesNothing) {
    // Found raw, so a late answer cannot echo back whatever the timing.
    termios raw = *board.Settings();
    cfmakeraw(&raw);
    ASSERT_TRUE(board.ApplySettings(raw));
    board.AnswerQueryWith(GetParam().reply);

    QElapsedTimer clock;
    clock.start();
    // The scan finishes within 2 s, gives one entry with ordinal 1 and reports no status, although
    // the board receives the query.
    const auto entries = handling.ScanPorts();
    EXPECT_LT(clock.elapsed(), 2000);

    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].text, board::SelectorEntryText(board.SlaveName(), 1));
    EXPECT_EQ(entries[0].port.path, board.SlavePath());
    EXPECT_TRUE(statuses.empty());
    EXPECT_EQ(board.WaitForReceived(1, 2s), std::vector<Received>{kQuery});

    // Switching to the entry reports found, and all-off arrives after the scan's query.
    handling.SwitchPort(entries[0].port);
    handling.Send(board::kAllOffCommand);
    EXPECT_EQ(statuses, std::vector<BoardStatus>{BoardStatus{true}});
    EXPECT_EQ(board.WaitForReceived(2, 2s), (std::vector<Received>{kQuery, kAllOff}));
}

// No answer, a short one, and one of 64 bytes, longer than a read takes.
INSTANTIATE_TEST_SUITE_P(
    Answers, ScanAnswerTest,
    testing::Values(AnswerCase{"None", {}}, AnswerCase{"Short", {'o', 'k', '/', '/'}},
                    AnswerCase{"LongerThanRead", std::vector<std::uint8_t>(64, 'r')}),
    [](const auto& info) { return std::string(info.param.what); });

// After the unplug, status goes to not found with reason WentAway within 5 s. Less than 150 ms of
// CPU is used over the next 300 ms. Send and ClosePort on the dead line return within 1 s, and no
// second status follows.
TEST_F(QtPortHandlingTest, UnpluggedBoardTurnsNotFoundWithoutHangOrBusyLoop) {
    handling.OpenStartupPort();
    ASSERT_TRUE(handling.status().found);

    board.Unplug();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !handling.status().found; }, 5000));
    EXPECT_EQ(statuses, (std::vector<BoardStatus>{BoardStatus{true},
                                                  {false, board::StatusReason::WentAway, {}}}));

    // Nothing keeps polling the dead line once the failure was seen.
    const auto cpuBefore = CpuTime();
    QTest::qWait(300);
    EXPECT_LT(CpuTime() - cpuBefore, 150ms);

    QElapsedTimer clock;
    clock.start();
    handling.Send(board::kAllOffCommand);
    handling.ClosePort();
    EXPECT_LT(clock.elapsed(), 1000);
    EXPECT_EQ(statuses.size(), 2u) << "the failure is told once";
}

} // namespace
