// Boards plugged in and out while the whole window runs with its own timers, through the
// real serial back end. A board gets a new pseudo-terminal each time it is plugged in; a
// routed name stands for it, like a stable device link.
#include "pty_window_fixture.h"
#include "support/test_board.h"

#include "board/board_command.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <chrono>
#include <iostream>
#include <memory>

namespace ui::testing {
namespace {

using namespace std::chrono_literals;
using testsupport::Received;
using testsupport::TestBoard;

const char* const kBoardName = "relayboard";
const QString kReconnected = QStringLiteral("Reconnected: the port came back and is open again.");

// CPU time of the whole process, in seconds.
double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& tv) {
        return static_cast<double>(tv.tv_sec) + static_cast<double>(tv.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double WallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

class PtyReplugTest : public PtyWindowTest {
protected:
    QLabel* Status() const { return Find<QLabel>("Panel1"); }
    bool Found() const { return Status()->text() == QStringLiteral("USB Relay Board found"); }
    // Waits with the window's event loop running, so its timers go on.
    static std::vector<Received> Receive(const TestBoard& board, std::size_t count, int ms) {
        static_cast<void>(QTest::qWaitFor([&] { return board.received().size() >= count; }, ms));
        return board.received();
    }
    bool Free(const TestBoard& board) const {
        auto probe = real->CreatePort(board.SlavePath());
        const bool opened = probe->Open().ok();
        probe->Close();
        return opened;
    }
};

TEST_F(PtyReplugTest, TwentyUnplugsAndReplugsDuringPlaybackReachTheNewBoardEveryTime) {
    constexpr int kCycles = 20;
    auto board = std::make_unique<TestBoard>();
    Open({kBoardName}, board->SlavePath());
    ASSERT_TRUE(Found());
    ASSERT_EQ(board->WaitForReceived(1, 2s),
              std::vector<Received>{Received::Of(board::kQueryCommand)});

    // Two one-tick steps, played round and round.
    QTest::mouseClick(Find<QPushButton>("Button4"), Qt::LeftButton); // relay 1
    Click("SpeedButton3");
    QTest::mouseClick(Find<QPushButton>("Button5"), Qt::LeftButton); // relay 2
    Find<QCheckBox>("CheckBox1")->setChecked(true);
    ASSERT_TRUE(form->sequencer().repeat());
    Click("SpeedButton1");
    ASSERT_TRUE(form->sequencer().playing());

    int hangs = 0;
    double unpluggedCpu = 0;
    double unpluggedWall = 0;
    for (int cycle = 0; cycle < kCycles; ++cycle) {
        SCOPED_TRACE("cycle " + std::to_string(cycle));
        board->Clear();
        if (Receive(*board, 2, 5000).size() < 2) {
            ADD_FAILURE() << "playback does not reach the board";
            ++hangs;
        }

        board->Unplug();
        if (!QTest::qWaitFor([&] { return !Found(); }, 5000)) {
            ADD_FAILURE() << "the unplug is not noticed";
            ++hangs;
            continue;
        }
        EXPECT_EQ(Status()->toolTip(), QStringLiteral("The port went away while it was open."));
        const double cpu = CpuSeconds();
        const double wall = WallSeconds();
        QTest::qWait(600); // out for a while, playback running on
        unpluggedCpu += CpuSeconds() - cpu;
        unpluggedWall += WallSeconds() - wall;

        board = std::make_unique<TestBoard>();
        system->Route(kBoardName, board->SlavePath());
        if (!QTest::qWaitFor([&] { return Found(); }, 5000)) {
            ADD_FAILURE() << "the board is not reopened";
            ++hangs;
            continue;
        }
        EXPECT_EQ(Status()->toolTip(), kReconnected);
        const std::vector<Received> first = Receive(*board, 1, 5000);
        if (first.empty()) {
            ADD_FAILURE() << "nothing reaches the new board";
            ++hangs;
            continue;
        }
        // The pattern shown goes out on the reconnect itself, not only at the next step.
        EXPECT_EQ(first.front().kind, Received::Kind::SetRelays);
    }
    EXPECT_EQ(hangs, 0);
    EXPECT_TRUE(form->sequencer().playing());
    EXPECT_EQ(Find<QComboBox>("ComboBox1")->count(), 1) << "the board kept its one entry";

    // Looking once a second must cost next to nothing; a busy loop on the dead line would
    // take a whole core.
    const double share = unpluggedCpu / unpluggedWall;
    std::cout << "CPU while unplugged: " << unpluggedCpu << " s in " << unpluggedWall << " s ("
              << share * 100 << " % of one core), playback running\n";
    RecordProperty("unplugged_cpu_percent", std::to_string(share * 100));
    EXPECT_LT(share, 0.25);

    Click("SpeedButton2");
    EXPECT_TRUE(dialogs.errors.isEmpty());
}

TEST_F(PtyReplugTest, StoppedBoardThatComesBackGetsNothing) {
    auto board = std::make_unique<TestBoard>();
    Open({kBoardName}, board->SlavePath());
    Click("SpeedButton1");
    Click("SpeedButton2"); // the board is all off now

    board->Unplug();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Found(); }, 5000));
    board = std::make_unique<TestBoard>();
    system->Route(kBoardName, board->SlavePath());
    ASSERT_TRUE(QTest::qWaitFor([&] { return Found(); }, 5000));
    EXPECT_EQ(Status()->toolTip(), kReconnected);
    EXPECT_TRUE(board->WaitForReceived(1, 300ms).empty());
    EXPECT_FALSE(Free(*board)) << "held again";
}

TEST_F(PtyReplugTest, BoardPluggedInLaterIsListedWithoutAByteAndLeftFree) {
    TestBoard first;
    Open({first.SlaveName()});
    ASSERT_TRUE(Found());
    auto* selector = Find<QComboBox>("ComboBox1");
    ASSERT_EQ(selector->count(), 1);

    TestBoard second;
    system->SetNames({first.SlaveName(), second.SlaveName()});
    ASSERT_TRUE(QTest::qWaitFor([&] { return selector->count() == 2; }, 5000));
    EXPECT_EQ(selector->itemText(1).toStdString(), board::SelectorEntryText(second.SlaveName(), 2));
    EXPECT_EQ(selector->currentIndex(), 0);
    EXPECT_TRUE(Found());
    EXPECT_TRUE(second.WaitForReceived(1, 300ms).empty());
    EXPECT_TRUE(second.bytes().empty());
    EXPECT_TRUE(Free(second)) << "closed again after the look";
    EXPECT_FALSE(Free(first)) << "the open port stays";

    emit selector->activated(1);
    EXPECT_TRUE(Found());
    EXPECT_FALSE(Free(second));
}

} // namespace
} // namespace ui::testing
