// View > Timing through the real window on a stand-in port, on the window's own step timer.
// The machine stalls, so times are checked by order and sign only.
#include "window_fixture.h"

#include "sequencer/command_log_format.h"
#include "sequencer/timing_csv.h"
#include "ui/timing_window.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

#include <chrono>

namespace ui::testing {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

const std::vector<std::string> kThreeQuickSteps = {
    "1000000000000000 -    1    ", "0100000000000000 -    1    ", "0010000000000000 -    1    "};

class TimingWindowTest : public WindowTest {
protected:
    // Runs the event loop until `done` or the time is up; true when done.
    static bool SpinUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
        // The deadline is fixed once before the loop, so `timeout` bounds the whole wait rather
        // than each round of events.
        const Clock::time_point end = Clock::now() + timeout;
        // `done` is checked before the clock, so a condition that already holds returns true at
        // once, even with a zero timeout.
        while (!done()) {
            if (Clock::now() > end) {
                return false;
            }
            // The test runs on the GUI thread, so timers, the step timer and queued signals only
            // fire here; each call handles events for at most 5 ms before `done` is asked again.
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        return true;
    }
    // A reference to the form's live ring, so later reads see later changes, such as the clearing
    // by a new Start.
    const sequencer::TimingRing& Ring() const { return form->timing().ring(); }
    // Plays the list on the step timer until `commands` went out, then presses Stop.
    void PlayUntil(std::size_t commands) {
        // Stop adds its own "off//" after the commands waited for, so PlayUntil(3) leaves four
        // entries in the ring.
        Click(Find<QWidget>("SpeedButton1"));
        ASSERT_TRUE(SpinUntil([&] { return Ring().size() >= commands; }, 10s));
        Click(Find<QWidget>("SpeedButton2"));
    }
    // Triggers View > Timing and looks the window up among the form's children; on failure the
    // expectations are recorded and nullptr is returned, so callers ASSERT on the result.
    TimingWindow* OpenTiming() {
        form->findChild<QAction*>(QStringLiteral("Timing1"))->trigger();
        auto* window = form->findChild<TimingWindow*>();
        EXPECT_NE(window, nullptr);
        if (window) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        }
        return window;
    }
    static QString Summary(TimingWindow* window) {
        return window->findChild<QLabel*>(QStringLiteral("TimingSummary"))->text();
    }
};

// Three one-tick steps played once: the ring must match the port's traffic entry for entry, on a
// 50 ms grid, with sent times strictly rising.
TEST_F(TimingWindowTest, RecordsEachCommandOfAPlaybackOnTheGridInTimeOrder) {
    SetRows(kThreeQuickSteps);
    PlayUntil(3);
    const std::vector<std::string> sent = system.TakeCommands();
    const sequencer::TimingRing& ring = Ring();
    // What the board got, command for command: the three steps, then Stop's "off//".
    ASSERT_EQ(ring.size(), sent.size());
    ASSERT_EQ(ring.size(), 4u);
    for (std::size_t i = 0; i < ring.size(); ++i) {
        EXPECT_EQ(testsupport::Describe(ring[i].command), sent[i]) << i;
        EXPECT_EQ(ring[i].pass, 1);
    }
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(ring[i].row, i + 1);
        // One tick per step puts the steps on the grid at 0, 50 and 100 ms.
        EXPECT_EQ(ring[i].plannedMs, static_cast<std::int64_t>(i) * 50);
        ASSERT_TRUE(ring[i].lateMs().has_value());
        // A non-negative lateness means the command left at or after its planned time; a stalling
        // machine can only make it larger.
        EXPECT_GE(*ring[i].lateMs(), 0.0) << "command " << i << " left before its time";
    }
    // Stop's all-off has row 0 and no planned time, so it is in the ring but not on the grid.
    EXPECT_EQ(ring[3].command, board::kAllOffCommand);
    EXPECT_EQ(ring[3].row, 0u);
    EXPECT_FALSE(ring[3].planned());
    for (std::size_t i = 1; i < ring.size(); ++i) {
        EXPECT_GT(ring[i].sentMs, ring[i - 1].sentMs) << i;
    }
    EXPECT_FALSE(form->timing().recording());

    // After Stop the run stays to be seen; clicks in the list are not part of it.
    ClickRow(1);
    EXPECT_EQ(Ring().size(), 4u);
    TimingWindow* window = OpenTiming();
    ASSERT_NE(window, nullptr);
    // The figures count only planned commands, so 3 of the 4 are timed; median, p99 and worst must
    // not decrease in that order.
    const sequencer::LatenessFigures& figures = window->figures();
    EXPECT_EQ(figures.timed, 3u);
    EXPECT_GE(figures.medianMs, 0.0);
    EXPECT_LE(figures.medianMs, figures.p99Ms);
    EXPECT_LE(figures.p99Ms, figures.worstMs);
    EXPECT_TRUE(Summary(window).startsWith(QStringLiteral("Last run: 4 commands, 3 on the grid")))
        << Summary(window).toStdString();
    EXPECT_TRUE(window->findChild<QPushButton*>(QStringLiteral("ExportCsv1"))->isEnabled());
}

