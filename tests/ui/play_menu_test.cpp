// The Play menu through the real window on the stand-in port: its place, keys and entries,
// and what pausing does to the timers and the status panel.
#include "window_fixture.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>

namespace ui::testing {
namespace {

// Every test starts with the window active, three steps loaded, row 0 selected, and the command
// record emptied of the pattern that click sent.
class PlayMenuTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // Window-context shortcuts fire only in the active window, so the keys pressed in these
        // tests need it active.
        QApplication::setActiveWindow(form.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        // Relay 1 for 3 ticks, relay 2 for 1, relay 3 for 2; the first step selected.
        SetRows({"1000000000000000 -    3    ", "0100000000000000 -    1    ",
                 "0010000000000000 -    2    "});
        ClickRow(0);
        system.TakeCommands();
    }
    QAction* Action(const char* name) const { return Find<QAction>(name); }
    sequencer::StepClock* StepTimer() const { return Find<sequencer::StepClock>("Timer1"); }
    QTimer* SecondsTimer() const { return Find<QTimer>("Timer2"); }
    // Only the first combination of the sequence is sent. It goes to the focused widget, or to the
    // window when nothing has focus, as a real keystroke would.
    void Press(QKeySequence key) const {
        const QKeyCombination combination = key[0];
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : form.get();
        QTest::keyClick(target, combination.key(), combination.keyboardModifiers());
    }
    // Which of Pause, Next step and Previous step can be chosen now, and what Pause says.
    std::string Entries() const {
        // For example "&Pause off on on": Pause's current text, then enabled or not for Pause,
        // Next step and Previous step, in that order.
        std::string out = Action("Pause1")->text().toStdString();
        for (const char* name : {"Pause1", "NextStep1", "PreviousStep1"}) {
            out += Action(name)->isEnabled() ? " on" : " off";
        }
        return out;
    }
};

TEST_F(PlayMenuTest, StandsBeforeHelpWithTheKeysShown) {
    QStringList titles;
    for (QAction* menu : form->menuBar()->actions()) {
        titles << menu->text();
    }
    // indexOf gives -1 for a missing title, so a missing menu makes these index comparisons fail.
    // Edit, View and Play must be adjacent, and Play must come before Help.
    ASSERT_GE(titles.size(), 3);
    // After Edit and View, before Help (and the menus other features put before Help).
    EXPECT_EQ(titles.indexOf("&Edit") + 1, titles.indexOf("&View"));
    EXPECT_EQ(titles.indexOf("&View") + 1, titles.indexOf("&Play"));
    EXPECT_LT(titles.indexOf("&Play"), titles.indexOf("&Help"));
    // Each action must have its key and sit in the Play1 menu itself.
    const std::pair<const char*, QKeySequence> entries[] = {
        {"Pause1", Qt::Key_F6},
        {"NextStep1", Qt::Key_F8},
        {"PreviousStep1", Qt::Key_F7},
        {"StartFromCurrent1", Qt::SHIFT | Qt::Key_F5},
    };
    for (const auto& [name, key] : entries) {
        EXPECT_EQ(Action(name)->shortcut(), key) << name;
        EXPECT_TRUE(Find<QMenu>("Play1")->actions().contains(Action(name))) << name;
    }
}

TEST_F(PlayMenuTest, EntriesFollowWhatPlaybackDoes) {
    // Stopped, Pause is off and stepping is on. Playing, the reverse. Paused, the text becomes
    // &Resume and all three are on. Escape from paused gives the stopped state again.
    EXPECT_EQ(Entries(), "&Pause off on on");
    Press(Qt::Key_F5);
    EXPECT_EQ(Entries(), "&Pause on off off");
    Press(Qt::Key_F6);
    EXPECT_EQ(Entries(), "&Resume on on on");
    Press(Qt::Key_F6);
    EXPECT_EQ(Entries(), "&Pause on off off");
    Press(Qt::Key_F6);
    Press(Qt::Key_Escape);
    EXPECT_EQ(Entries(), "&Pause off on on");
    EXPECT_TRUE(dialogs.errors.isEmpty());
}

TEST_F(PlayMenuTest, PauseHoldsBothTimersAndTheStatusSaysSo) {
    // The port tip is kept from before Start, so the tests below can check that the status tip
    // returns to it after Resume and after Stop.
    const QString portTip = Find<QLabel>("Panel1")->toolTip();
    Press(Qt::Key_F5);
    ASSERT_TRUE(StepTimer()->isActive());
    system.TakeCommands();

    Press(Qt::Key_F6);
    EXPECT_FALSE(StepTimer()->isActive());
    // Pausing leaves the step clock inactive but marked paused, unlike Stop, after which both are
    // false.
    EXPECT_TRUE(StepTimer()->isPaused());
    EXPECT_FALSE(SecondsTimer()->isActive());
    EXPECT_EQ(Find<QLabel>("Panel1")->toolTip(), "Paused");
    // The first step runs for 3 ticks and none has passed yet, so Label4 still shows 3.
    EXPECT_EQ(Find<QLabel>("Label4")->text(), "3") << "the ticks left of the first step";
    EXPECT_TRUE(system.TakeCommands().empty());

    Press(Qt::Key_F6);
    EXPECT_TRUE(StepTimer()->isActive());
    EXPECT_TRUE(SecondsTimer()->isActive());
    EXPECT_EQ(Find<QLabel>("Panel1")->toolTip(), portTip);

    // Stop while paused is the ordinary Stop, and the timers are off afterwards.
    Press(Qt::Key_F6);
    Press(Qt::Key_Escape);
    EXPECT_FALSE(StepTimer()->isActive());
    EXPECT_FALSE(StepTimer()->isPaused());
    EXPECT_FALSE(SecondsTimer()->isActive());
    // Stop sends a single off// whether or not playback was paused, and the tick count drops to 0.
    EXPECT_EQ(system.TakeCommands(), std::vector<std::string>{"off//"});
    EXPECT_EQ(Find<QLabel>("Panel1")->toolTip(), portTip);
    EXPECT_EQ(Find<QLabel>("Label4")->text(), "0");
}

TEST_F(PlayMenuTest, StartWhilePausedStartsOverAndRunsTheTimers) {
    Press(Qt::Key_F5);
    Press(Qt::Key_F6);
    // F8 while paused moves to row 1 and sends its pattern. TakeCommands drops it, so only what
    // Start sends is compared.
    Press(Qt::Key_F8);
    system.TakeCommands();
    Press(Qt::Key_F5);
    EXPECT_FALSE(form->sequencer().paused());
    EXPECT_TRUE(StepTimer()->isActive());
    EXPECT_TRUE(SecondsTimer()->isActive());
    // The expected list is exact: Start sends 1000000000000000 twice, and a missing or extra
    // command fails.
    EXPECT_EQ(system.TakeCommands(), (std::vector<std::string>{PatternCommand("1000000000000000"),
                                                               PatternCommand("1000000000000000")}))
        << "START from the second row, as ever";
}

// Each key from the delay field, the list, the port selector and the Repeat box; the delay
// field must not take them as typing.
TEST_F(PlayMenuTest, KeysWorkWhereverTheFocusIs) {
    // Escape ends whatever the previous focus left running, and row 0 is selected again before
    // focus moves.
    for (const char* focus : {"Edit1", "StringGrid1", "ComboBox1", "CheckBox1"}) {
        SCOPED_TRACE(focus);
        Press(Qt::Key_Escape);
        ClickRow(0);
        system.TakeCommands();
        Find<QWidget>(focus)->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(Find<QWidget>(focus)->hasFocus());

        // F8 to row 1 and F7 back to row 0 each send the newly selected row's pattern, in that
        // order.
        Press(Qt::Key_F8);
        EXPECT_EQ(form->sequencer().currentRow(), 1u);
        Press(Qt::Key_F7);
        EXPECT_EQ(form->sequencer().currentRow(), 0u);
        EXPECT_EQ(system.TakeCommands(),
                  (std::vector<std::string>{PatternCommand("0100000000000000"),
                                            PatternCommand("1000000000000000")}));
        // Two F8s reach row 2. Shift+F5 then starts from there, so row 2's pattern is the one
        // sent.
        Press(Qt::Key_F8);
        Press(Qt::Key_F8);
        system.TakeCommands();
        Press(Qt::SHIFT | Qt::Key_F5);
        EXPECT_TRUE(StepTimer()->isActive());
        EXPECT_EQ(system.TakeCommands(),
                  std::vector<std::string>{PatternCommand("0010000000000000")});
        Press(Qt::Key_F6);
        EXPECT_TRUE(form->sequencer().paused());
        // Edit1 showing "2", row 2's tick count, shows that none of the function keys pressed in
        // it were taken as typing.
        EXPECT_EQ(Find<QLineEdit>("Edit1")->text(), "2");
    }
    EXPECT_TRUE(dialogs.errors.isEmpty());
}

} // namespace
} // namespace ui::testing
