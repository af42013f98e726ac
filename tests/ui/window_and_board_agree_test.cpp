// The board holds what the window shows, and no relay is switched unasked: STOP, undo during
// playback, Open, Esc over an open drop-down or menu, a lost board picked again, the list's
// context menu, the history of whole-list changes and the greyed Edit commands, each through
// the controls a user touches.
#include "window_fixture.h"

#include "support/file_bytes.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>

#include <functional>

namespace ui::testing {
namespace {

// Relay k on in step k, with the delay given.
std::string StepWithRelay(int relay, int delay) {
    // Relays are numbered from 1, so relay k is pattern index k − 1; a relay outside
    // 1..kRelayCount would index past the pattern.
    std::string pattern(sequence::kRelayCount, '0');
    pattern[static_cast<std::size_t>(relay - 1)] = '1';
    return *sequence::BuildStepText(pattern, std::to_string(delay));
}

// A row's first kRelayCount characters are its relay pattern, the part PatternCommand turns into
// the expected command.
std::string PatternOf(const std::string& row) {
    return row.substr(0, sequence::kRelayCount);
}

class WindowAndBoardTest : public WindowTest {
protected:
    // The form is made the active window and waited for, so keys sent to the focus widget reach
    // the form's shortcuts.
    void SetUp() override {
        WindowTest::SetUp();
        QApplication::setActiveWindow(form.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    QAction* Action(const char* name) const { return Find<QAction>(name); }
    QLineEdit* DelayField() const { return Find<QLineEdit>("Edit1"); }
    QComboBox* Selector() const { return Find<QComboBox>("ComboBox1"); }
    std::size_t Current() const { return form->sequencer().currentRow(); }
    // Ticks the step timer by hand until another step is current.
    void TickToNextStep() const {
        // The step timer is ticked directly, up to 1000 ticks, enough for the 100-tick steps used
        // here; the ASSERT catches a step that never ends.
        const std::size_t row = Current();
        for (int tick = 0; tick < 1000 && Current() == row; ++tick) {
            form->Timer1Timer();
        }
        ASSERT_NE(Current(), row);
    }
    void Press(QKeyCombination key) const {
        // Keys go to whichever widget has focus, so shortcuts are routed as if a user typed them.
        QTest::keyClick(QApplication::focusWidget(), key.key(), key.keyboardModifiers());
    }
    // The shown relay panel is that of `row`: exactly its relays green.
    void ExpectPanelShows(const std::string& row) const {
        // Relay k's lamp is green exactly when character k − 1 of the row is '1'.
        for (int k = 1; k <= kRelays; ++k) {
            EXPECT_EQ(LampIsGreen(k), row[static_cast<std::size_t>(k - 1)] == '1') << "relay " << k;
        }
    }

    // Files written in a test live in this dir, which lasts as long as the fixture.
    QTemporaryDir dir;
};

// --- STOP ---

TEST_F(WindowAndBoardTest, StopSendsOnlyAllOffAndShowsTheFirstStep) {
    // All sixteen relays on with a delay of 2, so a stop that first sent the shown step would
    // switch relays on.
    const std::string allOn = "1111111111111111 -    2    ";
    const std::string second = StepWithRelay(5, 2);
    SetRows({allOn, second});
    ClickRow(0);
    // The test drives the ticks itself, so no wall-clock timer advances the steps.
    StartWithoutClock();
    TickToNextStep();
    ASSERT_EQ(Current(), 1u);
    // Commands sent by the setup are discarded so that only the stop's traffic is checked.
    system.TakeCommands();

    // Both ways to stop run in one loop, the button first, then Esc, each starting from the second
    // step.
    for (const auto& stop :
         {std::function<void()>([this] { Click(Find<QWidget>("SpeedButton2")); }),
          std::function<void()>([this] { Press(Qt::Key_Escape); })}) {
        stop();
        EXPECT_EQ(system.TakeCommands(), std::vector<std::string>{"off//"})
            << "never x FF FF // on the way to all off";
        // After stopping, the first step is current in both the sequencer and the view, with its
        // panel and its delay of 2 shown.
        EXPECT_EQ(Current(), 0u);
        EXPECT_EQ(ViewCurrentRow(), 0);
        ExpectPanelShows(allOn);
        EXPECT_EQ(DelayField()->text(), "2");
        EXPECT_FALSE(form->sequencer().playing());
        // Once more from the second step, by the key.
        ClickRow(1);
        StartWithoutClock();
        TickToNextStep();
        system.TakeCommands();
    }
}

// --- undo and redo during playback ---

// Four steps of 100 ticks; relay 9 switched during step 2, undone during step 3.
TEST_F(WindowAndBoardTest, UndoAndRedoDuringPlaybackNeverMoveThePlayingStep) {
    // Repeat is on, so after the fourth step the show wraps to the first.
    const std::vector<std::string> steps{StepWithRelay(1, 100), StepWithRelay(2, 100),
                                         StepWithRelay(3, 100), StepWithRelay(4, 100)};
    SetRows(steps);
    ClickRow(0);
    Click(Find<QWidget>("CheckBox1")); // Repeat
    StartWithoutClock();
    TickToNextStep();
    // Relay 9 is switched on in the playing second step, which changes row 1.
    Click(RelayButton(9));
    ASSERT_NE(Row(1), steps[1]);
    TickToNextStep();
    ASSERT_EQ(Current(), 2u);
    system.TakeCommands();

    // The undo restores the rows without moving the playing step or sending a command.
    Press(Qt::CTRL | Qt::Key_Z);
    EXPECT_EQ(Rows(), steps) << "the rows come back";
    EXPECT_EQ(Current(), 2u) << "the playing step stays current";
    EXPECT_EQ(ViewCurrentRow(), 2);
    ExpectPanelShows(steps[2]);
    EXPECT_TRUE(system.TakeCommands().empty()) << "undo sends nothing";

    Press(Qt::CTRL | Qt::SHIFT | Qt::Key_Z);
    // The redo brings back relay 9: pattern index 8 set to '1'.
    EXPECT_EQ(Row(1), StepWithRelay(2, 100).replace(8, 1, "1"));
    EXPECT_EQ(Current(), 2u);
    EXPECT_TRUE(system.TakeCommands().empty()) << "redo sends nothing";

    // The show goes on from the playing step: the fourth, then the wrap to the first.
    TickToNextStep();
    EXPECT_EQ(Current(), 3u);
    // Playback goes on from step 3 to step 4 and sends only step 4's pattern.
    EXPECT_EQ(system.TakeCommands(), std::vector<std::string>{PatternCommand(PatternOf(steps[3]))});
    TickToNextStep();
    EXPECT_EQ(Current(), 0u);
    EXPECT_EQ(system.TakeCommands(), std::vector<std::string>{PatternCommand(PatternOf(steps[0]))});
}

// The inserted row sits above the playing step, so undoing it moves the playing step up from row 2
// to row 1.
TEST_F(WindowAndBoardTest, UndoingAnInsertBeforeThePlayingStepKeepsItsPlace) {
    const std::vector<std::string> steps{StepWithRelay(1, 100), StepWithRelay(2, 100),
                                         StepWithRelay(3, 100)};
    SetRows(steps);
    ClickRow(0);
    StartWithoutClock();
    // The insertion happens during playback.
    Action("InsertStep1")->trigger(); // an empty step after the first, selected and sent
    ClickRow(2);                      // the second step plays
    system.TakeCommands();

    Action("Undo1")->trigger();
    EXPECT_EQ(Rows(), steps);
    // After the undo, the sequencer and the view both point at the second step in its old place.
    EXPECT_EQ(Current(), 1u) << "the second step, one row up now";
    EXPECT_EQ(ViewCurrentRow(), 1);
    EXPECT_TRUE(system.TakeCommands().empty());
    TickToNextStep();
    EXPECT_EQ(Current(), 2u);
    // The next step after it is the third, and only its pattern is sent.
    EXPECT_EQ(system.TakeCommands(), std::vector<std::string>{PatternCommand(PatternOf(steps[2]))});
}

// --- Open ---

TEST_F(WindowAndBoardTest, OpenWhileIdleSendsNothingYetEditsTheLoadedStep) {
    const std::string first = StepWithRelay(3, 7);
    const std::string second = StepWithRelay(4, 9);
    const QString path = dir.filePath("show.txt");
    // The show file is written with "\r\r\n" line ends, which Open reads back as two rows.
    testsupport::WriteAll(path, QByteArray::fromStdString(first + "\r\r\n" + second + "\r\r\n"));
    // Relay 16 is switched on the default step before the file is opened.
    Click(RelayButton(16)); // a stale editing state
    system.TakeCommands();

    dialogs.openAnswer = path;
    Press(Qt::CTRL | Qt::Key_O);
    EXPECT_EQ(Rows(), (std::vector<std::string>{first, second}));
    EXPECT_TRUE(system.TakeCommands().empty()) << "opening a show switches no relay";
    ExpectPanelShows(first);
    EXPECT_EQ(DelayField()->text(), "7");
    Click(RelayButton(1));
    // Relay 1 is added to the loaded first step (relay 3, delay 7).
    EXPECT_EQ(Row(0), "1010000000000000 -    7    ") << "the loaded step, not the stale one";

    // The first undo takes back the relay click, the second the Open.
    Press(Qt::CTRL | Qt::Key_Z);
    Press(Qt::CTRL | Qt::Key_Z);
    // What is left is the list before Open: the default step with the stale relay 16.
    EXPECT_EQ(Rows(), std::vector<std::string>{"0000000000000001 -    1    "});
    EXPECT_TRUE(system.TakeCommands().empty()) << "undo of Open sends nothing";
}

TEST_F(WindowAndBoardTest, OpenWhilePlayingSendsTheFirstLoadedStep) {
    const std::string first = StepWithRelay(3, 7);
    const QString path = dir.filePath("show.txt");
    testsupport::WriteAll(path, QByteArray::fromStdString(first + "\r\r\n"));
    StartWithoutClock();
    system.TakeCommands();

    dialogs.openAnswer = path;
    Action("Open1")->trigger();
    // During playback, Open sends the first loaded step and the show keeps playing.
    EXPECT_EQ(system.TakeCommands(), std::vector<std::string>{PatternCommand(PatternOf(first))});
    EXPECT_TRUE(form->sequencer().playing());
}

// --- Esc ---

TEST_F(WindowAndBoardTest, EscClosesAnOpenDropDownFirstAndPlaybackGoesOn) {
    StartWithoutClock();
    system.TakeCommands();
    Selector()->showPopup();
    QWidget* popup = QApplication::activePopupWidget();
    ASSERT_NE(popup, nullptr);

    // Esc goes to the popup's focus widget, or to the popup itself if none has focus.
    QTest::keyClick(popup->focusWidget() ? popup->focusWidget() : popup, Qt::Key_Escape);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "the drop-down closed";
    EXPECT_TRUE(form->sequencer().playing());
    EXPECT_TRUE(system.TakeCommands().empty());

    // With the popup gone, the next Esc reaches the window and stops.
    Press(Qt::Key_Escape);
    EXPECT_FALSE(form->sequencer().playing()) << "the next Esc stops";
    EXPECT_EQ(system.TakeCommands(), std::vector<std::string>{"off//"});
}

TEST_F(WindowAndBoardTest, EscClosesAnOpenMenuFirstAndPlaybackGoesOn) {
    StartWithoutClock();
    system.TakeCommands();
    auto* file = Find<QMenu>("File1");
    ASSERT_NE(file, nullptr);
    // Activating the File menu's action on the menu bar opens its popup; qWaitFor polls until it
    // is shown.
    Find<QMenuBar>("MainMenu1")->setActiveAction(file->menuAction());
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }));

    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "the menu closed";
    EXPECT_TRUE(form->sequencer().playing());
    EXPECT_TRUE(system.TakeCommands().empty());
}

// --- a lost board picked again ---

TEST_F(WindowAndBoardTest, PickingTheLostBoardAgainKeepsWatchingForIt) {
    system.Unplug("ttyUSB0");
    auto* status = Find<QLabel>("Panel1");
    ASSERT_EQ(status->text(), "USB Relay Board not found");

    // The natural retry: the same entry again, while the board is still out.
    emit Selector()->activated(0);
    EXPECT_EQ(status->text(), "USB Relay Board not found");
    // Timer3Timer is the periodic look for the board; the port is still out, so it cannot be held.
    form->Timer3Timer();
    EXPECT_FALSE(system.IsHeld("ttyUSB0"));

    system.Plug("ttyUSB0");
    form->Timer3Timer();
    // The board is held again once it is back and the next look runs.
    EXPECT_TRUE(system.IsHeld("ttyUSB0")) << "reopened at the next look";
    EXPECT_EQ(status->text(), "USB Relay Board found");
}

class TwoPortsTest : public WindowAndBoardTest {
protected:
    // The second port is added in the constructor, which gtest runs before SetUp, so the selector
    // can offer it as entry 1.
    TwoPortsTest() { system.AddDevice("ttyUSB1"); }
};

TEST_F(TwoPortsTest, PickingAnotherPortEndsTheWatchForTheLostOne) {
    system.Unplug("ttyUSB0");
    emit Selector()->activated(1);
    ASSERT_TRUE(system.IsHeld("ttyUSB1"));
    system.Plug("ttyUSB0");
    form->Timer3Timer();
    // Once another port is chosen, the lost one is no longer reopened when it comes back.
    EXPECT_FALSE(system.IsHeld("ttyUSB0"));
    EXPECT_TRUE(system.IsHeld("ttyUSB1"));
}

// --- the step list's context menu ---

class ContextMenuTest : public WindowAndBoardTest {
protected:
    // A right click at `at` in the list, then `command` chosen from the menu it opens.
    void RightClickAndChoose(const QPoint& at, const char* command) {
        bool chosen = false;
        // The menu blocks inside sendEvent until it closes, so a zero-delay timer clicks the
        // action from within the menu's own event loop; an ASSERT there only leaves the lambda, so
        // `chosen` records whether the click happened.
        QTimer::singleShot(0, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr);
            QAction* action = Action(command);
            ASSERT_TRUE(menu->actions().contains(action));
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
            chosen = true;
        });
        QWidget* viewport = Grid()->viewport();
        // Press, context-menu event, release, in the order a real right click produces them.
        QTest::mousePress(viewport, Qt::RightButton, {}, at);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
        QApplication::sendEvent(viewport, &event);
        QTest::mouseRelease(viewport, Qt::RightButton, {}, at);
        EXPECT_TRUE(chosen);
    }
    QPoint RowCentre(int row) const {
        // The centre of the row's first cell, in viewport coordinates.
        return Grid()->visualRect(Grid()->model()->index(row, 0)).center();
    }
    const std::vector<std::string> steps{StepWithRelay(1, 1), StepWithRelay(2, 2),
                                         StepWithRelay(3, 3)};
};

