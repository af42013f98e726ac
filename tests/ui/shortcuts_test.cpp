// The keyboard table through the real window: each key from wherever the focus is, the menus'
// mnemonics, and Esc going to an open menu or dialog before it stops playback.
#include "window_fixture.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>

#include <functional>

namespace ui::testing {
namespace {

// Keeps the main window active so that the key clicks reach its shortcuts, and can rebuild that
// window between rows of the table.
class ShortcutTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // Runs after the base setup has built and shown the window, so Restart, which calls SetUp,
        // also activates each rebuilt window.
        Activate();
    }
    void Activate() const {
        QApplication::setActiveWindow(form.get());
        // An ASSERT in a void helper only leaves Activate; the test goes on with the failure
        // recorded.
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    // A new window on fresh stand-ins, shown, active and with its start-up traffic taken.
    void Restart() {
        // The old window goes first, so whatever it sends while being destroyed is emptied out on
        // the next two lines and never reaches the next row's checks.
        form.reset();
        system.TakeJournal();
        system.TakeCommands();
        // Gives the next window empty errors, openAsked and saveAsked lists.
        dialogs = RecordingDialogs();
        // SetUp rather than WindowTest::SetUp, so the new window is also activated.
        SetUp();
    }
    // The table reads playback from these timers: START must start both, and STOP and File > New
    // must stop the step timer.
    sequencer::StepClock* StepTimer() const { return Find<sequencer::StepClock>("Timer1"); }
    QTimer* SecondsTimer() const { return Find<QTimer>("Timer2"); }
    QLineEdit* DelayField() const { return Find<QLineEdit>("Edit1"); }
    std::size_t Rows() const { return form->sequencer().rowCount(); }
    // A key pressed wherever the focus is now, as the keyboard would deliver it.
    void Press(QKeySequence key) const {
        // Only the first chord of the sequence is pressed, and every key in the table is a single
        // chord.
        const QKeyCombination combination = key[0];
        // Aiming at the focus widget checks that the widget holding focus, such as the delay
        // field, passes the key on instead of keeping it.
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : form.get();
        QTest::keyClick(target, combination.key(), combination.keyboardModifiers());
    }
    void FocusOn(const char* name) const {
        QWidget* widget = Find<QWidget>(name);
        widget->setFocus(Qt::OtherFocusReason);
        // setFocus can fail quietly, for example on a widget that does not take focus; without
        // this check a row would run from the wrong place.
        ASSERT_TRUE(widget->hasFocus()) << name;
    }

    // One row of the keyboard table: what to set up before the key, and what it must do.
    struct KeyCase {
        // Used only to label the failure trace.
        const char* command;
        QKeySequence key;
        // Runs before the journal and the commands are emptied, so whatever it sends is never seen
        // by check.
        std::function<void()> prepare;
        std::function<void()> check;
    };
    // Built again on each call because the lambdas capture this and act on whichever window form
    // holds at that moment.
    std::vector<KeyCase> Table();
};

std::vector<ShortcutTest::KeyCase> ShortcutTest::Table() {
    const auto nothing = [] {};
    return {
        {"START", Qt::Key_F5, nothing,
         [this] {
             EXPECT_TRUE(StepTimer()->isActive());
             EXPECT_TRUE(SecondsTimer()->isActive());
             // A fresh window has only the default step, so START sends one all-off pattern.
             EXPECT_EQ(system.TakeCommands(),
                       std::vector<std::string>{PatternCommand("0000000000000000")});
         }},
        {"STOP", Qt::Key_Escape,
         [this] {
             // Playback is started with the button, so Esc is tested against a running show.
             form->SpeedButton1Click();
             ASSERT_TRUE(StepTimer()->isActive());
         },
         [this] {
             EXPECT_FALSE(StepTimer()->isActive());
             EXPECT_FALSE(SecondsTimer()->isActive());
             const std::vector<std::string> sent = system.TakeCommands();
             ASSERT_FALSE(sent.empty());
             // Only the last command is pinned; anything sent before it is not checked.
             EXPECT_EQ(sent.back(), "off//");
         }},
        {"ADD", Qt::ALT | Qt::Key_A, nothing, [this] { EXPECT_EQ(Rows(), 2u); }},
        {"REMOVE", Qt::ALT | Qt::Key_R,
         [this] {
             form->SpeedButton3Click();
             form->SpeedButton3Click();
             // Two Adds take the single row to three, so REMOVE is seen going from 3 to 2.
             ASSERT_EQ(Rows(), 3u);
         },
         [this] { EXPECT_EQ(Rows(), 2u); }},
        {"CLEAR", Qt::ALT | Qt::Key_C,
         [this] {
             form->Button4Click();
             form->SpeedButton3Click();
             // Left at exactly two rows, so CLEAR's drop to one row is visible.
             ASSERT_EQ(Rows(), 2u);
         },
         [this] {
             EXPECT_EQ(Rows(), 1u);
             EXPECT_EQ(Row(0), kDefaultStep);
         }},
        {"File > New", Qt::CTRL | Qt::Key_N,
         [this] {
             form->SpeedButton3Click();
             form->SpeedButton1Click();
             // An extra row, running playback and a different title, all of which New must reset.
             form->setWindowTitle("show.txt");
         },
         [this] {
             EXPECT_EQ(Rows(), 1u);
             EXPECT_FALSE(StepTimer()->isActive());
             EXPECT_EQ(form->windowTitle(), "New.txt");
         }},
        {"File > Open", Qt::CTRL | Qt::Key_O, nothing,
         [this] { EXPECT_EQ(dialogs.openAsked, QStringList{""}); }},
        {"File > Save", Qt::CTRL | Qt::Key_S, nothing,
         [this] { EXPECT_EQ(dialogs.saveAsked, QStringList{"New"}); }},
        {"File > Close", Qt::CTRL | Qt::Key_Q, nothing,
         [this] {
             EXPECT_FALSE(form->isVisible());
             const std::vector<std::string> log = system.TakeJournal();
             // Only the first and last entries are pinned; whatever comes between them is not
             // checked.
             ASSERT_GE(log.size(), 2u);
             EXPECT_EQ(log.front(), "send /dev/ttyUSB0 off//");
             EXPECT_EQ(log.back(), "close /dev/ttyUSB0");
         }},
    };
}

// Every row of the table from the delay field, the step list, the port selector and the
// Repeat box. The delay field must not take the keys as typing.
TEST_F(ShortcutTest, EveryKeyWorksWhereverTheFocusIs) {
    // Four focus places times the nine rows, each pair on a freshly built window.
    for (const char* focus : {"Edit1", "StringGrid1", "ComboBox1", "CheckBox1"}) {
        for (const KeyCase& row : Table()) {
            SCOPED_TRACE(std::string(row.command) + " from " + focus);
            // Every row gets a new window, so rows cannot affect each other; Close, for example,
            // hides the window.
            Restart();
            row.prepare();
            system.TakeJournal();
            system.TakeCommands();
            FocusOn(focus);
            Press(row.key);
            row.check();
            // A fresh window shows 1 here, so a key typed into the field would change it.
            EXPECT_EQ(DelayField()->text(), "1");
            EXPECT_EQ(dialogs.errors, QStringList{});
        }
    }
}

TEST_F(ShortcutTest, MenuEntriesShowTheirKeysAndMenusHaveMnemonics) {
    const std::pair<const char*, QKeySequence> entries[] = {
        {"New1", Qt::CTRL | Qt::Key_N},
        {"Open1", Qt::CTRL | Qt::Key_O},
        {"Save1", Qt::CTRL | Qt::Key_S},
        {"Close1", Qt::CTRL | Qt::Key_Q},
    };
    for (const auto& [name, key] : entries) {
        EXPECT_EQ(Find<QAction>(name)->shortcut(), key) << name;
    }
    for (const char* menu : {"File1", "Help1"}) {
        const QString title = Find<QMenu>(menu)->title();
        // A leading & makes the first letter of the title its Alt mnemonic, which the Alt+F and
        // Alt+H presses below rely on.
        EXPECT_TRUE(title.startsWith('&')) << title.toStdString();
    }

    // From the delay field, so the Alt keys must get past it.
    FocusOn("Edit1");
    Press(Qt::ALT | Qt::Key_F);
    EXPECT_EQ(QApplication::activePopupWidget(), Find<QMenu>("File1"));
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);

