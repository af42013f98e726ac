// The whole window against boards on pseudo-terminals, through the real serial back end.
#include "pty_window_fixture.h"
#include "support/test_board.h"

#include "board/board_command.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace ui::testing {
namespace {

using namespace std::chrono_literals;
using testsupport::Received;
using testsupport::TestBoard;

// Builds the expected record of a set-relays command for a 16-character pattern, so expectations
// compare whole commands rather than raw bytes.
Received Relays(const char* pattern) {
    return Received::Of(board::SetRelaysCommand(pattern));
}
const Received kOff = Received::Of(board::kAllOffCommand);
const Received kQuery = Received::Of(board::kQueryCommand);

class PtyBoardTest : public PtyWindowTest {
protected:
    void ClickArrow(const char* arrow) const {
        QTest::mouseClick(Find<QWidget>("UpDown1")->findChild<QToolButton*>(arrow), Qt::LeftButton);
    }
    // Clicks the centre of the row's rectangle on the viewport, which is where a list view takes
    // its mouse presses; selecting a row sends its pattern to the board.
    void ClickRow(int row) const {
        auto* grid = Find<QListView>("StringGrid1");
        const QPoint cell = grid->visualRect(grid->model()->index(row, 0)).center();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell);
    }
    // Whether another program could take the port now.
    bool Free(const TestBoard& board) const {
        // The probe is closed again at once, so the check does not itself keep the port from the
        // window.
        auto probe = real->CreatePort(board.SlavePath());
        const bool opened = probe->Open().ok();
        probe->Close();
        return opened;
    }
    // Waits up to 2 s for `count` commands and then clears the board, so each call sees only what
    // arrived since the one before; a tick that expects nothing passes 0 and compares against an
    // empty list.
    static std::vector<Received> Take(TestBoard& board, std::size_t count) {
        auto received = board.WaitForReceived(count, 2s);
        board.Clear();
        return received;
    }
    QString Status() const { return Find<QLabel>("Panel1")->text(); }
};

TEST_F(PtyBoardTest, StepsBuiltByClicksPlayStopAndCloseOnTheWire) {
    TestBoard board;
    Open({board.SlaveName()});
    // Opening scans the listed port, and the board hears one query before anything else.
    EXPECT_EQ(Take(board, 1), std::vector<Received>{kQuery}) << "the scan's query";
    EXPECT_EQ(Status(), "USB Relay Board found");
    EXPECT_FALSE(Free(board)) << "the window holds its port";

    // Relay 1 for 3 ticks, relay 2 for 1, relay 3 for 2.
    Click("Button4");
    // Traced: the new step starts at 1 tick and two ups make 3; the copy added next carries 3, and
    // two downs bring it to 1; the third copy carries 1, and one up makes 2.
    ClickArrow("UpArrow");
    ClickArrow("UpArrow");
    Click("SpeedButton3");
    Click("Button4");
    Click("Button5");
    ClickArrow("DownArrow");
    ClickArrow("DownArrow");
    Click("SpeedButton3");
    Click("Button5");
    Click("Button6");
    ClickArrow("UpArrow");
    // Held by reference, so the row checks read the sequencer's state as it is now.
    const auto& sequencer = form->sequencer();
    ASSERT_EQ(sequencer.rowCount(), 3u);
    EXPECT_EQ(sequencer.rowText(0), "1000000000000000 -    3    ");
    EXPECT_EQ(sequencer.rowText(1), "0100000000000000 -    1    ");
    EXPECT_EQ(sequencer.rowText(2), "0010000000000000 -    2    ");
    // Each Add selected its new copy, which sends; relay presses send nothing.
    EXPECT_EQ(Take(board, 2),
              (std::vector<Received>{Relays("1000000000000000"), Relays("0100000000000000")}));

    // Selecting the first row sends its pattern again, even though the board was last sent the
    // second one.
    ClickRow(0);
    EXPECT_EQ(Take(board, 1), std::vector<Received>{Relays("1000000000000000")});
    // Starting must arm Timer1; both timers are then stopped so that only the direct Timer1Timer
    // calls below advance playback.
    Click("SpeedButton1");
    ASSERT_TRUE(Find<sequencer::StepClock>("Timer1")->isActive());
    Find<sequencer::StepClock>("Timer1")->stop(); // the test ticks by itself
    Find<QTimer>("Timer2")->stop();
    EXPECT_EQ(Take(board, 1), std::vector<Received>{Relays("1000000000000000")});

    struct Tick {
        const char* display;
        std::vector<Received> sent;
    };
    // Traced: step 1 has 3 ticks and counts down 2, 1; the third tick moves to step 2 (1 tick) and
    // sends it; the fourth moves to step 3 (2 ticks) and sends it; it then counts 1, 0, and a
    // further tick stays at 0 with nothing sent.
    const std::vector<Tick> ticks{
        {"2", {}},
        {"1", {}},
        {"1", {Relays("0100000000000000")}},
        {"2", {Relays("0010000000000000")}},
        {"1", {}},
        {"0", {}},
        {"0", {}},
    };
    for (std::size_t i = 0; i < ticks.size(); ++i) {
        form->Timer1Timer();
        EXPECT_EQ(Find<QLabel>("Label4")->text(), ticks[i].display) << "tick " << i + 1;
        EXPECT_EQ(Take(board, ticks[i].sent.size()), ticks[i].sent) << "tick " << i + 1;
    }

    // The first step is shown, not sent: the wire carries only all off.
    Click("SpeedButton2");
    EXPECT_EQ(Take(board, 1), std::vector<Received>{kOff});

    // Closing sends all off once more and only then may the port be free again.
    form->close();
    EXPECT_EQ(Take(board, 1), std::vector<Received>{kOff});
    EXPECT_TRUE(Free(board)) << "closing the window releases the port";
    EXPECT_TRUE(dialogs.errors.isEmpty());
}

TEST_F(PtyBoardTest, PickingAnEntryMovesToThatBoardAndTheStatusFollows) {
    TestBoard first;
    TestBoard second;
    // Both ports are scanned; the two Takes below drop the query each board got.
    Open({first.SlaveName(), second.SlaveName()});
    auto* selector = Find<QComboBox>("ComboBox1");
    ASSERT_EQ(selector->count(), 2);
    Take(first, 1);
    Take(second, 1);

    // A key press on the focused box changes the pick the way a user would, rather than setting
    // the index from code.
    selector->setFocus();
    QTest::keyClick(selector, Qt::Key_Down);
    // The switch closes the old port as well as opening the new one.
    EXPECT_TRUE(Free(first)) << "the old port is closed";
    EXPECT_FALSE(Free(second)) << "the new port is open";
    EXPECT_EQ(Status(), "USB Relay Board found");
    ClickRow(0);
    // The default step is all zeros, and only the board now selected receives it.
    EXPECT_EQ(Take(second, 1), std::vector<Received>{Relays("0000000000000000")});
    EXPECT_TRUE(first.received().empty());

    // Another program holds the first board's port: picking it fails and says so.
    auto holder = real->CreatePort(first.SlavePath());
    // With the first board's port held elsewhere, the window's own open of it fails.
    ASSERT_TRUE(holder->Open().ok());
    emit selector->activated(0);
    EXPECT_EQ(Status(), "USB Relay Board not found");
    // The failed pick still gave up the port that was open before.
    EXPECT_TRUE(Free(second));

    holder->Close();
    emit selector->activated(0);
    EXPECT_EQ(Status(), "USB Relay Board found");
    ClickRow(0);
    EXPECT_EQ(Take(first, 1), std::vector<Received>{Relays("0000000000000000")});
}

} // namespace
} // namespace ui::testing