TEST_F(ContextMenuTest, ARightClickSelectsTheRowAndTheMenuActsOnIt) {
    SetRows(steps);
    ClickRow(0);
    system.TakeCommands();

    // The right click makes row 2 current and sends it; Delete then removes it and selects the new
    // last row.
    RightClickAndChoose(RowCentre(2), "DeleteStep1");
    EXPECT_EQ(Rows(), (std::vector<std::string>{steps[0], steps[1]}));
    // The right click sent its row as any click does; the delete then selected the new last.
    EXPECT_EQ(system.TakeCommands(),
              (std::vector<std::string>{PatternCommand(PatternOf(steps[2])),
                                        PatternCommand(PatternOf(steps[1]))}));
    EXPECT_EQ(Current(), 1u);
}

TEST_F(ContextMenuTest, ARightClickBelowTheLastRowActsOnTheCurrentRow) {
    SetRows(steps);
    ClickRow(1);
    system.TakeCommands();

    // Two pixels above the viewport's bottom edge, below the three rows, where there is no index.
    const QPoint below(RowCentre(2).x(), Grid()->viewport()->height() - 2);
    ASSERT_FALSE(Grid()->indexAt(below).isValid());
    RightClickAndChoose(below, "DuplicateStep1");
    // Duplicate acts on the current row 1 and inserts the copy after it.
    EXPECT_EQ(Rows(), (std::vector<std::string>{steps[0], steps[1], steps[1], steps[2]}));
    EXPECT_EQ(system.TakeCommands(), std::vector<std::string>{PatternCommand(PatternOf(steps[1]))});
}

