// The Edit menu, its keys and the step list's context menu through the real window: each
// command from the list and from the delay field, undo and redo without sending, and the
// list buttons sending what they always sent.
#include "window_fixture.h"

#include "support/file_bytes.h"
#include "ui/step_history.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QUndoStack>

#include <functional>
#include <string>
#include <utility>

namespace ui::testing {
namespace {

// The first 16 characters of each step are its relay pattern, which is why tests use substr(0, 16)
// for the sent pattern. The delays are 7, 25 and 2.
const std::string kA = "1000000000000001 -    7    ";
const std::string kB = "0101010101010101 -   25    ";
const std::string kC = "0010000000000000 -    2    ";

class EditMenuTest : public WindowTest {
protected:
    // The window is made active so that key clicks reach the focus widget and the window's
    // shortcuts.
    void SetUp() override {
        WindowTest::SetUp();
        QApplication::setActiveWindow(form.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    // Three steps with the middle one clicked, and nothing in the history or the journal.
    void ThreeStepsOnB() {
        auto& sequencer = form->sequencer();
        sequencer.SetRowCount(3);
        for (std::size_t i = 0; i < 3; ++i) {
            sequencer.SetRowText(i, std::vector<std::string>{kA, kB, kC}[i]);
        }
        // The click leaves row 1 current. The history is then cleared so the setup itself is not
        // undoable, and the pattern the click sent is drained.
        ClickRow(1);
        form->history().stack()->clear();
        system.TakeCommands();
    }
    std::size_t Current() const { return form->sequencer().currentRow(); }
    QAction* Action(const char* name) const { return Find<QAction>(name); }
    QLineEdit* DelayField() const { return Find<QLineEdit>("Edit1"); }
    void FocusOn(QWidget* widget) const {
        widget->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(widget->hasFocus());
    }
    // Keys go to whichever widget has focus, so FocusOn must be called first.
    void Press(QKeyCombination key) const {
        QTest::keyClick(QApplication::focusWidget(), key.key(), key.keyboardModifiers());
    }
    // Undo must bring back the three rows, row 1 as the current row both in the model and in the
    // view, and the delay field showing kB's 25, all without sending anything.
    void ExpectUndoRestoresThreeStepsOnB() {
        Action("Undo1")->trigger();
        EXPECT_EQ(Rows(), (std::vector<std::string>{kA, kB, kC}));
        EXPECT_EQ(Current(), 1u);
        EXPECT_EQ(ViewCurrentRow(), 1);
        EXPECT_EQ(DelayField()->text(), "25");
        EXPECT_TRUE(system.TakeCommands().empty()) << "undo sends nothing";
    }
};

// One row of the key table: the expected rows after the command, the current row afterwards and
// the pattern sent for it.
struct KeyCase {
    const char* command;
    QKeyCombination key;
    std::vector<std::string> rows;
    std::size_t current;
    std::string sent; // the pattern the selection action sends
};

// Every case starts on row 1, which holds kB. Duplicate puts a copy after it and moves to 2.
// Insert puts an empty step after it and moves to 2. Delete leaves kC at index 1. Move up and Move
// down carry kB to index 0 or index 2. The table is built once, on first use.
const std::vector<KeyCase>& KeyTable() {
    static const std::vector<KeyCase> table{
        {"Duplicate step", Qt::CTRL | Qt::Key_D, {kA, kB, kB, kC}, 2, kB.substr(0, 16)},
        {"Insert empty step",
         Qt::CTRL | Qt::Key_Insert,
         {kA, kB, kDefaultStep, kC},
         2,
         "0000000000000000"},
        {"Delete step", Qt::CTRL | Qt::Key_Delete, {kA, kC}, 1, kC.substr(0, 16)},
        {"Move step up", Qt::CTRL | Qt::Key_Up, {kB, kA, kC}, 0, kB.substr(0, 16)},
        {"Move step down", Qt::CTRL | Qt::Key_Down, {kA, kC, kB}, 2, kB.substr(0, 16)},
    };
    return table;
}

// Each command is run once with the list focused and once with the delay field focused. Undo is
// named after the command and sends nothing, and Redo reapplies the change without sending either.
TEST_F(EditMenuTest, EachCommandKeyWorksFromTheListAndTheDelayFieldAndUndoes) {
    for (const char* where : {"StringGrid1", "Edit1"}) {
        for (const KeyCase& c : KeyTable()) {
            SCOPED_TRACE(std::string(c.command) + " from " + where);
            ThreeStepsOnB();
            FocusOn(Find<QWidget>(where));
            Press(c.key);
            EXPECT_EQ(Rows(), c.rows);
            EXPECT_EQ(Current(), c.current);
            EXPECT_EQ(ViewCurrentRow(), static_cast<int>(c.current));
            EXPECT_EQ(system.TakeCommands(), std::vector<std::string>{PatternCommand(c.sent)});
            EXPECT_EQ(Action("Undo1")->text(), QString("&Undo %1").arg(c.command));
            ExpectUndoRestoresThreeStepsOnB();
            Action("Redo1")->trigger();
            EXPECT_EQ(Rows(), c.rows);
            EXPECT_TRUE(system.TakeCommands().empty());
        }
    }
}

// With the cursor before "25", plain Delete removes the field's first character and leaves "5" and
// three rows. Only in the list does plain Delete remove the current step.
TEST_F(EditMenuTest, DeleteAloneDeletesAStepOnlyFromTheList) {
    ThreeStepsOnB();
    FocusOn(DelayField());
    DelayField()->setCursorPosition(0);
    Press(Qt::Key_Delete);
    EXPECT_EQ(Rows().size(), 3u);
    EXPECT_EQ(DelayField()->text(), "5"); // the field's own Delete

    ThreeStepsOnB();
    FocusOn(Grid());
    Press(Qt::Key_Delete);
    EXPECT_EQ(Rows(), (std::vector<std::string>{kA, kC}));
    EXPECT_EQ(Current(), 1u);
}

// Copy puts the row followed by a newline on the clipboard. Paste with row 2 current inserts after
// it, moves current to 3 and sends that step's pattern.
TEST_F(EditMenuTest, CopyAndPasteFromTheListGiveTheSameStep) {
    ThreeStepsOnB();
    FocusOn(Grid());
    Press(Qt::CTRL | Qt::Key_C);
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), kB + "\n");
    ClickRow(2);
    system.TakeCommands();
    Press(Qt::CTRL | Qt::Key_V);
    EXPECT_EQ(Rows(), (std::vector<std::string>{kA, kB, kC, kB}));
    EXPECT_EQ(Current(), 3u);
    EXPECT_EQ(system.TakeCommands(), std::vector<std::string>{PatternCommand(kB.substr(0, 16))});

