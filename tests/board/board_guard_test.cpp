/*
 * Tests BoardGuard, which sits in front of the relay board. It refuses patterns that turn on two
 * relays of one group, sends a change within a group as an off and then a make after the group's
 * break time, reports each step as a GuardEvent, and counts off-to-on changes per relay in the
 * profile. GuardRig wires a guard to a clock moved by hand and to a send function that records
 * what reached the board, so tests advance time and then inspect sent and events. A seeded random
 * test replays the board's history against the rules, a table test checks wear counts, and one
 * test goes through PortHandling on a fake serial system.
 */
#include "board/board_guard.h"
#include "board/port_handling.h"

#include "support/fake_serial_system.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

using board::BoardCommand;
using board::BoardGuard;
using board::BoardProfile;
using board::GuardEvent;
using board::RelayBit;
using board::RelayBits;
using std::chrono::milliseconds;

// Short patterns such as "11" give the same bits as the full 16-character pattern, which the first
// test relies on.
RelayBits Bits(std::string_view pattern) {
    return board::BitsOfPattern(pattern);
}

// One command as the board received it, with the clock's reading at that moment.
struct Sent {
    milliseconds at;
    BoardCommand command;
};

// A guard in front of a recording board, on a clock moved by hand.
struct GuardRig {
    // PortOpened comes last, after the profile and the event handler are set, so the guard starts
    // as if on a freshly opened port and its first events are captured.
    explicit GuardRig(BoardProfile* profile = nullptr) {
        guard.SetProfile(profile);
        guard.SetEventHandler([this](const GuardEvent& e) { events.push_back(e); });
        guard.PortOpened();
    }
    void Send(std::string_view pattern) { guard.Send(board::CommandOfBits(Bits(pattern))); }

    // clock and sent are declared before guard, so they are built before the guard that is handed
    // references to them.
    board::SteppedBreakTimer clock;
    // Setting this false makes the send function record nothing and report failure, which imitates
    // a port that is away.
    bool portOpen = true;
    std::vector<Sent> sent;
    std::vector<GuardEvent> events;
    // The guard's send callback: it appends to sent only while the port is open and returns
    // whether it did.
    BoardGuard guard{[this](const BoardCommand& c) {
                         if (portOpen) {
                             sent.push_back({clock.Now(), c});
                         }
                         return portOpen;
                     },
                     clock};
};

// Without a profile there are no groups, so nothing is split or refused.
TEST(BoardGuardTest, PatternsWithoutAProfileGoOutAsTheyCome) {
    GuardRig rig;
    rig.Send("1100000000000000");
    rig.guard.Send(board::kAllOffCommand);
    ASSERT_EQ(rig.sent.size(), 2u);
    EXPECT_EQ(rig.sent[0].command, board::CommandOfBits(Bits("11")));
    EXPECT_EQ(rig.sent[1].command, board::kAllOffCommand);
}