// --- the history of whole-list changes ---

// Over the history's budget on its own: the list New replaces must still come back, and the
// typing after it stays one step.
TEST_F(WindowAndBoardTest, TheLatestWholeListChangeStaysUndoableWhateverItsSize) {
    // One million steps of about 30 bytes each, so a single Open goes past the history's budget.
    constexpr std::size_t kSteps = 1'000'000;
    QByteArray file;
    file.reserve(static_cast<qsizetype>(kSteps * 30));
    const std::string step = StepWithRelay(2, 5) + "\r\r\n";
    for (std::size_t i = 0; i < kSteps; ++i) {
        file.append(step.data(), static_cast<qsizetype>(step.size()));
    }
    const QString path = dir.filePath("big.txt");
    testsupport::WriteAll(path, file);
    // The buffer is freed before Open reads the file back.
    file.clear();
    dialogs.openAnswer = path;
    Action("Open1")->trigger();
    ASSERT_EQ(form->sequencer().rowCount(), kSteps);

    Press(Qt::CTRL | Qt::Key_N);
    DelayField()->setFocus();
    // Selecting the field's text first makes "123" replace the delay of 1.
    DelayField()->selectAll();
    QTest::keyClicks(DelayField(), "123");
    ASSERT_EQ(Row(0), "0000000000000000 -  123    ");
    ASSERT_TRUE(Action("Undo1")->isEnabled()) << "New must stay undoable";

    Action("Undo1")->trigger();
    // One undo takes back all three keystrokes.
    EXPECT_EQ(Row(0), kDefaultStep) << "the typing is one step";
    EXPECT_EQ(DelayField()->text(), "1");
    Action("Undo1")->trigger();
    // The second undo brings back the whole million-step list, last row included.
    EXPECT_EQ(form->sequencer().rowCount(), kSteps) << "New undone";
    EXPECT_EQ(Row(kSteps - 1), StepWithRelay(2, 5));
}

