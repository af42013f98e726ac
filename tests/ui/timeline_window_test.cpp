// View > Timeline and File > Export picture through the whole window on a stand-in port.
#include "window_fixture.h"

#include "picture/picture_export.h"
#include "picture/timeline_painter.h"
#include "support/file_bytes.h"
#include "ui/timeline_window.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>

namespace ui::testing {
namespace {

using namespace std::chrono_literals;

// Delays 4, 2 and 6 make 12 ticks, one relay per step.
const std::string kA = "1000000000000000 -    4    ";
const std::string kB = "0010000000000000 -    2    ";
const std::string kC = "0000000000000001 -    6    ";

class TimelineWindowTest : public WindowTest {
protected:
    void Trigger(const char* action) const { Find<QAction>(action)->trigger(); }
    TimelineWindow& Timeline() {
        // The timeline is opened through its View action and then taken from the window.
        Trigger("Timeline1");
        TimelineWindow* timeline = form->timeline();
        EXPECT_NE(timeline, nullptr);
        EXPECT_TRUE(timeline->isVisible());
        return *timeline;
    }
    void Load(const std::vector<std::string>& rows) {
        QByteArray bytes;
        for (const std::string& row : rows) {
            // Each row ends with \r\r\n, and Open must still read one step per row.
            bytes += QByteArray::fromStdString(row) + "\r\r\n";
        }
        testsupport::WriteAll(Path("show.txt"), bytes);
        // The recorded Open dialog answers with this path.
        dialogs.openAnswer = Path("show.txt");
        Trigger("Open1");
        // Commands sent while opening are dropped.
        system.TakeCommands();
    }
    QString Path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    // The canvas x of the middle of a step.
    static QPoint StepPoint(TimelineWindow& timeline, std::size_t step) {
        const sequence::ShowSummary& summary = timeline.summary();
        // Start of the step plus half its ticks; step 1 here starts at 4 and lasts 2, giving tick
        // 5.
        const double middle = static_cast<double>(summary.StepStart(step)) +
                              static_cast<double>(summary.ticks(step)) / 2.0;
        const QRect plot = timeline.canvas()->PlotRect();
        // XAtTick gives an x within the plot, so the plot's left edge is added; y is the plot's
        // middle line.
        return {plot.left() + static_cast<int>(picture::XAtTick(timeline.frame(), middle)),
                plot.center().y()};
    }
    void TearDown() override {
        // Closed, so that the next window does not open it again.
        if (form->timeline() != nullptr) {
            form->timeline()->close();
        }
    }

