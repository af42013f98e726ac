// The window's side of the port watch: new selector entries and the status of a board that
// comes back. The tests call Timer3Timer for each look.
#include "window_fixture.h"

#include <QComboBox>

namespace ui::testing {
namespace {

// The fixture starts with one port, ttyUSB0, which the window holds open from the start.
class PortWatchWindowTest : public WindowTest {
protected:
    PortWatchWindowTest() : WindowTest({"ttyUSB0"}) {}
    QComboBox* Selector() const { return Find<QComboBox>("ComboBox1"); }
    QLabel* Status() const { return Find<QLabel>("Panel1"); }
    QColor StatusColour() const { return Status()->palette().color(QPalette::Window); }
    // Ticks at most 100 times until the row changes, then asserts that it did, so a step longer
    // than 100 ticks fails the test.
    void TickToNextStep() const {
        const std::size_t row = form->sequencer().currentRow();
        for (int tick = 0; tick < 100 && form->sequencer().currentRow() == row; ++tick) {
            form->Timer1Timer();
        }
        ASSERT_NE(form->sequencer().currentRow(), row);
    }
};

TEST_F(PortWatchWindowTest, TheWatchLooksAboutOnceASecond) {
    auto* timer = form->findChild<QTimer*>(QStringLiteral("Timer3"));
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->interval(), 1000);
}

TEST_F(PortWatchWindowTest, PortThatAppearsIsAppendedAndNothingElseChanges) {
    system.AddDevice("ttyACM0");
    system.SetDetails("ttyACM0", {"Relay board", "Maker", "16c0:05df"});
    // Each Timer3Timer call is one look at the ports.
    form->Timer3Timer();

    ASSERT_EQ(Selector()->count(), 2);
    // The new port is numbered 2 and placed after the existing entry, so entries are appended, not
    // re-sorted.
    EXPECT_EQ(Selector()->itemText(1), "ttyACM0->Relay Boad 2");
    // Its tooltip names the port as the start-up entries' do.
    EXPECT_EQ(Selector()->itemData(1, Qt::ToolTipRole).toString(),
              "ttyACM0\nRelay board\nMaker\nUSB 16c0:05df");
    EXPECT_EQ(form->selectorEntries().back().port.path, "/dev/ttyACM0");
    // The selection stays on entry 0, so the open board is untouched. The journal shows the new
    // port only opened and closed to probe it.
    EXPECT_EQ(Selector()->currentIndex(), 0);
    EXPECT_EQ(Status()->text(), "USB Relay Board found");
    EXPECT_EQ(system.TakeJournal(),
              (std::vector<std::string>{"list", "open /dev/ttyACM0", "close /dev/ttyACM0"}));
    EXPECT_TRUE(system.IsHeld("ttyUSB0"));

    // Picked like any other entry.
    emit Selector()->activated(1);
    // Picking the new entry pauses 250 ms, closes the old port and opens the new one, in that
    // order.
    EXPECT_EQ(system.TakeJournal(),
              (std::vector<std::string>{"pause 250ms", "close /dev/ttyUSB0", "open /dev/ttyACM0"}));
    EXPECT_TRUE(system.IsHeld("ttyACM0"));
}

struct ComeBackCase {
    const char* what;
    // play decides whether Stop is clicked after Start; expectSent is what the reconnection should
    // do for that case.
    bool play;       // Start pressed and left running; otherwise Start then Stop
    bool expectSent; // the pattern shown goes out at once
};

class ComeBackWindowTest : public PortWatchWindowTest,
                           public ::testing::WithParamInterface<ComeBackCase> {};

TEST_P(ComeBackWindowTest, BoardThatComesBackTurnsGreenAndSaysItReconnected) {
    Click(RelayButton(3)); // the one step shows relay 3 on
    StartWithoutClock();
    if (!GetParam().play) {
        Click(Find<QWidget>("SpeedButton2"));
    }
    system.TakeCommands();

    // Unplugging alone turns the status to not found. The look that follows keeps it red and
    // explains why in the tip.
    system.Unplug("ttyUSB0");
    EXPECT_EQ(Status()->text(), "USB Relay Board not found");
    form->Timer3Timer(); // still out
    EXPECT_EQ(StatusColour(), QColor(255, 0, 0));
    EXPECT_EQ(Status()->toolTip(), "The port went away while it was open.");

    system.Plug("ttyUSB0");
    form->Timer3Timer();
    EXPECT_EQ(Status()->text(), "USB Relay Board found");
    EXPECT_EQ(StatusColour(), QColor(0, 255, 0));
    EXPECT_EQ(Status()->toolTip(), "Reconnected: the port came back and is open again.");
    // The returning port reuses its existing entry rather than being appended again.
    EXPECT_EQ(Selector()->count(), 1) << "no second entry for the same port";
    // Only while playing is the shown pattern sent on reconnection. Stopped, nothing goes out.
    EXPECT_EQ(system.TakeCommands(),
              GetParam().expectSent
                  ? std::vector<std::string>{PatternCommand(form->sequencer().relayPattern())}
                  : std::vector<std::string>{});
    if (GetParam().expectSent) {
        // Relay 3, switched at the start, gives 0010000000000000, so the resent pattern is the
        // step's own.
        EXPECT_EQ(form->sequencer().relayPattern(), "0010000000000000");
    }
}

INSTANTIATE_TEST_SUITE_P(Playback, ComeBackWindowTest,
                         ::testing::Values(ComeBackCase{"Playing", true, true},
                                           ComeBackCase{"Stopped", false, false}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(PortWatchWindowTest, PlaybackGoesOnWhileTheBoardIsOutAndTheNextStepReachesItWhenBack) {
    Click(RelayButton(1));
    // ADD copies the first step, and relay 2 is then switched, so the two steps differ. With
    // Repeat on, each step change alters the pattern.
    Click(Find<QWidget>("SpeedButton3")); // a second step, a copy of the first
    Click(RelayButton(2));
    Click(Find<QWidget>("CheckBox1")); // Repeat, so the steps keep changing
    ASSERT_TRUE(form->sequencer().repeat());
    StartWithoutClock();
    system.Unplug("ttyUSB0");
    system.TakeCommands();

    // A step change while unplugged sends nothing and is not queued. Only the pattern shown at
    // reconnection goes out.
    TickToNextStep(); // a step change while out: lost
    EXPECT_TRUE(system.TakeCommands().empty());
    const std::string shown = form->sequencer().relayPattern();

    system.Plug("ttyUSB0");
    form->Timer3Timer();
    EXPECT_EQ(system.TakeCommands(), std::vector<std::string>{PatternCommand(shown)});
    TickToNextStep();
    EXPECT_EQ(system.TakeCommands(),
              std::vector<std::string>{PatternCommand(form->sequencer().relayPattern())})
        << "the next step change reaches the board";
}

class NoPortAtStartTest : public WindowTest {
protected:
    // No ports at all, so the selector starts empty and nothing is held.
    NoPortAtStartTest() : WindowTest({}) {}
};

TEST_F(NoPortAtStartTest, BoardPluggedInLaterIsListedButNotOpenedUntilPicked) {
    auto* selector = Find<QComboBox>("ComboBox1");
    system.AddDevice("ttyUSB0");
    form->Timer3Timer();

    ASSERT_EQ(selector->count(), 1);
    EXPECT_EQ(selector->itemText(0), "ttyUSB0->Relay Boad 1");
    // Index -1 means no entry is chosen. The appended entry does not become current, and its port
    // is neither opened nor written to.
    EXPECT_EQ(selector->currentIndex(), -1) << "the selection stays as it was";
    EXPECT_EQ(Find<QLabel>("Panel1")->text(), "USB Relay Board not found");
    EXPECT_FALSE(system.IsHeld("ttyUSB0"));
    EXPECT_TRUE(system.Written("ttyUSB0").empty());

    // Picking the entry is what opens the port and turns the status to found.
    emit selector->activated(0);
    EXPECT_TRUE(system.IsHeld("ttyUSB0"));
    EXPECT_EQ(Find<QLabel>("Panel1")->text(), "USB Relay Board found");
}

TEST_F(PortWatchWindowTest, ClosingTheWindowStopsTheWatch) {
    // Timer3 is started by hand so the check shows that close stops it, not that it was never
    // running.
    form->findChild<QTimer*>(QStringLiteral("Timer3"))->start();
    form->close();
    EXPECT_FALSE(form->findChild<QTimer*>(QStringLiteral("Timer3"))->isActive());
}

} // namespace
} // namespace ui::testing