// --- greyed commands ---

TEST_F(WindowAndBoardTest, DeleteAndTheMovesAreGreyedWhereTheyWouldDoNothing) {
    struct Case {
        std::size_t rows;
        int current;
        bool canDelete, canMoveUp, canMoveDown;
    };
    // Four cases: one row (nothing possible), then three rows with the first, middle and last
    // current.
    for (const Case& c : {Case{1, 0, false, false, false}, Case{3, 0, true, false, true},
                          Case{3, 1, true, true, true}, Case{3, 2, true, true, false}}) {
        SCOPED_TRACE(std::to_string(c.rows) + " rows, current " + std::to_string(c.current));
        // New leaves one row, and SpeedButton3 is clicked rows − 1 times to reach the case's
        // count.
        Press(Qt::CTRL | Qt::Key_N);
        for (std::size_t i = 1; i < c.rows; ++i) {
            Click(Find<QWidget>("SpeedButton3"));
        }
        ClickRow(c.current);
        EXPECT_EQ(Action("DeleteStep1")->isEnabled(), c.canDelete);
        EXPECT_EQ(Action("MoveStepUp1")->isEnabled(), c.canMoveUp);
        EXPECT_EQ(Action("MoveStepDown1")->isEnabled(), c.canMoveDown);
    }
    // The moves follow the current row as the commands move it.
    Action("MoveStepUp1")->trigger();
    Action("MoveStepUp1")->trigger();
    EXPECT_FALSE(Action("MoveStepUp1")->isEnabled());
    EXPECT_TRUE(Action("MoveStepDown1")->isEnabled());
}

// With one row, Delete is greyed: its Ctrl+Delete must not fall through and delete a word in the
// delay field.
TEST_F(WindowAndBoardTest, AGreyedCommandsKeyEditsNoTextInTheDelayField) {
    DelayField()->setFocus();
    DelayField()->setCursorPosition(0);
    ASSERT_FALSE(Action("DeleteStep1")->isEnabled());
    Press(Qt::CTRL | Qt::Key_Delete);
    EXPECT_EQ(DelayField()->text(), "1");
    EXPECT_EQ(Row(0), kDefaultStep);
}

TEST_F(WindowAndBoardTest, CopyStepIsNamedForTheOneStepItCopies) {
    // The '&' mnemonic markers are removed before comparing the shown text.
    EXPECT_EQ(QString(Action("CopyStep1")->text()).remove('&'), "Copy step");
}

} // namespace
} // namespace ui::testing
