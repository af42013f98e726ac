// Watching the port list and bringing back a board that went away, one look at a time.
#include "board/port_watch.h"

#include "support/fake_serial_system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace {

using board::BoardStatus;
using board::PortHandling;
using board::PortNaming;
using board::PortWatch;
using board::SelectorEntry;
using board::StatusReason;
using testsupport::FakeSerialSystem;
using testsupport::PatternCommand;

// The expected statuses carry their reason and an empty third field; they are compared by equality
// with what the status handler recorded.
const BoardStatus kReconnected{true, StatusReason::Reconnected, {}};
const BoardStatus kWentAway{false, StatusReason::WentAway, {}};
// The relay pattern that the come-back callback returns while `playing` is set; ComeBackTest
// expects it to be sent again after a reopen.
const std::string kPlayingPattern = "1010000000000001";

// A machine that started with ttyUSB0 (open) and ttyUSB1 in the selector.
class PortWatchTest : public testing::Test {
protected:
    // System naming is the default; WindowsPortWatchTest passes Windows instead.
    explicit PortWatchTest(PortNaming naming = PortNaming::System) : system(naming) {}

    // Both devices exist before Start so that the scan sees them; ttyUSB0 sorts first and is the
    // port opened at start-up.
    void SetUp() override {
        for (const char* name : {"ttyUSB0", "ttyUSB1"}) {
            system.AddDevice(name);
        }
        Start();
    }
    // The order matters. The scan gives the entries, the start-up port is opened, and the watch
    // takes the scanned entries as its baseline so they never count as new. The status handler is
    // installed only after the open, so statuses starts empty. The journal and commands are then
    // drained, so each test sees only its own activity.
    void Start() {
        entries = handling.ScanPorts();
        handling.OpenStartupPort();
        watch.Begin(entries);
        handling.SetStatusHandler([this](const BoardStatus& s) { statuses.push_back(s); });
        // Returns nothing while stopped, so a reopened port is sent no pattern; while playing it
        // returns the set-relays command for kPlayingPattern.
        watch.SetComeBackCommand([this]() -> std::optional<board::BoardCommand> {
            if (!playing) {
                return std::nullopt;
            }
            return board::SetRelaysCommand(kPlayingPattern);
        });
        system.TakeJournal();
        system.TakeCommands();
    }
    // One look; what it appended is added to `entries`.
    std::vector<SelectorEntry> Look() {
        // The watch returns only what this look appended; mirroring it into `entries` keeps later
        // indexes and ordinals in step with the selector.
        std::vector<SelectorEntry> added = watch.Look();
        entries.insert(entries.end(), added.begin(), added.end());
        return added;
    }

    // Members are built in declaration order, so the fake system must come first: handling and
    // watch both take it by reference, and watch also takes handling.
    FakeSerialSystem system;
    PortHandling handling{system};
    PortWatch watch{system, handling};
    std::vector<SelectorEntry> entries;
    std::vector<BoardStatus> statuses;
    bool playing = false;
};

// The new port is opened and closed once to prove it usable, and is written nothing. Its ordinal
// is 3, after the two start-up entries. A second look only lists the ports.
TEST_F(PortWatchTest, PortThatAppearsIsEnteredWithTheNextOrdinalAndGetsNoBytes) {
    system.AddDevice("ttyACM0");

    EXPECT_EQ(Look(),
              (std::vector<SelectorEntry>{{"ttyACM0->Relay Boad 3", {"ttyACM0", "/dev/ttyACM0"}}}));
    EXPECT_EQ(system.TakeJournal(),
              (std::vector<std::string>{"list", "open /dev/ttyACM0", "close /dev/ttyACM0"}));
    EXPECT_TRUE(system.Written("ttyACM0").empty());
    EXPECT_FALSE(system.IsHeld("ttyACM0"));
    EXPECT_TRUE(system.IsHeld("ttyUSB0")) << "the open port stays";
    EXPECT_TRUE(statuses.empty());

    EXPECT_TRUE(Look().empty()) << "entered once";
    EXPECT_EQ(system.TakeJournal(), std::vector<std::string>{"list"});
}

// ttyUSB2 sorts before ttyUSB10 by value, and both come before ttyS4, which gets ordinals 3, 4 and
// 5 in that order. ttyS4 is five characters long, so it is padded with one space.
TEST_F(PortWatchTest, SeveralAtOnceAreEnteredInScanOrder) {
    system.AddDevice("ttyS4");
    system.AddDevice("ttyUSB10");
    system.AddDevice("ttyUSB2");

    const auto added = Look();
    ASSERT_EQ(added.size(), 3u);
    EXPECT_EQ(added[0].text, "ttyUSB2->Relay Boad 3");
    EXPECT_EQ(added[1].text, "ttyUSB10->Relay Boad 4");
    EXPECT_EQ(added[2].text, "ttyS4 ->Relay Boad 5");
}