// Two steps on loop: the pass number rises at each wrap while the planned time keeps counting on,
// and a new Start starts a new run.
TEST_F(TimingWindowTest, AWrapBeginsTheNextPassAndANewPlaybackForgetsTheLast) {
    SetRows({kThreeQuickSteps[0], kThreeQuickSteps[1]});
    Click(Find<QWidget>("CheckBox1")); // loop
    // Waiting for 5 commands, then Stop's all-off, gives at least 6 entries.
    PlayUntil(5);
    const sequencer::TimingRing& ring = Ring();
    ASSERT_GE(ring.size(), 6u);
    // Pairs of (pass, row): rows 1 and 2, then the wrap to row 1 of the next pass.
    const std::vector<std::pair<int, std::uint32_t>> expected = {
        {1, 1}, {1, 2}, {2, 1}, {2, 2}, {3, 1}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(std::make_pair(ring[i].pass, ring[i].row), expected[i]) << i;
        // The grid does not restart at a wrap: the fifth entry, pass 3 row 1, is planned at 4 × 50
        // = 200 ms.
        EXPECT_EQ(ring[i].plannedMs, static_cast<std::int64_t>(i) * 50) << i;
    }

    const std::uint64_t runs = form->timing().runs();
    // Start while stopped bumps the run counter and clears the ring; Start sends its first step at
    // once, so exactly one entry is left, planned at 0.
    Click(Find<QWidget>("SpeedButton1"));
    EXPECT_EQ(form->timing().runs(), runs + 1);
    ASSERT_EQ(Ring().size(), 1u) << "only the new Start's own command";
    EXPECT_EQ(Ring()[0].plannedMs, 0);
    EXPECT_TRUE(form->timing().recording());
    // Stops the new playback so it does not run on.
    Click(Find<QWidget>("SpeedButton2"));
}

// A 20-tick first step is paused for half a second: the pause shows up in pauseMs and is kept out
// of both the planned time and the lateness.
TEST_F(TimingWindowTest, APauseMovesTheGridOnAndIsNotCountedAsLateness) {
    // 20 ticks of relay 1, then relay 2.
    SetRows({"1000000000000000 -   20    ", kThreeQuickSteps[1]});
    // Start takes the first step's count from the delay field, so the row is clicked first to load
    // its delay of 20.
    ClickRow(0); // Start counts the first step down from the delay field
    Click(Find<QWidget>("SpeedButton1"));
    // Start sends the first step at once; the second must wait the 20 ticks.
    ASSERT_EQ(Ring().size(), 1u);
    form->PauseClick();
    ASSERT_TRUE(form->sequencer().paused());
    // The result of this wait is ignored: with a 1 s limit it always runs to the 500 ms mark.
    const Clock::time_point resumeAt = Clock::now() + 500ms;
    SpinUntil([&] { return Clock::now() >= resumeAt; }, 1s);
    // The second PauseClick resumes.
    form->PauseClick();
    ASSERT_TRUE(SpinUntil([&] { return Ring().size() >= 2; }, 10s));
    Click(Find<QWidget>("SpeedButton2"));

    const sequencer::TimedCommand& second = Ring()[1];
    EXPECT_EQ(second.row, 2u);
    // 20 ticks × 50 ms = 1000 ms; the pause does not move the planned time.
    EXPECT_EQ(second.plannedMs, 20 * 50);
    // At least the time it stood paused, and none of it is lateness.
    EXPECT_GE(second.pauseMs, 500.0);
    ASSERT_TRUE(second.lateMs().has_value());
    EXPECT_GE(*second.lateMs(), 0.0);
    // The lateness stays below the pause, so the paused time was taken off before lateness was
    // worked out.
    EXPECT_LT(*second.lateMs(), second.pauseMs);
    // Stop's "off//" carries the whole pause too.
    EXPECT_EQ(Ring()[2].pauseMs, second.pauseMs);
}

