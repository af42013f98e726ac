// The Play menu's keys through the whole window against a board on a pseudo-terminal, on the
// window's own step timer. The machine stalls, so durations are only checked loosely.
#include "pty_window_fixture.h"
#include "support/test_board.h"

#include "board/board_command.h"
#include "picture/timeline_painter.h"
#include "ui/timeline_window.h"

#include <QApplication>
#include <QLabel>
#include <QListView>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>

namespace ui::testing {
namespace {

using namespace std::chrono_literals;
using testsupport::Received;
using testsupport::TestBoard;
using Clock = TestBoard::Clock;

// Same helper as in the board test: the expected set-relays record for a pattern.
Received Relays(const char* pattern) {
    return Received::Of(board::SetRelaysCommand(pattern));
}

class PtyPlayTest : public PtyWindowTest {
protected:
    // Fills the sequencer's rows directly, then selects the first one, which sends it; the scan's
    // query and that row are awaited and cleared, so each test starts with an empty board.
    void OpenOn(TestBoard& board, const std::vector<std::string>& rows) {
        Open({board.SlaveName()});
        QApplication::setActiveWindow(form.get());
        // The window must be active for the F-key presses below to reach it.
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        auto& sequencer = form->sequencer();
        sequencer.SetRowCount(rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            sequencer.SetRowText(i, rows[i]);
        }
        ClickRow(0);
        WaitFor(board, 2, 2s); // the scan's query and the first row
        board.Clear();
    }
    void ClickRow(int row) const {
        auto* grid = Find<QListView>("StringGrid1");
        const QPoint cell = grid->visualRect(grid->model()->index(row, 0)).center();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell);
    }
    // Only the first key combination of the sequence is sent, which is all single keys and
    // Shift+F5 need; it goes to the focused widget, or to the form when nothing has focus.
    void Press(QKeySequence key) const {
        const QKeyCombination combination = key[0];
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : form.get();
        QTest::keyClick(target, combination.key(), combination.keyboardModifiers());
    }
    // Pumps events in 1 ms slices instead of sleeping, so the window's step timer keeps firing
    // while the test waits.
    static void Spin(std::chrono::milliseconds forHowLong) {
        const Clock::time_point end = Clock::now() + forHowLong;
        while (Clock::now() < end) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        }
    }
    // The board's thread hears the bytes; the window's timer needs the event loop meanwhile.
    static std::vector<Received> WaitFor(TestBoard& board, std::size_t count,
                                         std::chrono::milliseconds timeout) {
        const Clock::time_point end = Clock::now() + timeout;
        while (board.received().size() < count && Clock::now() < end) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        }
        // The loop has already waited, so a zero timeout just returns what has arrived.
        return board.WaitForReceived(count, 0ms);
    }
    static std::chrono::milliseconds Ms(Clock::duration d) {
        return std::chrono::duration_cast<std::chrono::milliseconds>(d);
    }
};

TEST_F(PtyPlayTest, PauseSendsNothingAndTheStepGetsItsRemainingTicksAfterResume) {
    TestBoard board;
    // 20 ticks of relay 1 (1 s), then relay 2.
    OpenOn(board, {"1000000000000000 -   20    ", "0100000000000000 -    1    "});
    // Ticks so far, and the tick that moved on to the second step (after the window's own
    // handler, which was connected first).
    int ticks = 0;
    int movedOnAt = 0;
    // Qt calls slots in the order they were connected, so by the time this lambda runs the window
    // has already moved to the next row on the tick that does so.
    QObject::connect(Find<sequencer::StepClock>("Timer1"), &sequencer::StepClock::timeout, [&] {
        ++ticks;
        if (movedOnAt == 0 && form->sequencer().currentRow() == 1) {
            movedOnAt = ticks;
        }
    });
    Press(Qt::Key_F5);
    ASSERT_EQ(WaitFor(board, 1, 2s), std::vector<Received>{Relays("1000000000000000")});

    // At 50 ms a tick, 420 ms is about 8 ticks, leaving about 12; the count left is read below
    // rather than assumed, because the machine stalls.
    Spin(420ms);
    Press(Qt::Key_F6);
    ASSERT_TRUE(form->sequencer().paused());
    const long leftAtPause = form->sequencer().stepCountdown();
    EXPECT_GT(leftAtPause, 0);
    EXPECT_EQ(Find<QLabel>("Label4")->text(), QString::number(leftAtPause));
    EXPECT_EQ(Find<QLabel>("Panel1")->toolTip(), "Paused");
    const int ticksBeforePause = ticks;
    Spin(1200ms); // longer than the whole step
    // Still only the start's command.
    EXPECT_EQ(board.received().size(), 1u) << "nothing is sent while paused";
    EXPECT_EQ(ticks, ticksBeforePause) << "no tick while paused";
    EXPECT_EQ(form->sequencer().stepCountdown(), leftAtPause);

    const Clock::time_point beforeResume = Clock::now();
    Press(Qt::Key_F6);
    const Clock::time_point afterResume = Clock::now();
    EXPECT_FALSE(form->sequencer().paused());
    const std::vector<Received> both = WaitFor(board, 2, 5s);
    ASSERT_EQ(both,
              (std::vector<Received>{Relays("1000000000000000"), Relays("0100000000000000")}));
    // Exactly the ticks that were left, the first of them after what was left of its period.
    EXPECT_EQ(movedOnAt - ticksBeforePause, leftAtPause);
    const Clock::time_point secondSent = board.receivedTimes()[1];
    // The first tick after resume comes after only the rest of its period, which may be close to
    // nothing; with 12 left this needs at least 550 ms.
    EXPECT_GE(Ms(secondSent - beforeResume), (leftAtPause - 1) * 50ms);
    // Loosely: the machine stalls, but not the 420 ms that starting the step over would add.
    EXPECT_LE(Ms(secondSent - afterResume), leftAtPause * 50ms + 350ms);
    // Stopping directly, so the board ends all off.
    form->SpeedButton2Click();
    EXPECT_TRUE(dialogs.errors.isEmpty());
}