// Leaving the list and coming back each cost only a "list" call, and the entry count stays at 3.
TEST_F(PortWatchTest, PortThatLeavesKeepsItsEntryAndComingBackIsNoNews) {
    system.AddDevice("ttyACM0");
    ASSERT_EQ(Look().size(), 1u);
    system.TakeJournal();

    system.SetListed({"ttyUSB0", "ttyUSB1"});
    EXPECT_TRUE(Look().empty());
    system.SetListed({"ttyUSB0", "ttyUSB1", "ttyACM0"});
    EXPECT_TRUE(Look().empty());
    EXPECT_EQ(system.TakeJournal(), (std::vector<std::string>{"list", "list"}));
    EXPECT_EQ(entries.size(), 3u);
}

// ttyUSB1 was listed at start-up but held by another program then, so it got no entry.
class HeldAtScanTest : public PortWatchTest {
protected:
    void SetUp() override {
        system.AddDevice("ttyUSB0");
        system.AddDevice("ttyUSB1");
        // Refused as Busy during Start, so the scan gives ttyUSB1 no entry.
        system.SetRefusal("ttyUSB1", {board::PortError::Busy, "busy"});
        Start();
    }
};

// Clearing the refusal is not enough: ttyUSB1 was in the baseline list, so the look does not even
// try to open it.
TEST_F(HeldAtScanTest, PortsListedAtTheScanAreNoNewsEvenWhenTheyOpenLater) {
    ASSERT_EQ(entries.size(), 1u);
    system.SetRefusal("ttyUSB1", {});

    EXPECT_TRUE(Look().empty());
    EXPECT_EQ(system.TakeJournal(), std::vector<std::string>{"list"});
}

// Each of the kTriesForNewPort looks logs one failed open. After that the port is not tried even
// once it would open. Leaving the list and coming back starts it afresh, and it then gets ordinal
// 3.
TEST_F(PortWatchTest, NewPortHeldForAMomentGetsAFewLooksThenIsLeftUntilItAppearsAgain) {
    system.AddDevice("ttyACM0");
    system.SetRefusal("ttyACM0", {board::PortError::Busy, "held by a prober"});
    for (unsigned look = 0; look < PortWatch::kTriesForNewPort; ++look) {
        EXPECT_TRUE(Look().empty());
    }
    const auto tries = system.TakeJournal();
    EXPECT_EQ(std::count(tries.begin(), tries.end(), "open failed /dev/ttyACM0"),
              static_cast<long>(PortWatch::kTriesForNewPort));
    system.SetRefusal("ttyACM0", {});
    EXPECT_TRUE(Look().empty()) << "given up";
    EXPECT_EQ(system.TakeJournal(), std::vector<std::string>{"list"});

    system.SetListed({"ttyUSB0", "ttyUSB1"});
    Look();
    system.SetListed({"ttyUSB0", "ttyUSB1", "ttyACM0"});
    EXPECT_EQ(Look(),
              (std::vector<SelectorEntry>{{"ttyACM0->Relay Boad 3", {"ttyACM0", "/dev/ttyACM0"}}}));
}

// One refused look is followed by a successful one, which enters the port without writing to it.
TEST_F(PortWatchTest, HeldPortThatOpensOnALaterLookIsEntered) {
    system.AddDevice("ttyACM0");
    system.SetRefusal("ttyACM0", {board::PortError::Busy, "held by a prober"});
    EXPECT_TRUE(Look().empty());
    system.SetRefusal("ttyACM0", {});
    EXPECT_EQ(Look().size(), 1u);
    EXPECT_TRUE(system.Written("ttyACM0").empty());
}

// After the port leaves the list, the next look neither opens it nor enters it; only the listing
// is logged.
TEST_F(PortWatchTest, PortThatLeavesBeforeItOpensIsForgotten) {
    system.AddDevice("ttyACM0");
    system.SetRefusal("ttyACM0", {board::PortError::Busy, "held"});
    Look();
    system.SetListed({"ttyUSB0", "ttyUSB1"});
    system.TakeJournal();
    Look();
    EXPECT_EQ(system.TakeJournal(), std::vector<std::string>{"list"});
}

// The suite name, whether the pattern is playing, and the commands expected right after the
// reopen.
struct ComeBackCase {
    const char* what;
    bool playing;
    std::vector<std::string> sentOnReturn;
};

class ComeBackTest : public PortWatchTest, public testing::WithParamInterface<ComeBackCase> {};