    // Holds the show file and the exports, and is removed along with the fixture.
    QTemporaryDir dir;
};

TEST_F(TimelineWindowTest, FollowsEditsUndoOpenAndPasteAtOnce) {
    TimelineWindow& timeline = Timeline();
    // A fresh window has one step.
    EXPECT_EQ(timeline.summary().stepCount(), 1u);
    Load({kA, kB, kC});
    EXPECT_EQ(timeline.summary().stepCount(), 3u);
    EXPECT_EQ(timeline.summary().totalTicks(), 12u);

    // The delay field rewrites the current row: one row changes.
    form->StringGrid1Click(1);
    // Row 1 goes from 2 ticks to 10: 4 + 10 + 6 = 20.
    form->Edit1Change(QStringLiteral("10"));
    EXPECT_EQ(timeline.summary().ticks(1), 10);
    EXPECT_EQ(timeline.summary().totalTicks(), 20u);
    Trigger("Undo1");
    EXPECT_EQ(timeline.summary().ticks(1), 2);

    // Add makes four steps, and one undo takes it back to three.
    form->SpeedButton3Click(); // ADD
    EXPECT_EQ(timeline.summary().stepCount(), 4u);
    Trigger("Undo1");
    EXPECT_EQ(timeline.summary().stepCount(), 3u);

    // Two copies of kC on the clipboard: the paste gives 5 steps and 12 + 6 + 6 = 24 ticks.
    QApplication::clipboard()->setText(QString::fromStdString(kC + "\n" + kC + "\n"));
    Trigger("PasteSteps1");
    EXPECT_EQ(timeline.summary().stepCount(), 5u);
    EXPECT_EQ(timeline.summary().totalTicks(), 24u);
    EXPECT_TRUE(dialogs.errors.isEmpty());
}

TEST_F(TimelineWindowTest, AClickSelectsTheStepAndADragDoesNothing) {
    Load({kA, kB, kC});
    TimelineWindow& timeline = Timeline();
    timeline.resize(900, 420);
    // A fixed size and Fit make the StepPoint positions repeatable.
    timeline.Fit();
    QTest::mouseClick(timeline.canvas(), Qt::LeftButton, {}, StepPoint(timeline, 2));
    EXPECT_EQ(form->sequencer().currentRow(), 2u);
    // The pattern is the first 16 characters of kC.
    EXPECT_EQ(system.TakeCommands(), std::vector<std::string>{PatternCommand(kC.substr(0, 16))});

    // Pressed on step 1 and let go on step 0: nothing.
    QTest::mousePress(timeline.canvas(), Qt::LeftButton, {}, StepPoint(timeline, 1));
    QTest::mouseMove(timeline.canvas(), StepPoint(timeline, 0));
    QTest::mouseRelease(timeline.canvas(), Qt::LeftButton, {}, StepPoint(timeline, 0));
    EXPECT_EQ(form->sequencer().currentRow(), 2u);
    EXPECT_TRUE(system.TakeCommands().empty());
}

TEST_F(TimelineWindowTest, ZoomKeepsTheTimeUnderTheMouseAndFitShowsAll) {
    Load({kA, kB, kC});
    TimelineWindow& timeline = Timeline();
    timeline.resize(900, 420);
    timeline.Fit();
    // Kept so that the Fit button can be checked against it at the end.
    const double fitted = timeline.frame().ticksPerPixel;
    const QPoint at = StepPoint(timeline, 1);
    // Measured from the plot's left edge, the same origin TickAtX uses.
    const double x = at.x() - timeline.canvas()->PlotRect().left();
    const double tickUnderMouse = picture::TickAtX(timeline.frame(), x);
    // A delta of 240 with Ctrl held zooms in: fewer ticks per pixel, and the tick under x stays
    // within 1e-6.
    QWheelEvent zoomIn(at, timeline.canvas()->mapToGlobal(at), {}, QPoint(0, 240), Qt::NoButton,
                       Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(timeline.canvas(), &zoomIn);
    EXPECT_LT(timeline.frame().ticksPerPixel, fitted);
    EXPECT_NEAR(picture::TickAtX(timeline.frame(), x), tickUnderMouse, 1e-6);

    const double firstBefore = timeline.frame().firstTick;
    // A plain wheel turn of -120 scrolls the view later in time.
    QWheelEvent scroll(at, timeline.canvas()->mapToGlobal(at), {}, QPoint(0, -120), Qt::NoButton,
                       Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(timeline.canvas(), &scroll);
    EXPECT_GT(timeline.frame().firstTick, firstBefore);

    QTest::mouseClick(timeline.findChild<QWidget*>(QStringLiteral("TimelineFit")), Qt::LeftButton);
    // Fit gives back exactly the earlier scale and starts at tick 0.
    EXPECT_DOUBLE_EQ(timeline.frame().ticksPerPixel, fitted);
    EXPECT_EQ(timeline.frame().firstTick, 0.0);
}

TEST_F(TimelineWindowTest, ThePlayheadMovesWithinThePlayingStep) {
    // A 40-tick first step keeps playback in step 0 while the samples are taken.
    Load({"1000000000000000 -   40    ", kB});
    TimelineWindow& timeline = Timeline();
    EXPECT_FALSE(timeline.PlayheadTick().has_value());
    form->SpeedButton1Click(); // START
    std::optional<double> last = timeline.PlayheadTick();
    ASSERT_TRUE(last.has_value());
    int moved = 0;
    // Ten samples 30 ms apart; while row 0 plays, the playhead never moves back and stays at or
    // below 40.
    for (int n = 0; n < 10; ++n) {
        QTest::qWait(30);
        const std::optional<double> now = timeline.PlayheadTick();
        ASSERT_TRUE(now.has_value());
        if (form->sequencer().currentRow() == 0) {
            EXPECT_GE(*now, *last);
            EXPECT_LE(*now, 40.0);
        }
        moved += *now > *last ? 1 : 0;
        last = now;
    }
    EXPECT_GE(moved, 5) << "between ticks too, not only on them";
    form->SpeedButton2Click(); // STOP
    EXPECT_FALSE(timeline.PlayheadTick().has_value());
}

TEST_F(TimelineWindowTest, ExportWritesTheWholeShowAsPngOrSvg) {
    // A row with an x in its pattern is included, and the picture must still cover the whole show.
    Load({kA, "00x1000000000000 -    3    ", kC});
    dialogs.saveAnswer = Path("show.png");
    Trigger("ExportPicture1");
    // The save dialog is asked with show.png as the suggested name.
    EXPECT_EQ(dialogs.saveAsked, QStringList{"show.png"});
    const QImage png(Path("show.png"));
    const sequence::ShowSummary summary(form->sequencer().steps().rows());
    // The size must match FittedPictureSize for a summary built from the same rows.
    EXPECT_EQ(png.size(), picture::FittedPictureSize(summary));

    dialogs.saveAnswer = Path("show.svg");
    Trigger("ExportPicture1");
    // Whether SVG can be written depends on CanWriteSvg; if it cannot, exactly one file problem
    // suggests a .png instead.
    if (picture::CanWriteSvg()) {
        EXPECT_TRUE(testsupport::ReadAll(Path("show.svg")).contains("<svg"));
    } else {
        ASSERT_EQ(dialogs.fileProblems.size(), 1);
        // takeFirst empties the list, so the size check below counts only the failure to come.
        EXPECT_TRUE(dialogs.fileProblems.takeFirst().contains("export a .png picture instead"));
    }

    // A folder that does not exist gives one file problem that names the path.
    dialogs.saveAnswer = Path("no-such-folder/show.png");
    Trigger("ExportPicture1");
    ASSERT_EQ(dialogs.fileProblems.size(), 1);
    EXPECT_TRUE(dialogs.fileProblems.front().contains("no-such-folder/show.png"));
    EXPECT_TRUE(system.TakeCommands().empty()) << "exporting sends nothing";
}

#ifdef RELAY_PLAY_PATH
// Built only when RELAY_PLAY_PATH is defined; it runs that program with --plot, an output path and
// the show file, waits up to 30 s, and requires exit code 0.
TEST_F(TimelineWindowTest, RelayPlayPlotDrawsTheSamePictureAsExport) {
    Load({kA, kB, "00x1000000000000 -    3    ", kC, "0110000000000000 -   30    "});
    dialogs.saveAnswer = Path("window.png");
    Trigger("ExportPicture1");
    QProcess play;
    play.start(QStringLiteral(RELAY_PLAY_PATH),
               {QStringLiteral("--plot"), Path("play.png"), Path("show.txt")});
    ASSERT_TRUE(play.waitForFinished(30000));
    ASSERT_EQ(play.exitCode(), 0) << play.readAllStandardError().toStdString();
    const QImage window(Path("window.png"));
    const QImage plotted(Path("play.png"));
    ASSERT_FALSE(window.isNull());
    EXPECT_EQ(window.size(), plotted.size());
    // QImage equality compares format and pixels, so the two pictures must match pixel for pixel.
    EXPECT_TRUE(window == plotted) << "the pictures differ";
}
#endif

TEST_F(TimelineWindowTest, IsRememberedOpenOrClosedWithItsPlace) {
    TimelineWindow& timeline = Timeline();
    timeline.resize(700, 380);
    // Closing records the timeline's state; a new window on the same system and dialogs reopens it
    // at 700 × 380.
    form->close();
    form = std::make_unique<TForm1>(system, dialogs);
    ASSERT_NE(form->timeline(), nullptr);
    EXPECT_TRUE(form->timeline()->isVisible()) << "open at the end of the last run";
    EXPECT_EQ(form->timeline()->size(), QSize(700, 380));

    form->timeline()->close();
    form->close();
    form = std::make_unique<TForm1>(system, dialogs);
    // With the timeline closed before the window, the next window shows none.
    EXPECT_FALSE(form->timeline() != nullptr && form->timeline()->isVisible());
}

} // namespace
} // namespace ui::testing
