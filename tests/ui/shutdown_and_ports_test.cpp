// Closing the window, the port selector and a machine without ports.
#include "window_fixture.h"

#include <QComboBox>
#include <QTimer>

namespace ui::testing {
namespace {

using ShutdownTest = WindowTest;

TEST_F(ShutdownTest, StartUpScansOpensTheFirstPortAndSendsOnlyTheQuery) {
    // The first port is probed with one query and a timed read, closed, listed again and opened
    // again to be kept; no pattern and no off command goes out before the user acts.
    EXPECT_EQ(startupLog,
              (std::vector<std::string>{"list", "open /dev/ttyUSB0", "send /dev/ttyUSB0 ask//",
                                        "read /dev/ttyUSB0 50 20ms", "close /dev/ttyUSB0", "list",
                                        "open /dev/ttyUSB0"}));
}

TEST_F(ShutdownTest, FileCloseSendsAllOffThenPausesAndReleasesThePort) {
    // The action is triggered directly, without the menu or a key; the journal must hold exactly
    // these three entries in this order.
    form->findChild<QAction*>("Close1")->trigger();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(
        system.TakeJournal(),
        (std::vector<std::string>{"send /dev/ttyUSB0 off//", "pause 250ms", "close /dev/ttyUSB0"}));
}

TEST_F(ShutdownTest, ClosingDuringPlaybackDoesTheSame) {
    Click(Find<QWidget>("SpeedButton1"));
    // Waits up to 2000 ms for the countdown to reach 0, so the close happens with playback under
    // way.
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->sequencer().stepCountdown() == 0; }, 2000));
    // Start-up and playback traffic is dropped, so only the closing traffic is compared.
    system.TakeJournal();
    // A plain close() must give the same three entries as File > Close.
    form->close();
    EXPECT_EQ(
        system.TakeJournal(),
        (std::vector<std::string>{"send /dev/ttyUSB0 off//", "pause 250ms", "close /dev/ttyUSB0"}));
}

class PortSelectorTest : public WindowTest {
protected:
    // Two listed ports, so the selector has two entries.
    PortSelectorTest() : WindowTest({"ttyUSB0", "ttyUSB1"}) {}
    QComboBox* Selector() const { return Find<QComboBox>("ComboBox1"); }
    QLabel* Status() const { return Find<QLabel>("Panel1"); }
    // The panel's colour is read from the Window role of its palette.
    QColor StatusColour() const { return Status()->palette().color(QPalette::Window); }
};

TEST_F(PortSelectorTest, PickingAnEntryClosesTheOldPortAndOpensTheNewOne) {
    ASSERT_EQ(Selector()->count(), 2);
    EXPECT_EQ(Selector()->itemText(1), "ttyUSB1->Relay Boad 2");
    EXPECT_EQ(Selector()->currentIndex(), 0);

    Selector()->setFocus();
    // Switching pauses, closes the old port and opens the new one, with no query sent as there is
    // at start-up.
    QTest::keyClick(Selector(), Qt::Key_Down); // the user picks the second entry
    EXPECT_EQ(system.TakeJournal(),
              (std::vector<std::string>{"pause 250ms", "close /dev/ttyUSB0", "open /dev/ttyUSB1"}));
    EXPECT_EQ(Status()->text(), "USB Relay Board found");

    // After the switch, a row click sends its pattern to the new port.
    ClickRow(0);
    EXPECT_EQ(system.TakeJournal(),
              std::vector<std::string>{"send /dev/ttyUSB1 " + PatternCommand("0000000000000000")});
}

TEST_F(PortSelectorTest, StatusPanelFollowsAFailedOpenAndPickingAgainReopens) {
    // Opening ttyUSB1 now fails as Busy; the tooltip gives the user's reason, not this detail
    // text.
    system.SetRefusal("ttyUSB1", {board::PortError::Busy, "Permission error while locking"});
    emit Selector()->activated(1);
    EXPECT_EQ(Status()->text(), "USB Relay Board not found");
    EXPECT_EQ(StatusColour(), QColor(255, 0, 0));
    EXPECT_EQ(Status()->toolTip(), "The port is used by another program.");

    // An empty refusal lets the next open succeed.
    system.SetRefusal("ttyUSB1", {});
    system.TakeJournal();
    emit Selector()->activated(1); // the same entry again
    // No close appears, because no port was left open after the failed attempt.
    EXPECT_EQ(system.TakeJournal(), (std::vector<std::string>{"pause 250ms", "open /dev/ttyUSB1"}));
    EXPECT_EQ(Status()->text(), "USB Relay Board found");
    EXPECT_EQ(StatusColour(), QColor(0, 255, 0));
    EXPECT_EQ(Status()->toolTip(), "The port is open.");
}

TEST_F(PortSelectorTest, ABoardPulledOutTurnsNotFoundAndSaysSo) {
    system.Unplug("ttyUSB0");
    EXPECT_EQ(Status()->text(), "USB Relay Board not found");
    EXPECT_EQ(StatusColour(), QColor(255, 0, 0));
    EXPECT_EQ(Status()->toolTip(), "The port went away while it was open.");
    // Losing the port shows only in the panel, never in an error box.
    EXPECT_TRUE(dialogs.errors.isEmpty());
}

class NoPortsTest : public WindowTest {
protected:
    NoPortsTest() : WindowTest({}) {}
};

TEST_F(NoPortsTest, EmptySelectorRedStatusAndTheWindowWorks) {
    EXPECT_EQ(Find<QComboBox>("ComboBox1")->count(), 0);
    EXPECT_EQ(Find<QLabel>("Panel1")->text(), "USB Relay Board not found");
    EXPECT_EQ(Find<QLabel>("Panel1")->palette().color(QPalette::Window), QColor(255, 0, 0));
    EXPECT_EQ(Find<QLabel>("Panel1")->toolTip(), "This computer lists no serial port.");

    Click(RelayButton(1));
    EXPECT_EQ(Row(0), "1000000000000000 -    1    ");
    Click(Find<QWidget>("SpeedButton3"));
    // Playback runs without its clock, so the single Timer1Timer call below is one tick by hand.
    StartWithoutClock();
    form->Timer1Timer();
    EXPECT_EQ(form->sequencer().currentRow(), 1u);
    Click(Find<QWidget>("SpeedButton2"));
    form->close();
    EXPECT_TRUE(dialogs.errors.isEmpty());
    // With no port open, nothing is ever sent, and the whole round of work raises no error box.
    EXPECT_TRUE(system.TakeCommands().empty());
}

} // namespace
} // namespace ui::testing