// The fake keeps an unplugged device listed: the name never leaves the list, as in a quick
// replug, and the port comes back all the same.
TEST_P(ComeBackTest, LostPortIsTriedEveryLookAndReopenedWhenItOpens) {
    playing = GetParam().playing;
    // The second round checks that a port already brought back once can be lost and recovered
    // again; statuses is cleared at the end of each round.
    for (int round = 0; round < 2; ++round) {
        system.Unplug("ttyUSB0");
        // Unplugging reports WentAway at once, through handling's status handler and without any
        // look.
        ASSERT_EQ(statuses, std::vector<BoardStatus>{kWentAway});
        system.TakeJournal();

        Look();
        Look();
        // On each look the lost port is tried before the ports are listed.
        EXPECT_EQ(system.TakeJournal(),
                  (std::vector<std::string>{"open failed /dev/ttyUSB0", "list",
                                            "open failed /dev/ttyUSB0", "list"}));
        EXPECT_EQ(statuses, std::vector<BoardStatus>{kWentAway}) << "a failed try tells nothing";

        // The first look after the replug reopens the port, reports Reconnected, holds the device,
        // and resends the pattern only when playing.
        system.Plug("ttyUSB0");
        EXPECT_TRUE(Look().empty()) << "the lost port is no new entry";
        EXPECT_EQ(statuses, (std::vector<BoardStatus>{kWentAway, kReconnected}));
        EXPECT_EQ(handling.status(), kReconnected);
        EXPECT_TRUE(system.IsHeld("ttyUSB0"));
        EXPECT_EQ(system.TakeCommands(), GetParam().sentOnReturn);

        // It stays open: later looks leave it alone, and sends reach it.
        Look();
        // Once reopened, sends go to the port; the fake records the all-off command as "off//".
        handling.Send(board::kAllOffCommand);
        EXPECT_EQ(system.TakeCommands(), std::vector<std::string>{"off//"});
        statuses.clear();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Playback, ComeBackTest,
    testing::Values(ComeBackCase{"Playing", true, {PatternCommand(kPlayingPattern)}},
                    ComeBackCase{"Stopped", false, {}}),
    [](const auto& info) { return std::string(info.param.what); });

// After ClosePort, the replugged port is only listed and never reopened.
TEST_F(PortWatchTest, NothingIsReopenedOnceThePortWasClosed) {
    system.Unplug("ttyUSB0");
    handling.ClosePort(); // the window closing
    system.Plug("ttyUSB0");
    system.TakeJournal();
    Look();
    EXPECT_EQ(system.TakeJournal(), std::vector<std::string>{"list"});
    EXPECT_FALSE(system.IsHeld("ttyUSB0"));
}

// Switching to entries[1] (ttyUSB1) ends the wait. Even with `playing` set, the replugged ttyUSB0
// is neither opened nor sent anything.
TEST_F(PortWatchTest, PickingAnotherEntryEndsTheWaitForTheLostPort) {
    system.Unplug("ttyUSB0");
    handling.SwitchPort(entries[1].port);
    system.Plug("ttyUSB0");
    playing = true;
    system.TakeJournal();
    Look();
    EXPECT_EQ(system.TakeJournal(), std::vector<std::string>{"list"});
    EXPECT_TRUE(system.IsHeld("ttyUSB1"));
    EXPECT_TRUE(system.TakeCommands().empty());
}

// A SwitchPort that was refused is not retried by the watch once the refusal clears.
TEST_F(PortWatchTest, AFailedPickIsNotRetried) {
    system.SetRefusal("ttyUSB1", {board::PortError::Busy, "busy"});
    handling.SwitchPort(entries[1].port);
    system.SetRefusal("ttyUSB1", {});
    system.TakeJournal();
    Look();
    EXPECT_EQ(system.TakeJournal(), std::vector<std::string>{"list"});
}

class WindowsPortWatchTest : public PortWatchTest {
protected:
    WindowsPortWatchTest() : PortWatchTest(PortNaming::Windows) {}
    // Only COM1 exists, and start-up opens it under the plain name "COM1".
    void SetUp() override {
        system.AddDevice("COM1");
        Start();
    }
};

TEST_F(WindowsPortWatchTest, ComPortThatAppearsIsEnteredUnderItsDevicePath) {
    system.AddDevice("COM12");
    system.AddDevice("COM3");
    EXPECT_EQ(Look(), (std::vector<SelectorEntry>{
                          {"COM3  ->Relay Boad 2", {"COM3", "\\\\.\\COM3"}},
                          {"COM12 ->Relay Boad 3", {"COM12", "\\\\.\\COM12"}},
                      }));
    EXPECT_TRUE(system.Written("COM3").empty());
    EXPECT_TRUE(system.Written("COM12").empty());
}

// The reopen uses the plain "COM1" it was first opened by, and the journal shows that open before
// the listing.
TEST_F(WindowsPortWatchTest, LostComPortComesBackUnderTheNameItWasOpenedBy) {
    system.Unplug("COM1"); // opened at start-up as plain "COM1"
    system.Plug("COM1");
    system.TakeJournal();
    Look();
    EXPECT_EQ(system.TakeJournal(), (std::vector<std::string>{"open COM1", "list"}));
    EXPECT_EQ(handling.status(), kReconnected);
}

} // namespace