    Press(Qt::ALT | Qt::Key_H);
    EXPECT_EQ(QApplication::activePopupWidget(), Find<QMenu>("Help1"));
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    // Neither the Alt presses nor the two Escapes reached the field.
    EXPECT_EQ(DelayField()->text(), "1");
}

TEST_F(ShortcutTest, EscClosesAnOpenMenuBeforeItStops) {
    Press(Qt::Key_F5);
    ASSERT_TRUE(StepTimer()->isActive());
    system.TakeCommands();

    Press(Qt::ALT | Qt::Key_F);
    ASSERT_NE(QApplication::activePopupWidget(), nullptr);
    // Pressed at the focus widget like any other key, not sent to the popup, so the menu has to
    // take it first.
    Press(Qt::Key_Escape);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_TRUE(StepTimer()->isActive());
    EXPECT_TRUE(system.TakeCommands().empty());

    Press(Qt::Key_Escape);
    EXPECT_FALSE(StepTimer()->isActive());
    // Exactly one command here, while the table's STOP row pins only the last one.
    EXPECT_EQ(system.TakeCommands(), std::vector<std::string>{"off//"});
}

TEST_F(ShortcutTest, EscClosesAnOpenDialogBeforeItStops) {
    Press(Qt::Key_F5);
    ASSERT_TRUE(StepTimer()->isActive());
    system.TakeCommands();

    QMessageBox box(QMessageBox::Information, "Box", "text", QMessageBox::Ok, form.get());
    // open() shows the box as window-modal and returns at once, so the test keeps running while
    // the box is up.
    box.open();
    QApplication::setActiveWindow(&box);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&box));
    // Makes sure Press, which aims at the focus widget, delivers the Esc into the box.
    ASSERT_EQ(QApplication::focusWidget()->window(), &box);
    Press(Qt::Key_Escape);
    EXPECT_FALSE(box.isVisible());
    EXPECT_TRUE(StepTimer()->isActive());
    EXPECT_TRUE(system.TakeCommands().empty());

    QApplication::setActiveWindow(form.get());
    // Back to the main window, otherwise the second Esc has no window to go to.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    Press(Qt::Key_Escape);
    EXPECT_FALSE(StepTimer()->isActive());
}

TEST_F(ShortcutTest, PictureButtonsStayOutOfTheFocusChain) {
    for (const char* name :
         {"SpeedButton1", "SpeedButton2", "SpeedButton3", "SpeedButton4", "SpeedButton5"}) {
        // With NoFocus the five buttons stay out of the Tab chain, so none of them can become one
        // more place where a key lands.
        EXPECT_EQ(Find<QWidget>(name)->focusPolicy(), Qt::NoFocus) << name;
    }
}

} // namespace
} // namespace ui::testing