    // Several lines, as from a text editor, each one a step.
    QApplication::clipboard()->setText(QString::fromStdString(kC + "\r\n" + kA + "\r\n"));
    ClickRow(0);
    Press(Qt::CTRL | Qt::Key_V);
    // Both CR LF lines are inserted after row 0, in order. Undo then removes them together as one
    // Paste steps entry.
    EXPECT_EQ(Rows(), (std::vector<std::string>{kA, kC, kA, kB, kC, kB}));
    EXPECT_EQ(Action("Undo1")->text(), "&Undo Paste steps");
    Action("Undo1")->trigger();
    EXPECT_EQ(Rows(), (std::vector<std::string>{kA, kB, kC, kB}));
}

// A row loaded from a file may hold any byte after its pattern; Copy puts it as the list shows
// it (Latin-1), but Paste takes only steps as Copy and Save write them, so it comes back only
// as the step it would play after an edit.
TEST_F(EditMenuTest, CopyKeepsARowsBytesAndPasteTakesOnlyWholeSteps) {
    // Pasting back a row that carries stray bytes is refused with one file problem, and the list
    // keeps its single row.
    const std::string odd = "0110000000000000 -    4 \xe9\xff ";
    SetRows({odd});
    FocusOn(Grid());
    Press(Qt::CTRL | Qt::Key_C);
    EXPECT_EQ(QApplication::clipboard()->text(),
              QString::fromLatin1(odd.data(), static_cast<qsizetype>(odd.size())) + u'\n');
    Press(Qt::CTRL | Qt::Key_V);
    EXPECT_EQ(Rows(), std::vector<std::string>{odd});
    ASSERT_EQ(dialogs.fileProblems.size(), 1);
    EXPECT_TRUE(dialogs.fileProblems[0].contains("Line 1 is not a step"));

    // From a Windows editor: a byte-order mark, and Save's CR CR LF. The rows are the lines
    // byte for byte, the first one too.
    QApplication::clipboard()->setText(
        QString::fromStdString("\xEF\xBB\xBF" + kC + "\r\r\n" + kA + "\r\r\n"));
    // The lines land after the current row 0, so the first pasted row becomes current at 1.
    Press(Qt::CTRL | Qt::Key_V);
    EXPECT_EQ(Rows(), (std::vector<std::string>{odd, kC, kA}));
    EXPECT_EQ(Current(), 1u);
}

// Each clipboard text is refused whole, including the one whose first line is a valid step. Delays
// of 0 and -5 are refused, and so is a line padded with 8 << 20 = 8,388,608 spaces. No case sends
// anything or records an undo entry.
TEST_F(EditMenuTest, PasteRefusesWhatIsNotStepsAndSaysWhy) {
    ThreeStepsOnB();
    FocusOn(Grid());
    const std::pair<QString, const char*> cases[] = {
        {"Dear board,\nplease switch.\n", "Line 1 is not a step"},
        {"\x01\x02", "control character"},
        {QString::fromStdString(kA + "\n0100000000000000 - abcd    \n"), "Line 2 is not a step"},
        {"0100000000000000 -    0    ", "Line 1 is not a step"},
        {"0100000000000000 -   -5    ", "Line 1 is not a step"},
        {QString::fromStdString(kA + std::string(8 << 20, ' ')), "Line 1 is not a step"},
    };
    for (const auto& [text, says] : cases) {
        SCOPED_TRACE(says);
        dialogs.fileProblems.clear();
        QApplication::clipboard()->setText(text);
        Press(Qt::CTRL | Qt::Key_V);
        EXPECT_EQ(Rows(), (std::vector<std::string>{kA, kB, kC}));
        ASSERT_EQ(dialogs.fileProblems.size(), 1);
        EXPECT_TRUE(
            dialogs.fileProblems[0].startsWith(QStringLiteral("Paste: Nothing was pasted. ")))
            << dialogs.fileProblems[0].toStdString();
        EXPECT_TRUE(dialogs.fileProblems[0].contains(QString::fromLatin1(says)))
            << dialogs.fileProblems[0].toStdString();
    }
    EXPECT_TRUE(system.TakeCommands().empty());
    EXPECT_FALSE(Action("Undo1")->isEnabled());
}

// With the field focused, Copy, Paste and Undo act on the field's own text. Pasting 40 still
// rewrites row 1's delay, and the field's undo returns it to 25 without touching the list.
TEST_F(EditMenuTest, TheDelayFieldKeepsItsOwnCopyPasteAndUndo) {
    ThreeStepsOnB();
    QApplication::clipboard()->setText("untouched");
    FocusOn(DelayField());
    DelayField()->selectAll();
    Press(Qt::CTRL | Qt::Key_C);
    EXPECT_EQ(QApplication::clipboard()->text(), "25");
    QApplication::clipboard()->setText("40");
    DelayField()->selectAll();
    Press(Qt::CTRL | Qt::Key_V);
    EXPECT_EQ(DelayField()->text(), "40");
    EXPECT_EQ(Rows()[1], "0101010101010101 -   40    ");
    Press(Qt::CTRL | Qt::Key_Z);
    EXPECT_EQ(DelayField()->text(), "25");
    EXPECT_EQ(Rows().size(), 3u);
}

// The delay field has the focus from start-up and the picture buttons take none, so after
// CLEAR the keys would reach a field that has nothing of its own to undo.
TEST_F(EditMenuTest, UndoKeysInTheDelayFieldUndoTheListWhenTheFieldHasNothingToUndo) {
    ThreeStepsOnB();
    FocusOn(DelayField());
    Click(Find<QWidget>("SpeedButton4"));
    ASSERT_TRUE(DelayField()->hasFocus());
    ASSERT_EQ(Rows(), std::vector<std::string>{kDefaultStep});
    system.TakeCommands();
    Press(Qt::CTRL | Qt::Key_Z);
    EXPECT_EQ(Rows(), (std::vector<std::string>{kA, kB, kC}));
    EXPECT_EQ(DelayField()->text(), "25");
    EXPECT_TRUE(system.TakeCommands().empty());
    for (const QKeyCombination redo : {Qt::CTRL | Qt::SHIFT | Qt::Key_Z, Qt::CTRL | Qt::Key_Y}) {
        Press(redo);
        EXPECT_EQ(Rows(), std::vector<std::string>{kDefaultStep});
        Press(Qt::CTRL | Qt::Key_Z);
        EXPECT_EQ(Rows(), (std::vector<std::string>{kA, kB, kC}));
    }

    // Typed text is the field's to undo first; then the list's steps come next.
    Click(RelayButton(1));
    FocusOn(DelayField());
    DelayField()->selectAll();
    QTest::keyClicks(DelayField(), "3");
    Press(Qt::CTRL | Qt::Key_Z);
    EXPECT_EQ(DelayField()->text(), "25");
    EXPECT_EQ(Rows(), (std::vector<std::string>{kA, "1101010101010101 -   25    ", kC}));
    Press(Qt::CTRL | Qt::Key_Z);
    EXPECT_EQ(Rows(), (std::vector<std::string>{kA, kB, kC}));
}

// Typing 123 and pressing the up arrow once gives 124. All of it merges into a single history
// entry named Delay.
TEST_F(EditMenuTest, TypingOnOneStepUndoesInOneGo) {
    ThreeStepsOnB();
    FocusOn(DelayField());
    DelayField()->selectAll();
    QTest::keyClicks(DelayField(), "123");
    form->UpDown1Click(+1); // the arrows beside the field merge too
    EXPECT_EQ(Rows()[1], "0101010101010101 -  124    ");
    EXPECT_EQ(form->history().stack()->count(), 1);
    EXPECT_EQ(Action("Undo1")->text(), "&Undo Delay");
    ExpectUndoRestoresThreeStepsOnB();

    // A relay press in between makes two steps of the typing.
    DelayField()->selectAll();
    QTest::keyClicks(DelayField(), "3");
    Click(RelayButton(1));
    QTest::keyClicks(DelayField(), "3");
    EXPECT_EQ(form->history().stack()->count(), 3);
}

// With no history, both actions are disabled and Undo shows no name. The shortcuts are Ctrl+Z for
// Undo, and Ctrl+Shift+Z and Ctrl+Y for Redo.
TEST_F(EditMenuTest, UndoNamesWhatItUndoesAndIsOffWhenThereIsNothing) {
    EXPECT_FALSE(Action("Undo1")->isEnabled());
    EXPECT_FALSE(Action("Redo1")->isEnabled());
    EXPECT_EQ(Action("Undo1")->text(), "&Undo");
    EXPECT_EQ(Action("Undo1")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Z));
    EXPECT_EQ(Action("Redo1")->shortcuts(),
              (QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z),
                                   QKeySequence(Qt::CTRL | Qt::Key_Y)}));
    ThreeStepsOnB();
    Click(RelayButton(3));
    EXPECT_EQ(Action("Undo1")->text(), "&Undo Relay 3");
    Click(Find<QWidget>("SpeedButton4"));
    EXPECT_EQ(Action("Undo1")->text(), "&Undo Clear");
    system.TakeCommands();

    FocusOn(Grid());
    Press(Qt::CTRL | Qt::Key_Z);
    // Undoing Clear brings back the step as it was after the relay 3 press, so kB's pattern gains
    // bit 3.
    EXPECT_EQ(Rows(), (std::vector<std::string>{kA, "0111010101010101 -   25    ", kC}));
    EXPECT_EQ(Action("Redo1")->text(), "&Redo Clear");
    Press(Qt::CTRL | Qt::Key_Y);
    EXPECT_EQ(Rows(), std::vector<std::string>{kDefaultStep});
    Press(Qt::CTRL | Qt::Key_Z);
    Press(Qt::CTRL | Qt::Key_Z);
    ExpectUndoRestoresThreeStepsOnB(); // one more: nothing left, nothing changes
    EXPECT_FALSE(Action("Undo1")->isEnabled());
    EXPECT_EQ(Action("Redo1")->text(), "&Redo Relay 3");
}

