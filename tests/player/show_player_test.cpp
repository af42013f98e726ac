/*
 * Checks that ShowPlayer sends the same commands at the same ticks as sequencer::Sequencer driven
 * the way the window drives it, plus a closing all-off command where a bounded run ends. A
 * Recorder sink stamps each command with the tick its driver sets before every call, so both sides
 * compare as TickedCommand lists. The PlayedCommand reports from ShowPlayer's callback must match
 * what reached the port. Parameterised shows cover zero and unreadable delays and repeated
 * patterns; the other tests cover the tick grid over two passes, holding, stopping and steps that
 * fail to read.
 */
#include "player/show_player.h"

#include "board/board_command.h"
#include "sequence/step_text.h"
#include "sequencer/sequencer.h"
#include "sequencer/view.h"

#include <gtest/gtest.h>

#include <limits>

#include <exception>
#include <optional>
#include <string>
#include <vector>

namespace {

using board::BoardCommand;
using player::PlayedCommand;
using player::ShowPlayer;
using player::ShowState;

std::string Pattern(int relayOn) {
    std::string p(sequence::kAllOffPattern);
    p[static_cast<std::size_t>(relayOn - 1)] = '1';
    return p;
}

// The delay is taken as text so that shows can hold a 0 or a delay that is no number.
std::string Step(int relayOn, const std::string& delay) {
    return *sequence::BuildStepText(Pattern(relayOn), delay);
}

BoardCommand Set(int relayOn) {
    return board::SetRelaysCommand(Pattern(relayOn));
}

// A command with the tick it went out in.
struct TickedCommand {
    long tick;
    BoardCommand command;
    bool operator==(const TickedCommand&) const = default;
};

// Lets gtest print a mismatched command as its bytes in hex.
std::ostream& operator<<(std::ostream& out, const TickedCommand& c) {
    out << "tick " << c.tick << ":";
    for (const auto byte : c.command) {
        out << ' ' << std::hex << static_cast<int>(byte) << std::dec;
    }
    return out;
}

// The driver sets tick before each call, so each recorded command carries the tick it went out in.
class Recorder : public board::CommandSink {
public:
    void Send(const BoardCommand& command) override { sent.push_back({tick, command}); }
    long tick = 0;
    std::vector<TickedCommand> sent;
};

// Used as repeatThrough, keeps Repeat ticked for every tick of a run.
constexpr long kAlways = std::numeric_limits<long>::max();

// The window's way: File > Open, START, then the step timer, with Repeat ticked up to and
// including tick repeatThrough and unticked after it. A failing handler is reported by the
// window and skipped.
std::vector<TickedCommand> WindowCommands(const std::vector<std::string>& steps, long repeatThrough,
                                          long ticks) {
    Recorder port;
    sequencer::View view;
    sequencer::Sequencer engine(port, view);
    try {
        engine.ReplaceSteps(steps);
    } catch (const std::exception&) {
    }
    port.sent.clear(); // what Open sent went out before START
    // Start sees the Repeat state of the run's beginning; whatever it sends carries tick 0, since
    // port.tick changes only in the loop.
    engine.SetRepeat(repeatThrough > 0);
    engine.Start();
    for (port.tick = 1; port.tick <= ticks; ++port.tick) {
        // Repeat is set again before every StepTick, so a repeatThrough of 12 keeps it ticked
        // through tick 12 and unticked from tick 13.
        engine.SetRepeat(port.tick <= repeatThrough);
        try {
            engine.StepTick();
        } catch (const std::exception&) {
        }
    }
    return port.sent;
}

struct Played {
    std::vector<PlayedCommand> commands;
    std::vector<TickedCommand> onPort;
    ShowState state = ShowState::Playing;
};

// Stamps commands with show.tick() + 1 before each Tick, so the first Tick's commands carry tick 1
// as the window's first StepTick does, while Begin's carry 0.
Played RelayPlayCommands(const std::vector<std::string>& steps, player::PassPlan plan,
                         long maxTicks) {
    Played result;
    Recorder port;
    ShowPlayer show(
        port, plan, [&](const PlayedCommand& c) { result.commands.push_back(c); },
        [](const std::string&) {});
    show.Load(steps);
    show.Begin();
    while (show.state() == ShowState::Playing && show.tick() < maxTicks) {
        port.tick = show.tick() + 1;
        show.Tick();
    }
    result.onPort = port.sent;
    result.state = show.state();
    return result;
}

// A command sent off the grid has no tick and becomes -1, which no window tick equals.
std::vector<TickedCommand> Ticked(const std::vector<PlayedCommand>& played) {
    std::vector<TickedCommand> out;
    for (const PlayedCommand& c : played) {
        out.push_back({c.tick.value_or(-1), c.command});
    }
    return out;
}

struct ShowCase {
    const char* name;
    std::vector<std::string> steps;
    long endTick; // where the last step of one pass runs out
};

// Delays as the engine reads them: a 0 or a text that is no number lasts one tick, except a
// last step's, which ends the pass in the tick that enters it.
const std::vector<ShowCase> kShows = {
    {"three_one_two", {Step(1, "3"), Step(2, "1"), Step(3, "2")}, 6},
    {"one_step", {Step(5, "4")}, 4},
    {"zero_in_the_middle", {Step(1, "2"), Step(2, "0"), Step(3, "1")}, 4},
    {"zero_at_the_end", {Step(1, "2"), Step(2, "1"), Step(3, "0")}, 3},
    {"two_steps_zero_last", {Step(1, "1"), Step(2, "0")}, 1},
    {"same_pattern_twice", {Step(4, "1"), Step(4, "1"), Step(9, "2")}, 4},
};

class SameAsWindow : public testing::TestWithParam<ShowCase> {};

// The window runs with Repeat never ticked and for five ticks past the end, to show it sends
// nothing more; relay-play adds only off at endTick. For three_one_two, 3 + 1 + 2 puts off at 6.
TEST_P(SameAsWindow, OnePassSendsWhatStartSendsThenOffWhereTheLastStepRunsOut) {
    const ShowCase& show = GetParam();
    const Played played = RelayPlayCommands(show.steps, {1, false}, 1000);
    std::vector<TickedCommand> expected = WindowCommands(show.steps, 0, show.endTick + 5);
    expected.push_back({show.endTick, board::kAllOffCommand});
    EXPECT_EQ(played.state, ShowState::Finished);
    EXPECT_EQ(Ticked(played.commands), expected);
    EXPECT_EQ(played.onPort, expected);
}

TEST_P(SameAsWindow, RepeatSendsWhatTheWindowSendsWithRepeatTicked) {
    const ShowCase& show = GetParam();
    // Four passes and three ticks into the fifth, enough to cross several wraps.
    const long ticks = show.endTick * 4 + 3;
    // A PassPlan with no pass count repeats until stopped, so the show is still Playing.
    const Played played = RelayPlayCommands(show.steps, {std::nullopt, false}, ticks);
    EXPECT_EQ(played.state, ShowState::Playing);
    EXPECT_EQ(Ticked(played.commands), WindowCommands(show.steps, kAlways, ticks));
}

TEST_P(SameAsWindow, ThreePassesAreTheWindowWithRepeatUntickedDuringTheThird) {
    // Every pass lasts as long as the first: a wrap loads the first step's delay plus one and
    // counts it down in the same tick, as Start loads it without the one.
    const ShowCase& show = GetParam();
    const Played played = RelayPlayCommands(show.steps, {3, false}, 1000);
    std::vector<TickedCommand> expected =
        WindowCommands(show.steps, 2 * show.endTick, 3 * show.endTick + 5);
    expected.push_back({3 * show.endTick, board::kAllOffCommand});
    EXPECT_EQ(Ticked(played.commands), expected);
}

INSTANTIATE_TEST_SUITE_P(Shows, SameAsWindow, testing::ValuesIn(kShows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ShowPlayer, TwoPassesOfThreeOneTwoArePlannedOnTheGrid) {
    const std::vector<std::string> steps{Step(1, "3"), Step(2, "1"), Step(3, "2")};
    // Each pass lasts 3 + 1 + 2 = 6 ticks, so pass 2 repeats the first pass's ticks shifted by 6,
    // and off lands at 12.
    const Played played = RelayPlayCommands(steps, {2, false}, 1000);
    const std::vector<PlayedCommand> expected{
        {1, 1, Set(1), 0},
        {1, 2, Set(2), 3},
        {1, 3, Set(3), 4},
        {2, 1, Set(1), 6},
        {2, 2, Set(2), 9},
        {2, 3, Set(3), 10},
        {2, std::nullopt, board::kAllOffCommand, 12},
    };
    EXPECT_EQ(played.commands, expected);
}

TEST(ShowPlayer, NothingGoesOutBeforeTheStart) {
    Recorder port;
    int played = 0;
    ShowPlayer show(
        port, {1, false}, [&](const PlayedCommand&) { ++played; }, [](const std::string&) {});
    show.Load({Step(1, "3"), Step(2, "1")});
    EXPECT_TRUE(port.sent.empty());
    EXPECT_EQ(played, 0);
}

TEST(ShowPlayer, HoldKeepsTheLastPatternAndAStopSendsOffOffTheGrid) {
    Recorder port;
    std::vector<PlayedCommand> played;
    ShowPlayer show(
        port, {2, true}, [&](const PlayedCommand& c) { played.push_back(c); },
        [](const std::string&) {});
    show.Load({Step(1, "1"), Step(2, "2")});
    // With hold set, two passes of 1 + 2 ticks end at tick 6 still holding step 2's pattern, which
    // was sent at 4, instead of sending off.
    show.Begin();
    while (show.state() == ShowState::Playing) {
        show.Tick();
    }
    EXPECT_EQ(show.state(), ShowState::Holding);
    EXPECT_EQ(show.pass(), 2) << "the progress line says pass 2/2 holding, never 3/2";
    EXPECT_EQ(show.tick(), 6);
    ASSERT_FALSE(played.empty());
    EXPECT_EQ(played.back(), (PlayedCommand{2, 2, Set(2), 4}));
    // Stop then sends off with no tick, and a further Stop sends nothing.
    show.Stop();
    EXPECT_EQ(played.back(), (PlayedCommand{2, std::nullopt, board::kAllOffCommand, std::nullopt}));
    EXPECT_EQ(show.state(), ShowState::Finished);
    const std::size_t count = played.size();
    show.Stop();
    EXPECT_EQ(played.size(), count) << "a second stop sends nothing";
}

TEST(ShowPlayer, AStopMidShowSendsOffInTheRunningPass) {
    Recorder port;
    std::vector<PlayedCommand> played;
    ShowPlayer show(
        port, {std::nullopt, false}, [&](const PlayedCommand& c) { played.push_back(c); },
        [](const std::string&) {});
    show.Load({Step(1, "1"), Step(2, "1")});
    show.Begin();
    // Each pass lasts 2 ticks, so five ticks put the show in pass 3, and Stop's off is reported
    // there.
    for (int i = 0; i < 5; ++i) {
        show.Tick();
    }
    show.Stop();
    EXPECT_EQ(played.back(), (PlayedCommand{3, std::nullopt, board::kAllOffCommand, std::nullopt}));
    EXPECT_EQ(port.sent.back().command, board::kAllOffCommand);
}

TEST(ShowPlayer, AnUnreadableStepIsReportedAndThePlayGoesOnAsInTheWindow) {
    // "short" cannot be read as a step; it is reported once and lasts one tick, so off lands at 1
    // + 1 + 1 = 3.
    const std::vector<std::string> steps{Step(1, "1"), "short", Step(3, "1")};
    std::vector<std::string> errors;
    Recorder port;
    std::vector<PlayedCommand> played;
    ShowPlayer show(
        port, {1, false}, [&](const PlayedCommand& c) { played.push_back(c); },
        [&](const std::string& what) { errors.push_back(what); });
    show.Load(steps);
    show.Begin();
    while (show.state() == ShowState::Playing && show.tick() < 100) {
        show.Tick();
    }
    EXPECT_EQ(errors.size(), 1u);
    std::vector<TickedCommand> expected = WindowCommands(steps, 0, 10);
    expected.push_back({3, board::kAllOffCommand});
    EXPECT_EQ(Ticked(played), expected);
}

TEST(ShowPlayer, AFirstStepTooShortToStartThrowsAtBegin) {
    Recorder port;
    std::vector<std::string> errors;
    ShowPlayer show(
        port, {1, false}, [](const PlayedCommand&) {},
        [&](const std::string& what) { errors.push_back(what); });
    // Load reports the too-short step; Begin then throws and leaves the show Finished, after which
    // Stop sends nothing.
    show.Load({"0101"});
    EXPECT_EQ(errors.size(), 1u) << "File > Open's selection reports it";
    port.sent.clear(); // what Open sent, before any show
    EXPECT_ANY_THROW(show.Begin());
    EXPECT_EQ(show.state(), ShowState::Finished);
    show.Stop();
    EXPECT_TRUE(port.sent.empty()) << "a show that never started sends nothing, not even off//";
}

} // namespace
