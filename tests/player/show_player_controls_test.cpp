// relay-play's --from and its keys on the show, without a clock.
#include "player/show_player.h"

#include "board/board_command.h"
#include "sequence/step_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using player::PlayedCommand;
using player::ShowPlayer;
using player::ShowState;

// Pattern with only relayOn set; relays count from 1.
std::string Pattern(int relayOn) {
    std::string p(sequence::kAllOffPattern);
    p[static_cast<std::size_t>(relayOn - 1)] = '1';
    return p;
}

std::string Step(int relayOn, long delay) {
    return *sequence::BuildStepText(Pattern(relayOn), std::to_string(delay));
}

board::BoardCommand Set(int relayOn) {
    return board::SetRelaysCommand(Pattern(relayOn));
}

// Records every command the player sends, so a test can compare what reached the port with what
// was reported as played.
class Port : public board::CommandSink {
public:
    void Send(const board::BoardCommand& command) override { sent.push_back(command); }
    std::vector<board::BoardCommand> sent;
};

// Delays 3, 1, 2; relay k+1 on in step k.
const std::vector<std::string> kShow{Step(1, 3), Step(2, 1), Step(3, 2)};

// port and played are declared before show, so both exist when show is built around them; errors
// go to a callback that drops them.
struct ShowRun {
    explicit ShowRun(player::PassPlan plan)
        : show(
              port, plan, [this](const PlayedCommand& c) { played.push_back(c); },
              [](const std::string&) {}) {
        show.Load(kShow);
    }
    // Stops when the show leaves Playing, or at tick 1000 if it never does.
    void TickToTheEnd() {
        while (show.state() == ShowState::Playing && show.tick() < 1000) {
            show.Tick();
        }
    }
    Port port;
    std::vector<PlayedCommand> played;
    ShowPlayer show;
};

TEST(ShowPlayerFrom, TheFirstPassStartsAtTheStepAndTheNextOnesAtTheFirst) {
    ShowRun run({2, false});
    // Begin(1) starts at the second step: step 2 at 0 (delay 1) and step 3 at 1 (delay 2), then
    // pass 2 from step 1 at 3, 6 and 7, and off at 9.
    run.show.Begin(1);
    run.TickToTheEnd();
    const std::vector<PlayedCommand> expected{
        {1, 2, Set(2), 0}, {1, 3, Set(3), 1}, {2, 1, Set(1), 3},
        {2, 2, Set(2), 6}, {2, 3, Set(3), 7}, {2, std::nullopt, board::kAllOffCommand, 9},
    };
    EXPECT_EQ(run.played, expected);
    EXPECT_EQ(run.port.sent.size(), expected.size()) << "selecting the step sent nothing";
}

TEST(ShowPlayerFrom, TheLastStepAloneIsAWholePass) {
    ShowRun run({1, false});
    // Starting at the last step, whose delay is 2, gives a one-step pass with off at tick 2.
    run.show.Begin(2);
    run.TickToTheEnd();
    const std::vector<PlayedCommand> expected{
        {1, 3, Set(3), 0},
        {1, std::nullopt, board::kAllOffCommand, 2},
    };
    EXPECT_EQ(run.played, expected);
}

TEST(ShowPlayerKeys, APauseKeepsTheCountAndANextStepGoesOutOffTheGrid) {
    ShowRun run({2, false});
    run.show.Begin();
    run.show.Tick();
    run.show.Pause();
    EXPECT_TRUE(run.show.paused());
    run.show.Tick(); // one that was already on its way
    EXPECT_EQ(run.show.tick(), 1) << "time stands still";
    EXPECT_EQ(run.played.size(), 1u);
    // While paused, each NextStep sends its step at once and with no tick.
    run.show.NextStep();
    run.show.NextStep();
    run.show.NextStep(); // past the last step: the second pass begins
    const std::vector<PlayedCommand> stepped{
        {1, 1, Set(1), 0},
        {1, 2, Set(2), std::nullopt},
        {1, 3, Set(3), std::nullopt},
        {2, 1, Set(1), std::nullopt},
    };
    EXPECT_EQ(run.played, stepped);
    EXPECT_EQ(run.show.pass(), 2);
    run.show.Resume();
    EXPECT_FALSE(run.show.paused());
    // The first step again, with its whole delay, then the rest of the last pass.
    run.TickToTheEnd();
    ASSERT_EQ(run.played.size(), 7u);
    // Resuming at tick 1 with step 1's full delay of 3 puts step 2 at 4, step 3 at 5 and off at 7.
    EXPECT_EQ(run.played[4], (PlayedCommand{2, 2, Set(2), 4}));
    EXPECT_EQ(run.played[6], (PlayedCommand{2, std::nullopt, board::kAllOffCommand, 7}));
}

TEST(ShowPlayerKeys, NextStepOnlyWhilePausedAndNotPastTheLastPass) {
    ShowRun run({1, false});
    run.show.Begin();
    run.show.NextStep();
    EXPECT_EQ(run.played.size(), 1u) << "not while time runs";
    run.show.Pause();
    run.show.NextStep();
    run.show.NextStep();
    run.show.NextStep(); // the last step of the last pass: nothing follows
    // Step 1 from Begin plus two forward steps; the third NextStep sent nothing.
    EXPECT_EQ(run.played.size(), 3u);
    EXPECT_EQ(run.show.step(), 3u);
    EXPECT_EQ(run.show.pass(), 1);
}

} // namespace