// Random groups, break times and patterns, sent at random moments: no pattern that reaches
// the board has two relays of one group on; a relay of a group goes on only when every other
// relay of the group has been off for the group's break time (before the first command after
// an open any relay may have been on); and a pattern left alone long enough ends on the board.
TEST(BoardGuardTest, PropertyNoTwoRelaysOfAGroupEverOnAndBreaksAreKept) {
    // A fixed seed keeps the 400 trials repeatable, so a failure reported by trial and step can be
    // run again.
    std::mt19937 random(20261212);
    for (int trial = 0; trial < 400; ++trial) {
        BoardProfile profile;
        // Each trial has 1 to 4 groups. About two relays in three join a group, and the rest stay
        // ungrouped.
        const int groups = 1 + static_cast<int>(random() % 4);
        for (int k = 1; k <= 16; ++k) {
            if (random() % 3 != 0) {
                profile.relay(k).group = static_cast<int>(random() % static_cast<unsigned>(groups));
            }
        }
        // A break of 0 is among the choices; the replay below skips the wait check for it.
        constexpr std::array<int, 5> kBreaks{0, 50, 100, 200, 1000};
        for (int& ms : profile.breakMs) {
            ms = kBreaks[random() % kBreaks.size()];
        }
        GuardRig rig(&profile);
        // The last pattern handed over; after a refusal the board holds what it has.
        std::optional<RelayBits> wanted;
        for (int step = 0; step < 60; ++step) {
            // One step in ten sends all off, which no profile refuses.
            const unsigned what = random() % 10;
            if (what == 0) {
                rig.guard.Send(board::kAllOffCommand);
                wanted = 0;
            } else {
                // Few relays on, so that many patterns pass.
                RelayBits bits = 0;
                for (int n = static_cast<int>(random() % 4); n > 0; --n) {
                    bits |= RelayBit(1 + static_cast<int>(random() % 16));
                }
                const std::size_t eventsBefore = rig.events.size();
                rig.guard.Send(board::CommandOfBits(bits));
                // The first event after a Send tells whether the pattern was refused, and this
                // must agree with the profile's own interlock check.
                const bool refused = rig.events.at(eventsBefore).kind == GuardEvent::Kind::Refused;
                EXPECT_EQ(refused, profile.FindInterlock(bits).has_value());
                // After a refusal nothing new is expected, because the board keeps whatever it
                // had.
                wanted = refused ? std::nullopt : std::optional<RelayBits>(bits);
            }
            // About one wait in six is 5000 ms, longer than the largest break of 1000 ms, so the
            // last accepted pattern must be on the board by then.
            const bool longWait = random() % 6 == 0;
            rig.clock.Advance(milliseconds(longWait ? 5000 : random() % 300));
            if (longWait && wanted) {
                ASSERT_FALSE(rig.sent.empty());
                EXPECT_EQ(board::BitsOfCommand(rig.sent.back().command).value_or(0), *wanted)
                    << "trial " << trial << " step " << step;
            }
        }

        // Replays what the board got: every relay counts as on until the first command.
        std::array<std::optional<milliseconds>, 16> offSince{};
        // All ones: until the first command every relay counts as on with no off time, so no make
        // is checked against the history before it.
        RelayBits board = 0xffff;
        for (const Sent& s : rig.sent) {
            const RelayBits bits = board::BitsOfCommand(s.command).value_or(0);
            // Every pattern that reached the board is checked, the off parts and makes the guard
            // produced included.
            ASSERT_FALSE(profile.FindInterlock(bits)) << "trial " << trial;
            for (int k = 1; k <= 16; ++k) {
                const RelayBits bit = RelayBit(k);
                // Only an off-to-on change of a grouped relay is checked. Every other relay of its
                // group must have gone off at least the group's break time earlier.
                if ((bits & bit) && !(board & bit) && profile.relay(k).group) {
                    const int group = *profile.relay(k).group;
                    const milliseconds breakTime(profile.breakMs[static_cast<std::size_t>(group)]);
                    for (int other = 1; other <= 16; ++other) {
                        if (other == k || profile.relay(other).group != group ||
                            breakTime.count() == 0) {
                            continue;
                        }
                        const auto& off = offSince[static_cast<std::size_t>(other - 1)];
                        ASSERT_TRUE(off.has_value()) << "trial " << trial << " relay " << k;
                        EXPECT_GE(s.at - *off, breakTime) << "trial " << trial << " relay " << k;
                    }
                }
            }
            // Off times are updated after the checks, so each command is judged against the offs
            // of earlier commands.
            for (int k = 1; k <= 16; ++k) {
                const RelayBits bit = RelayBit(k);
                if (!(bits & bit) && (board & bit)) {
                    offSince[static_cast<std::size_t>(k - 1)] = s.at;
                }
            }
            board = bits;
        }
    }
}

// Relays 1 and 2 share group A with a 200 ms break. Going from relay 1 to relay 2 first sends a
// pattern with both off and the ungrouped relays of the new pattern already on, then sends the new
// pattern exactly 200 ms later. That second command is reported as a Make with that delay.
TEST(BoardGuardTest, ChangeWithinAGroupSendsBothOffThenTheNewPatternAfterTheBreak) {
    BoardProfile profile;
    profile.relay(1).group = 0;
    profile.relay(2).group = 0;
    profile.breakMs[0] = 200;
    GuardRig rig(&profile);
    rig.Send("1000000000000001");
    rig.clock.Advance(milliseconds(1000));
    rig.Send("0100000000000011");
    rig.clock.Advance(milliseconds(199));
    ASSERT_EQ(rig.sent.size(), 3u); // the first pattern went out in two parts after the open
    EXPECT_EQ(rig.sent[2].command, board::CommandOfBits(Bits("0000000000000011")));
    rig.clock.Advance(milliseconds(1));
    ASSERT_EQ(rig.sent.size(), 4u);
    EXPECT_EQ(rig.sent[3].command, board::CommandOfBits(Bits("0100000000000011")));
    EXPECT_EQ(rig.sent[3].at - rig.sent[2].at, milliseconds(200));
    EXPECT_EQ(rig.events.back().kind, GuardEvent::Kind::Make);
    EXPECT_EQ(rig.events.back().delay, milliseconds(200));
    EXPECT_EQ(rig.events.back().note, "make after 200 ms break in group A");
}

// Group 0 shows as A in the note, and relays are named by their profile names. A refused pattern
// reaches no board.
TEST(BoardGuardTest, APatternWithTwoRelaysOfAGroupIsRefusedAndNamesThem) {
    BoardProfile profile;
    profile.relay(1) = {"Motor forward", 0, 0};
    profile.relay(2) = {"Motor reverse", 0, 0};
    GuardRig rig(&profile);
    rig.Send("1100000000000000");
    EXPECT_TRUE(rig.sent.empty());
    ASSERT_EQ(rig.events.size(), 1u);
    EXPECT_EQ(rig.events[0].kind, GuardEvent::Kind::Refused);
    EXPECT_EQ(rig.events[0].note, "refused: Relay 2 (Motor reverse) is interlocked with relay 1 "
                                  "(Motor forward) in group A.");
}

