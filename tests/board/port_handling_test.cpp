/*
 * Tests PortHandling on a FakeSerialSystem, which keeps a journal of opens, sends, reads, closes,
 * pauses and lists, along with which devices exist, are held or refuse. The fixture collects every
 * status the handling reports, so tests check both the order of the journal and the sequence of
 * statuses. Under Windows naming, COM ports are found by trying to open them; under system naming,
 * the listed devices are used. A scan queries each port that opens and closes it again without
 * touching the status. Opening, switching, closing and sending are checked for their pauses and
 * for which port the commands reach.
 */
#include "board/port_handling.h"

#include "support/fake_serial_system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using board::BoardStatus;
using board::PortChoice;
using board::PortHandling;
using board::PortNaming;
using board::SelectorEntry;
using board::StatusReason;
using testsupport::FakeSerialSystem;
using testsupport::Received;

// What the scan sends to each port, as the fake records it.
const Received kQuery = Received::Of(board::kQueryCommand);
// Only found is set; the reason and text keep their defaults, as after a successful open.
const BoardStatus kFound{true};
// The status an open of an absent device yields with this fake.
const BoardStatus kNoSuchDevice{false, StatusReason::NotFound, "no such device"};
const BoardStatus kWentAway{false, StatusReason::WentAway, {}};

class PortHandlingTest : public testing::Test {
protected:
    // Windows naming is used unless a subclass picks another. The status handler is set before any
    // test step, so no report is missed.
    explicit PortHandlingTest(PortNaming naming = PortNaming::Windows) : system(naming) {
        handling.SetStatusHandler([this](const BoardStatus& s) { statuses.push_back(s); });
    }

    bool Logged(const std::string& line) const {
        const auto& j = system.journal();
        return std::find(j.begin(), j.end(), line) != j.end();
    }
    // Journal lines other than the failed opens of absent COM ports.
    std::vector<std::string> Events() const {
        std::vector<std::string> events;
        for (const std::string& line : system.journal()) {
            if (!line.starts_with("open failed")) {
                events.push_back(line);
            }
        }
        return events;
    }

    FakeSerialSystem system;
    PortHandling handling{system};
    std::vector<BoardStatus> statuses;
};

// Ports are listed in COM number order, not the order they were added, and are numbered from 1.
// Each name is padded with spaces to six characters before the arrow. Each port is opened by its
// device path, sent the query, read once and closed before the next one.
TEST_F(PortHandlingTest, ScanListsOpenablePortsInOrderAfterQueryingEach) {
    system.AddDevice("COM3", {'o', 'k'});
    system.AddDevice("COM1");

    const std::vector<SelectorEntry> entries = handling.ScanPorts();

    EXPECT_EQ(entries, (std::vector<SelectorEntry>{
                           {"COM1  ->Relay Boad 1", {"COM1", "\\\\.\\COM1"}},
                           {"COM3  ->Relay Boad 2", {"COM3", "\\\\.\\COM3"}},
                       }));
    EXPECT_EQ(system.ReceivedBy("COM1"), std::vector<Received>{kQuery});
    EXPECT_EQ(system.ReceivedBy("COM3"), std::vector<Received>{kQuery});
    EXPECT_EQ(Events(),
              (std::vector<std::string>{"open \\\\.\\COM1", "send \\\\.\\COM1 ask//",
                                        "read \\\\.\\COM1 50 20ms", "close \\\\.\\COM1",
                                        "open \\\\.\\COM3", "send \\\\.\\COM3 ask//",
                                        "read \\\\.\\COM3 50 20ms", "close \\\\.\\COM3"}));
    EXPECT_TRUE(statuses.empty()) << "the scan leaves the status panel alone";
}

// A busy port gets no query and no entry, and the numbering skips it.
TEST_F(PortHandlingTest, ScanSkipsPortHeldElsewhere) {
    system.AddDevice("COM1");
    system.AddDevice("COM2");
    system.SetRefusal("COM1", {board::PortError::Busy, "device busy"});

    const auto entries = handling.ScanPorts();

    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].text, "COM2  ->Relay Boad 1");
    EXPECT_TRUE(system.Written("COM1").empty());
}

// The board number is one character counted up from '1', so past 9 it runs on to ':', ';' and '<'.
TEST_F(PortHandlingTest, TenthToTwelfthPortsGetColonSemicolonLessThan) {
    for (int n = 1; n <= 12; ++n) {
        system.AddDevice("COM" + std::to_string(n * 3));
    }
    const auto entries = handling.ScanPorts();
    ASSERT_EQ(entries.size(), 12u);
    EXPECT_EQ(entries[8].text, "COM27 ->Relay Boad 9");
    EXPECT_EQ(entries[9].text, "COM30 ->Relay Boad :");
    EXPECT_EQ(entries[10].text, "COM33 ->Relay Boad ;");
    EXPECT_EQ(entries[11].text, "COM36 ->Relay Boad <");
}