// Relay 16 clears the last bit of kB's pattern. New and Open are then recorded with their
// captions: undoing Open gives back New.txt, and undoing New gives back the saved name.
TEST_F(EditMenuTest, UndoOfOpenAndNewRestoresTheCaptionAndSaveKeepsTheHistory) {
    QTemporaryDir dir;
    ThreeStepsOnB();
    dialogs.saveAnswer = dir.filePath("show");
    Action("Save1")->trigger();
    const QString saved = form->windowTitle();
    ASSERT_EQ(saved, dir.filePath("show"));
    testsupport::WriteAll(dir.filePath("other.txt"), QByteArray::fromStdString(kC + "\r\n"));

    Click(RelayButton(16));
    Action("New1")->trigger();
    dialogs.openAnswer = dir.filePath("other.txt");
    Action("Open1")->trigger();
    ASSERT_EQ(Rows(), std::vector<std::string>{kC});
    system.TakeCommands();

    Action("Undo1")->trigger();
    EXPECT_EQ(Rows(), std::vector<std::string>{kDefaultStep});
    EXPECT_EQ(form->windowTitle(), "New.txt");
    Action("Undo1")->trigger();
    EXPECT_EQ(Rows(), (std::vector<std::string>{kA, "0101010101010100 -   25    ", kC}));
    EXPECT_EQ(form->windowTitle(), saved);
    Action("Redo1")->trigger();
    Action("Redo1")->trigger();
    EXPECT_EQ(form->windowTitle(), dir.filePath("other.txt"));
    // Saving is no edit: the history stays, Undo still names Open.
    dialogs.saveAnswer = dir.filePath("again");
    Action("Save1")->trigger();
    EXPECT_EQ(Action("Undo1")->text(), "&Undo Open");
    EXPECT_TRUE(system.TakeCommands().empty());
}