// The window refreshes by itself while a long playback runs, and after Stop it shows the finished
// run.
TEST_F(TimingWindowTest, ShowsThePlaybackLiveWhileItRuns) {
    TimingWindow* window = OpenTiming();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(Summary(window).startsWith(QStringLiteral("Nothing recorded yet")));
    EXPECT_FALSE(window->findChild<QPushButton*>(QStringLiteral("ExportCsv1"))->isEnabled());

    std::vector<std::string> rows;
    // 200 rows cycling through the three steps give about 200 × 50 = 10 s of show, long enough to
    // still be playing when checked.
    for (int k = 0; k < 200; ++k) {
        rows.push_back(kThreeQuickSteps[static_cast<std::size_t>(k % 3)]);
    }
    SetRows(rows);
    Click(Find<QWidget>("SpeedButton1"));
    // The window looks again by itself a few times a second, while the list plays on.
    EXPECT_TRUE(SpinUntil([&] { return window->figures().timed >= 3; }, 10s));
    EXPECT_TRUE(form->sequencer().playing());
    EXPECT_TRUE(Summary(window).startsWith(QStringLiteral("Playing: ")))
        << Summary(window).toStdString();
    Click(Find<QWidget>("SpeedButton2"));
    // After Stop the summary turns from "Playing: " to "Last run: " at the window's next refresh.
    EXPECT_TRUE(
        SpinUntil([&] { return Summary(window).startsWith(QStringLiteral("Last run: ")); }, 10s));
}

// Export writes the header and one TimingCsvLine per ring entry; a write into a missing folder is
// reported once, and a cancelled chooser does nothing.
TEST_F(TimingWindowTest, ExportWritesTheCommandLogOfTheRunAndReportsAFailedWrite) {
    SetRows(kThreeQuickSteps);
    PlayUntil(3);
    TimingWindow* window = OpenTiming();
    ASSERT_NE(window, nullptr);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("timing.csv"));
    // The chooser is replaced so no file dialog opens; the lambda holds `path` by reference, which
    // outlives the click.
    window->SetFileChooser([&](const QString&) { return std::optional<QString>(path); });
    window->findChild<QPushButton*>(QStringLiteral("ExportCsv1"))->click();

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    // Splitting on '\n' leaves an empty last element because the file ends with a line break: 1 +
    // 4 + 1 = 6.
    ASSERT_EQ(lines.size(), 1 + 4 + 1) << "header, four commands, the last line break";
    EXPECT_EQ(lines[0], QByteArray(sequencer::kLogHeader));
    for (int i = 1; i <= 4; ++i) {
        const sequencer::TimedCommand& timed = Ring()[static_cast<std::size_t>(i - 1)];
        // split drops the '\n', so it is added back before comparing with TimingCsvLine for the
        // same entry.
        EXPECT_EQ(lines[i] + '\n', sequencer::TimingCsvLine(timed, {})) << i;
    }
    // The first sent line: pass 1, row 1, the command bytes in hex, planned 0.
    EXPECT_TRUE(lines[1].startsWith("1,1,78 80 00 2F 2F,0,")) << lines[1].toStdString();
    // Stop's line leaves row and planned time empty.
    EXPECT_TRUE(lines[4].startsWith("1,,6F 66 66 2F 2F,,")) << lines[4].toStdString();
    EXPECT_TRUE(dialogs.fileProblems.isEmpty());

    // The folder "missing" does not exist in the temp dir, so this write must fail.
    const QString nowhere = dir.filePath(QStringLiteral("missing/timing.csv"));
    window->SetFileChooser([&](const QString&) { return std::optional<QString>(nowhere); });
    window->ExportClick();
    ASSERT_EQ(dialogs.fileProblems.size(), 1);
    EXPECT_TRUE(dialogs.fileProblems[0].startsWith(QStringLiteral("Export CSV: Could not write")))
        << dialogs.fileProblems[0].toStdString();
    // A failed write leaves no file behind.
    EXPECT_FALSE(QFile::exists(nowhere));

    // Cancelled: nothing asked of the disk, nothing shown.
    window->SetFileChooser([](const QString&) { return std::optional<QString>(); });
    // An empty optional stands for a cancelled chooser; the count of problems stays at 1.
    window->ExportClick();
    EXPECT_EQ(dialogs.fileProblems.size(), 1);
}

// The Timing window is a separate, non-modal window whose size and position survive the form being
// destroyed and made again.
TEST_F(TimingWindowTest, IsAWindowOfItsOwnThatKeepsWhereItWasPut) {
    TimingWindow* window = OpenTiming();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isWindow());
    EXPECT_FALSE(window->isModal());
    window->setGeometry(120, 140, 500, 300);
    const QRect placed = window->geometry();
    window->close();
    // Destroying the form also destroys its child Timing window; the new form is built on the same
    // system and dialogs.
    form.reset();

    form = std::make_unique<TForm1>(system, dialogs);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    TimingWindow* again = OpenTiming();
    ASSERT_NE(again, nullptr);
    // The new window opens at the old size and place, so the placement outlives the form that made
    // it.
    EXPECT_EQ(again->geometry().size(), placed.size());
    EXPECT_EQ(again->geometry().topLeft(), placed.topLeft());
}

} // namespace
} // namespace ui::testing