// Each case: the patterns sent ("off" for "off//", "open" for a port opened anew, "closed"
// and "opened" for the port being away and back) and the counts of relays 1 to 4 after.
struct WearCase {
    const char* name;
    std::vector<std::string> sends;
    std::array<long long, 4> counts;
    int breakMs = 0; // relays 1 and 2 share group A when not negative
};

// Makes gtest print a case by its name instead of its bytes.
void PrintTo(const WearCase& c, std::ostream* out) {
    *out << c.name;
}

class WearCountTest : public testing::TestWithParam<WearCase> {};

// Every step is followed by 5000 ms, so any break has passed before the next step. The counts are
// read from the profile, where the guard keeps them.
TEST_P(WearCountTest, CountsOffToOnChangesThatWentOut) {
    const WearCase& c = GetParam();
    BoardProfile profile;
    if (c.breakMs >= 0) {
        profile.relay(1).group = 0;
        profile.relay(2).group = 0;
        profile.breakMs[0] = c.breakMs;
    }
    GuardRig rig(&profile);
    for (const std::string& send : c.sends) {
        if (send == "off") {
            rig.guard.Send(board::kAllOffCommand);
        } else if (send == "open") {
            rig.guard.PortOpened();
        } else if (send == "closed") {
            rig.portOpen = false;
        } else if (send == "opened") {
            rig.portOpen = true;
            rig.guard.PortOpened();
        } else {
            rig.Send(send);
        }
        rig.clock.Advance(milliseconds(5000));
    }
    for (int k = 1; k <= 4; ++k) {
        EXPECT_EQ(profile.relay(k).operations, c.counts[static_cast<std::size_t>(k - 1)])
            << "relay " << k;
    }
}

// Cases with breakMs -1 have no groups. In ABreakCountsTheMakeOnce, 1000 then 0100 within group A
// goes out as an off and a make, which counts relay 2 once; the final 1000 does the same for relay
// 1, which ends at 2. In NothingCountsWhileThePortIsAway, the sends made while closed count
// nothing, and the first pattern after the reopen counts again.
INSTANTIATE_TEST_SUITE_P(
    Table, WearCountTest,
    testing::Values(
        WearCase{"FirstPatternCountsWhatItSwitchesOn", {"1010"}, {1, 0, 1, 0}, -1},
        WearCase{"APatternRepeatedCountsOnce", {"1000", "1000", "1000"}, {1, 0, 0, 0}, -1},
        WearCase{"OffAndOnAgainCountsTwice", {"1000", "0000", "1000"}, {2, 0, 0, 0}, -1},
        WearCase{"AllOffCommandCountsAsOff", {"1100", "off", "1100"}, {2, 2, 0, 0}, -1},
        WearCase{"OnlyOffToOnCounts", {"1111", "0111", "0011", "0001"}, {1, 1, 1, 1}, -1},
        WearCase{"APortOpenedAnewCountsTheFirstPatternAgain",
                 {"1000", "open", "1000"},
                 {2, 0, 0, 0},
                 -1},
        WearCase{"NothingCountsWhileThePortIsAway",
                 {"1000", "closed", "0000", "1000", "opened", "1000"},
                 {2, 0, 0, 0},
                 -1},
        WearCase{"ARefusedPatternCountsNothing", {"1100", "0010"}, {0, 0, 1, 0}, 0},
        WearCase{"ABreakCountsTheMakeOnce", {"1000", "0100", "1000"}, {2, 1, 0, 0}, 200}),
    [](const testing::TestParamInfo<WearCase>& info) { return std::string(info.param.name); });

// Through PortHandling, a pattern sent while the device is unplugged reaches nothing and counts
// nothing. After ReopenLostPort the first pattern counts as new, so relay 1 reaches 2 and relay 2
// stays at 0.
TEST(BoardGuardPortTest, CountsAfterTheLostPortComesBack) {
    testsupport::FakeSerialSystem system(board::PortNaming::System);
    system.AddDevice("ttyUSB0");
    board::PortHandling handling(system);
    BoardProfile profile;
    handling.guard().SetProfile(&profile);
    handling.OpenPort(board::PortChoiceFor(board::PortNaming::System, "ttyUSB0"));
    handling.Send(board::SetRelaysCommand("1000000000000000"));
    system.Unplug("ttyUSB0");
    handling.Send(board::SetRelaysCommand("0100000000000000")); // nowhere: not counted
    system.Plug("ttyUSB0");
    ASSERT_TRUE(handling.ReopenLostPort());
    handling.Send(board::SetRelaysCommand("1000000000000000"));
    EXPECT_EQ(profile.relay(1).operations, 2);
    EXPECT_EQ(profile.relay(2).operations, 0);
}

} // namespace