// Duplicating and then undoing during playback leaves the sequencer playing. The countdown label
// does not change, and nothing is sent.
TEST_F(EditMenuTest, UndoDuringPlaybackLeavesPlaybackRunning) {
    ThreeStepsOnB();
    StartWithoutClock();
    form->Timer1Timer();
    const std::string countdown = Find<QLabel>("Label4")->text().toStdString();
    Action("DuplicateStep1")->trigger();
    system.TakeCommands();
    Action("Undo1")->trigger();
    EXPECT_EQ(Rows(), (std::vector<std::string>{kA, kB, kC}));
    EXPECT_TRUE(form->sequencer().playing());
    EXPECT_EQ(Find<QLabel>("Label4")->text().toStdString(), countdown);
    EXPECT_TRUE(system.TakeCommands().empty());
}

TEST_F(EditMenuTest, TheListsContextMenuHoldsTheCommands) {
    ThreeStepsOnB();
    QStringList texts;
    for (QAction* action : Grid()->actions()) {
        // Ampersands are removed so that menu texts compare without their mnemonics; separators
        // appear as empty texts.
        texts.append(QString(action->text()).remove('&'));
    }
    EXPECT_EQ(texts,
              (QStringList{"Undo", "Redo", "", "Duplicate step", "Insert empty step", "Delete step",
                           "Move step up", "Move step down", "", "Copy step", "Paste steps"}));
    EXPECT_EQ(Grid()->contextMenuPolicy(), Qt::ActionsContextMenu);

    // A right click opens it; choosing Duplicate step acts on the current step.
    bool shown = false;
    // QMenu's exec blocks, so the click on the menu is scheduled to run inside the popup's event
    // loop.
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        shown = true;
        for (QAction* action : menu->actions()) {
            if (action->objectName() == "DuplicateStep1") {
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
            }
        }
    });
    // The right click lands on row 0, but the expected rows show that Duplicate acted on row 1,
    // the current step.
    const QPoint at = Grid()->visualRect(Grid()->model()->index(0, 0)).center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, Grid()->viewport()->mapToGlobal(at));
    QApplication::sendEvent(Grid()->viewport(), &event);
    EXPECT_TRUE(shown);
    EXPECT_EQ(Rows(), (std::vector<std::string>{kA, kB, kB, kC}));
}