// At startup COM1 is opened by its plain name rather than its device path, and nothing is written
// to it.
TEST_F(PortHandlingTest, StartupOpensPlainCom1) {
    system.AddDevice("COM1");
    handling.OpenStartupPort();
    EXPECT_TRUE(Logged("open COM1"));
    EXPECT_EQ(statuses, std::vector<BoardStatus>{BoardStatus{true}});
    EXPECT_TRUE(system.Written("COM1").empty()) << "nothing is sent on open";
}

// Startup tries only COM1, so a scan that lists COM3 does not help until that entry is switched
// to. The two statuses are the failed startup and the switch.
TEST_F(PortHandlingTest, OnlyCom3ListedButStartupFailsUntilPicked) {
    system.AddDevice("COM3");
    const auto entries = handling.ScanPorts();
    handling.OpenStartupPort();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_FALSE(handling.status().found);

    handling.SwitchPort(entries[0].port);
    EXPECT_EQ(statuses, (std::vector<BoardStatus>{kNoSuchDevice, kFound}));
}

// Switching pauses 250 ms first because an open was tried at startup. With no port held, there is
// nothing to close.
TEST_F(PortHandlingTest, PickingCom12EntryOpensItsDevicePathWithoutSending) {
    system.AddDevice("COM3");
    system.AddDevice("COM12");
    const auto entries = handling.ScanPorts();
    handling.OpenStartupPort(); // COM1 is absent
    ASSERT_EQ(entries.size(), 2u);
    system.ClearJournal();

    handling.SwitchPort(entries[1].port);

    EXPECT_EQ(Events(), (std::vector<std::string>{"pause 250ms", "open \\\\.\\COM12"}));
    EXPECT_TRUE(handling.status().found);
    EXPECT_EQ(system.ReceivedBy("COM12"), std::vector<Received>{kQuery}) << "only the scan's";
}

// The old port is closed after the pause and before the new one opens; sends then go only to the
// new port.
TEST_F(PortHandlingTest, ChangeClosesOldPortAfterPauseThenOpensNew) {
    system.AddDevice("COM1");
    system.AddDevice("COM2");
    const auto entries = handling.ScanPorts();
    handling.OpenStartupPort();
    system.ClearJournal();

    handling.SwitchPort(entries[1].port);

    EXPECT_EQ(Events(),
              (std::vector<std::string>{"pause 250ms", "close COM1", "open \\\\.\\COM2"}));
    EXPECT_FALSE(system.IsHeld("COM1"));
    handling.Send(board::kAllOffCommand);
    EXPECT_EQ(system.ReceivedBy("COM2"),
              (std::vector<Received>{kQuery, Received::Of(board::kAllOffCommand)}));
}

// The pause depends only on whether any open was ever tried, not on its outcome.
TEST_F(PortHandlingTest, CloseAfterFailedOpenStillPauses) {
    handling.OpenPort({"COM5", "\\\\.\\COM5"});
    ASSERT_EQ(statuses, std::vector<BoardStatus>{kNoSuchDevice});
    system.ClearJournal();

    handling.ClosePort();

    EXPECT_EQ(Events(), std::vector<std::string>{"pause 250ms"});
}

// Each open replaces the reason, so a success after two failures leaves None.
TEST_F(PortHandlingTest, TheLastOpenKeepsItsReason) {
    system.AddDevice("COM1");
    system.AddDevice("COM2");
    system.SetRefusal("COM2", {board::PortError::Busy, "busy"});
    handling.OpenPort({"COM2", "\\\\.\\COM2"});
    EXPECT_EQ(handling.status().reason, board::StatusReason::Busy);
    handling.OpenPort({"COM9", "\\\\.\\COM9"});
    EXPECT_EQ(handling.status().reason, board::StatusReason::NotFound);
    handling.OpenPort({"COM1", "\\\\.\\COM1"});
    EXPECT_EQ(handling.status().reason, board::StatusReason::None);
}

// With no open ever tried, ClosePort writes nothing to the journal, not even a pause.
TEST_F(PortHandlingTest, CloseBeforeAnyOpenDoesNotPause) {
    handling.ClosePort();
    EXPECT_TRUE(system.journal().empty());
}

// Sends before any open, after a failed open and after a close all go nowhere. Only the one sent
// while COM1 was held arrives.
TEST_F(PortHandlingTest, CommandsGoOnlyToAnOpenPort) {
    system.AddDevice("COM1");
    handling.Send(board::kAllOffCommand); // nothing open yet
    handling.OpenPort({"COM9", "\\\\.\\COM9"});
    handling.Send(board::kAllOffCommand); // failed open
    handling.OpenPort({"COM1", "\\\\.\\COM1"});
    handling.Send(board::SetRelaysCommand("1000000000000001"));
    handling.ClosePort();
    handling.Send(board::kAllOffCommand); // closed

    EXPECT_EQ(system.ReceivedBy("COM1"),
              std::vector<Received>{Received::Of(board::SetRelaysCommand("1000000000000001"))});
}

