// The step list as the user works it: one selection action per click or key move, and the
// view following every change the sequencer makes.
#include "window_fixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>

namespace ui::testing {
namespace {

class StepListViewTest : public WindowTest {
protected:
    // Three steps: relay 1, relay 2, relay 3, current step 0, nothing sent yet.
    void SetUp() override {
        // Rows are written straight into the sequencer after the base setup, and the commands this
        // sends are dropped, so each test sees only its own.
        WindowTest::SetUp();
        auto& sequencer = form->sequencer();
        sequencer.SetRowCount(3);
        sequencer.SetRowText(0, "1000000000000000 -    3    ");
        sequencer.SetRowText(1, "0100000000000000 -    1    ");
        sequencer.SetRowText(2, "0010000000000000 -    2    ");
        system.TakeCommands();
    }
    // Empties the list on each call, so the next check sees only what came after the previous one.
    std::vector<std::string> Sent() { return system.TakeCommands(); }
    static std::vector<std::string> Patterns(std::initializer_list<const char*> patterns) {
        std::vector<std::string> commands;
        for (const char* pattern : patterns) {
            commands.push_back(PatternCommand(pattern));
        }
        return commands;
    }
};

TEST_F(StepListViewTest, ClickOnAnotherRowRunsTheSelectionActionOnce) {
    ClickRow(2);
    EXPECT_EQ(Sent(), Patterns({"0010000000000000"}));
    EXPECT_EQ(form->sequencer().currentRow(), 2u);
    EXPECT_EQ(ViewCurrentRow(), 2);
    // The delay field shows row 2's delay.
    EXPECT_EQ(Find<QLineEdit>("Edit1")->text(), "2");
}

TEST_F(StepListViewTest, ClickOnTheCurrentRowRunsItAgain) {
    ClickRow(0);
    // A second click on the current row sends its pattern again.
    ClickRow(0);
    EXPECT_EQ(Sent(), Patterns({"1000000000000000", "1000000000000000"}));
}

TEST_F(StepListViewTest, DoubleClickIsTwoClicks) {
    // A double click arrives as a press, a release, a double-click press and a release.
    QListView* grid = Grid();
    // The centre of row 1 in viewport coordinates, where the clicks land.
    const QPoint cell = grid->visualRect(grid->model()->index(1, 0)).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell);
    // A click followed by a double click must give exactly two sends of row 1's pattern.
    EXPECT_EQ(Sent(), Patterns({"0100000000000000", "0100000000000000"}));
}

// So the context menu that a right click opens acts on the row it was opened on.
TEST_F(StepListViewTest, RightClickIsAClick) {
    QListView* grid = Grid();
    const QPoint cell = grid->visualRect(grid->model()->index(2, 0)).center();
    // A right press selects and sends just as a left one does.
    QTest::mouseClick(grid->viewport(), Qt::RightButton, {}, cell);
    EXPECT_EQ(Sent(), Patterns({"0010000000000000"}));
    EXPECT_EQ(ViewCurrentRow(), 2);
    QTest::mouseClick(grid->viewport(), Qt::MiddleButton, {},
                      grid->visualRect(grid->model()->index(1, 0)).center());
    EXPECT_EQ(ViewCurrentRow(), 2) << "the middle button selects nothing";
}

TEST_F(StepListViewTest, ArrowKeysMoveOneRowWithOneSelectionActionEach) {
    Grid()->setFocus();
    QTest::keyClick(Grid(), Qt::Key_Down);
    QTest::keyClick(Grid(), Qt::Key_Down);
    QTest::keyClick(Grid(), Qt::Key_Down); // already on the last row
    // Only two sends; the third Down, at the last row, sends nothing.
    EXPECT_EQ(Sent(), Patterns({"0100000000000000", "0010000000000000"}));
    EXPECT_EQ(form->sequencer().currentRow(), 2u);
    QTest::keyClick(Grid(), Qt::Key_Up);
    // Sent() has already emptied the list, so only the Up's send is here.
    EXPECT_EQ(Sent(), Patterns({"0100000000000000"}));
    EXPECT_EQ(ViewCurrentRow(), 1);
}

TEST_F(StepListViewTest, TypedCharactersMoveNothingAndSendNothing) {
    Grid()->setFocus();
    // Rows start with 1, 0 and 0: a search would jump to them.
    for (const char key : {'0', '1', '0', 'x', ' ', '-'}) {
        QTest::keyClick(Grid(), key);
    }
    // Typing a whole pattern does nothing either.
    QTest::keyClicks(Grid(), "0010");
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(form->sequencer().currentRow(), 0u);
    EXPECT_EQ(ViewCurrentRow(), 0);
}

TEST_F(StepListViewTest, PageAndHomeEndKeysMoveWithOneSelectionActionEach) {
    Grid()->setFocus();
    struct Move {
        Qt::Key key;
        int row;
    };
    // Each key moves to the other end of the three rows, so each must change the row and send
    // exactly once.
    for (const Move move : {Move{Qt::Key_End, 2}, Move{Qt::Key_Home, 0}, Move{Qt::Key_PageDown, 2},
                            Move{Qt::Key_PageUp, 0}}) {
        QTest::keyClick(Grid(), move.key);
        EXPECT_EQ(form->sequencer().currentRow(), static_cast<std::size_t>(move.row));
        EXPECT_EQ(ViewCurrentRow(), move.row);
        EXPECT_EQ(Sent().size(), 1u) << "one selection action for key " << move.key;
    }
}

TEST_F(StepListViewTest, DraggingAcrossRowsSendsOnlyThePressedRow) {
    QListView* grid = Grid();
    const auto cell = [grid](int row) {
        return grid->visualRect(grid->model()->index(row, 0)).center();
    };
    // Pressed on row 1, dragged with the left button held over rows 2, 0 and 2, and let go on row
    // 2.
    QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, cell(1));
    for (const int row : {2, 0, 2}) {
        // A move event with the left button held, built by hand and sent straight to the viewport.
        QMouseEvent move(QEvent::MouseMove, cell(row), grid->viewport()->mapToGlobal(cell(row)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(grid->viewport(), &move);
    }
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, cell(2));
    EXPECT_EQ(Sent(), Patterns({"0100000000000000"}));
    EXPECT_EQ(form->sequencer().currentRow(), 1u);
    EXPECT_EQ(ViewCurrentRow(), 1);
}

TEST_F(StepListViewTest, ViewFollowsAddRemoveAndClear) {
    ClickRow(2);
    Sent();
    Click(Find<QWidget>("SpeedButton3")); // Add: the copy of the last row becomes current
    EXPECT_EQ(Grid()->model()->rowCount(), 4);
    EXPECT_EQ(ViewCurrentRow(), 3);
    // The new row 3 is a copy of row 2.
    EXPECT_EQ(Grid()->model()->index(3, 0).data().toString().toStdString(), Row(2));
    EXPECT_EQ(Sent(), Patterns({"0010000000000000"}));

    Click(Find<QWidget>("SpeedButton5")); // Remove the current last row
    EXPECT_EQ(Grid()->model()->rowCount(), 3);
    EXPECT_EQ(ViewCurrentRow(), 2);
    EXPECT_EQ(form->sequencer().currentRow(), 2u);
    EXPECT_EQ(Sent(), Patterns({"0010000000000000"})) << "the new last row is selected";

    Click(Find<QWidget>("SpeedButton4")); // Clear
    EXPECT_EQ(Grid()->model()->rowCount(), 1);
    EXPECT_EQ(ViewCurrentRow(), 0);
    EXPECT_EQ(Grid()->model()->index(0, 0).data().toString().toStdString(), kDefaultStep);
    // Clear leaves one default row and sends the all-off pattern.
    EXPECT_EQ(Sent(), Patterns({"0000000000000000"}));
}

TEST_F(StepListViewTest, RewrittenRowIsShownAtOnce) {
    ClickRow(1);
    // Turning on relay 5 changes row 1 from 0100… to 01001…, and the view shows this without
    // another selection.
    Click(RelayButton(5));
    EXPECT_EQ(Grid()->model()->index(1, 0).data().toString().toStdString(),
              "0100100000000000 -    1    ");
}

TEST_F(StepListViewTest, PlaybackMovesTheViewAlongWithoutExtraSelections) {
    ClickRow(0); // the delay field now holds the first step's 3
    StartWithoutClock();
    Sent();
    // The first step is 3 ticks long, so the third tick moves to row 1, and only row 1's pattern
    // goes out.
    for (int tick = 0; tick < 3; ++tick) {
        form->Timer1Timer();
    }
    EXPECT_EQ(ViewCurrentRow(), 1);
    EXPECT_EQ(Sent(), Patterns({"0100000000000000"}));
}

} // namespace
} // namespace ui::testing