TEST_F(PtyPlayTest, NextStepSendsTheNextPatternWhileIdleOrPaused) {
    TestBoard board;
    OpenOn(board, {"1000000000000000 -   40    ", "0100000000000000 -   40    ",
                   "0010000000000000 -   40    "});
    // 40-tick steps keep playback from moving on by itself between presses, so every command here
    // comes from a key; F8 while idle sends the second row.
    Press(Qt::Key_F8);
    EXPECT_EQ(WaitFor(board, 1, 2s), std::vector<Received>{Relays("0100000000000000")});
    board.Clear();

    Press(Qt::Key_F5);
    Press(Qt::Key_F6);
    WaitFor(board, 1, 2s);
    board.Clear();
    // Start went back to the first row, so F8 from there sends the second row again.
    Press(Qt::Key_F8);
    EXPECT_EQ(WaitFor(board, 1, 2s), std::vector<Received>{Relays("0100000000000000")});
    // F7 must bring two commands: the second row's pattern, then the first's.
    Press(Qt::Key_F7);
    EXPECT_EQ(WaitFor(board, 2, 2s),
              (std::vector<Received>{Relays("0100000000000000"), Relays("1000000000000000")}));
    form->SpeedButton2Click();
}

TEST_F(PtyPlayTest, StartFromTheCurrentStepSendsThatRowFirst) {
    TestBoard board;
    OpenOn(board, {"1000000000000000 -    1    ", "0100000000000000 -    1    ",
                   "0010000000000000 -    2    ", "0001000000000000 -    1    "});
    ClickRow(2);
    EXPECT_EQ(WaitFor(board, 1, 2s), std::vector<Received>{Relays("0010000000000000")});
    board.Clear();
    // Shift+F5 starts at the selected third row instead of the first; after its 2 ticks the fourth
    // row follows.
    Press(Qt::SHIFT | Qt::Key_F5);
    EXPECT_EQ(WaitFor(board, 2, 5s),
              (std::vector<Received>{Relays("0010000000000000"), Relays("0001000000000000")}));
    form->SpeedButton2Click();
    // Of the four commands awaited, the last must be all off.
    EXPECT_EQ(WaitFor(board, 4, 2s).back(), Received::Of(board::kAllOffCommand));
}

TEST_F(PtyPlayTest, AClickOnAStepInTheTimelineSendsThatStep) {
    TestBoard board;
    OpenOn(board, {"1000000000000000 -    4    ", "0000001000000000 -    2    ",
                   "0000000000000011 -    6    "});
    form->TimelineClick();
    TimelineWindow* timeline = form->timeline();
    ASSERT_NE(timeline, nullptr);
    // A fixed size and a fit make the position on screen of tick 5 predictable.
    timeline->resize(900, 420);
    timeline->Fit();
    // The middle of the second step, 4-6 ticks into the show.
    const QRect plot = timeline->canvas()->PlotRect();
    // The steps last 4, 2 and 6 ticks, so the second covers ticks 4 to 6 and tick 5 lies inside
    // it; XAtTick is measured from the plot's left edge.
    const QPoint at(plot.left() + static_cast<int>(picture::XAtTick(timeline->frame(), 5.0)),
                    plot.center().y());
    QTest::mouseClick(timeline->canvas(), Qt::LeftButton, {}, at);
    EXPECT_EQ(WaitFor(board, 1, 2s), std::vector<Received>{Relays("0000001000000000")});
    // The click also selects that row in the sequencer.
    EXPECT_EQ(form->sequencer().currentRow(), 1u);
    timeline->close();
}

} // namespace
} // namespace ui::testing