// Unplugging an open port reports WentAway at once. Plugging it back does not reopen it; only
// switching to it again does.
TEST_F(PortHandlingTest, PortFailingWhileOpenTurnsNotFoundAndReopensWhenPicked) {
    system.AddDevice("COM2");
    const auto entries = handling.ScanPorts();
    handling.SwitchPort(entries[0].port);
    ASSERT_TRUE(handling.status().found);
    statuses.clear();

    system.Unplug("COM2");
    EXPECT_EQ(statuses, std::vector<BoardStatus>{kWentAway});
    EXPECT_FALSE(handling.status().found);

    system.Plug("COM2");
    handling.Send(board::kAllOffCommand); // the failed port is gone for good
    EXPECT_EQ(system.ReceivedBy("COM2"), std::vector<Received>{kQuery});

    handling.SwitchPort(entries[0].port);
    EXPECT_EQ(statuses, (std::vector<BoardStatus>{kWentAway, kFound}));
    handling.Send(board::kAllOffCommand);
    EXPECT_EQ(system.ReceivedBy("COM2"),
              (std::vector<Received>{kQuery, Received::Of(board::kAllOffCommand)}));
}

struct RefusalCase {
    const char* what;
    board::OpenResult refusal;
    StatusReason reason;
};

// Reuses the fixture, so every refusal case runs under Windows naming.
class RefusalTest : public PortHandlingTest, public testing::WithParamInterface<RefusalCase> {};

// Whatever the reason, the panel text and the red colour are the same; only the kept reason and
// system text differ.
TEST_P(RefusalTest, TheStatusKeepsWhyThePortDidNotOpen) {
    const RefusalCase& c = GetParam();
    system.AddDevice("COM1");
    system.SetRefusal("COM1", c.refusal);

    handling.OpenStartupPort();

    EXPECT_EQ(statuses, (std::vector<BoardStatus>{{false, c.reason, c.refusal.systemText}}));
    EXPECT_EQ(handling.status().text(), "USB Relay Board not found");
    EXPECT_EQ(handling.status().rgb(), 0xff0000u);
}

// Unsupported, Io and Unknown all become Other.
INSTANTIATE_TEST_SUITE_P(
    Reasons, RefusalTest,
    testing::Values(
        RefusalCase{"Busy", {board::PortError::Busy, "in use"}, StatusReason::Busy},
        RefusalCase{"NoPermission",
                    {board::PortError::PermissionDenied, "Permission denied"},
                    StatusReason::NoPermission},
        RefusalCase{"NotFound", {board::PortError::NotFound, "gone"}, StatusReason::NotFound},
        RefusalCase{"Unsupported", {board::PortError::Unsupported, "odd"}, StatusReason::Other},
        RefusalCase{"Io", {board::PortError::Io, "I/O error"}, StatusReason::Other},
        RefusalCase{"Unknown", {board::PortError::Unknown, "what"}, StatusReason::Other}),
    [](const auto& info) { return std::string(info.param.what); });

class SystemNamingTest : public PortHandlingTest {
protected:
    // Ports are named as the system lists them and opened by their /dev paths.
    SystemNamingTest() : PortHandlingTest(PortNaming::System) {}
};

// USB ports come before the others and are ordered by name, and startup opens the first of them.
TEST_F(SystemNamingTest, ScanAndStartupUseListedPortsUsbFirst) {
    system.AddDevice("ttyS0");
    system.AddDevice("ttyUSB1");
    system.AddDevice("ttyUSB0");

    const auto entries = handling.ScanPorts();
    handling.OpenStartupPort();

    EXPECT_EQ(entries, (std::vector<SelectorEntry>{
                           {"ttyUSB0->Relay Boad 1", {"ttyUSB0", "/dev/ttyUSB0"}},
                           {"ttyUSB1->Relay Boad 2", {"ttyUSB1", "/dev/ttyUSB1"}},
                           {"ttyS0 ->Relay Boad 3", {"ttyS0", "/dev/ttyS0"}},
                       }));
    EXPECT_TRUE(Logged("open /dev/ttyUSB0"));
    EXPECT_TRUE(system.IsHeld("ttyUSB0"));
    EXPECT_EQ(statuses, std::vector<BoardStatus>{BoardStatus{true}});
}

// With no ports listed, the scan and startup each only list. Startup reports NoPort, and the send
// and close that follow touch nothing.
TEST_F(SystemNamingTest, NoPortsGiveEmptySelectorAndNotFoundWithoutOpening) {
    const auto entries = handling.ScanPorts();
    handling.OpenStartupPort();
    handling.Send(board::kAllOffCommand);
    handling.ClosePort();

    EXPECT_TRUE(entries.empty());
    EXPECT_EQ(statuses, (std::vector<BoardStatus>{{false, StatusReason::NoPort, {}}}));
    EXPECT_EQ(Events(), (std::vector<std::string>{"list", "list"}));
}

// A listed port that cannot be opened is left out of the scan, yet startup still tries the first
// listed port and fails.
TEST_F(SystemNamingTest, ListedPortThatDoesNotOpenIsSkipped) {
    system.SetListed({"ttyUSB0", "ttyUSB7"});
    system.AddDevice("ttyUSB7");
    const auto entries = handling.ScanPorts();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].text, "ttyUSB7->Relay Boad 1");

    handling.OpenStartupPort(); // the first listed one, which is not there
    EXPECT_FALSE(handling.status().found);
}

} // namespace