// ADD, REMOVE and CLEAR keep their rows and their sends with the history in place.
struct ButtonCase {
    const char* button;
    int current;
    std::vector<std::string> rows;
    std::size_t currentAfter;
    std::vector<std::string> sent; // patterns
};

// SpeedButton3 appends a copy of the last row and moves current one row on, sending that row's
// pattern. SpeedButton5 removes the last row and sends only when the current row was the one
// removed. SpeedButton4 leaves the default step and sends the all-off pattern twice from row 0,
// once from row 1.
TEST_F(EditMenuTest, TheListButtonsDoAndSendWhatTheyAlwaysDid) {
    const std::string off = "0000000000000000";
    const std::vector<ButtonCase> cases{
        {"SpeedButton3", 0, {kA, kB, kC, kC}, 1, {kB.substr(0, 16)}},
        {"SpeedButton3", 2, {kA, kB, kC, kC}, 3, {kC.substr(0, 16)}},
        {"SpeedButton5", 0, {kA, kB}, 0, {}},
        // The editing state follows the new last row, as before the history existed.
        {"SpeedButton5", 2, {kA, kB}, 1, {kB.substr(0, 16)}},
        {"SpeedButton4", 0, {kDefaultStep}, 0, {off, off}},
        {"SpeedButton4", 1, {kDefaultStep}, 0, {off}},
    };
    for (const ButtonCase& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " on row " + std::to_string(c.current));
        ThreeStepsOnB();
        ClickRow(c.current);
        system.TakeCommands();
        Click(Find<QWidget>(c.button));
        EXPECT_EQ(Rows(), c.rows);
        EXPECT_EQ(Current(), c.currentAfter);
        std::vector<std::string> sent;
        for (const std::string& pattern : c.sent) {
            sent.push_back(PatternCommand(pattern));
        }
        EXPECT_EQ(system.TakeCommands(), sent);
        EXPECT_TRUE(dialogs.errors.isEmpty());
    }
}

} // namespace
} // namespace ui::testing
