// The window's timing export and relay-play's --log for the same show: the same lines, column
// by column, apart from the times themselves and the end (Stop here, the show's end there).
#include "window_fixture.h"

#include "sequence/sequence_file.h"
#include "sequencer/timing_csv.h"
#include "support/test_board.h"
#include "ui/timing_window.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <chrono>
#include <fstream>

namespace ui::testing {
namespace {

using namespace std::chrono_literals;

const std::vector<std::string> kShow = {
    "1000000000000000 -    1    ", "0100000000000000 -    2    ", "0010000000000000 -    1    "};

QList<QByteArray> Lines(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    QList<QByteArray> lines = file.readAll().split('\n');
    EXPECT_EQ(lines.value(lines.size() - 1), QByteArray()) << "ends with a line break";
    lines.removeLast();
    return lines;
}

// The number formats of a sent line: whole planned ms without pauses, microseconds after.
void ExpectSentLineShape(const QByteArray& line) {
    static const QRegularExpression shape(QStringLiteral(
        R"(^\d+,\d*,([0-9A-F]{2} ){4}[0-9A-F]{2},\d*,\d+\.\d{3},(-?\d+\.\d{3})?,\d+\.\d{3}$)"));
    EXPECT_TRUE(shape.match(QString::fromLatin1(line)).hasMatch()) << line.toStdString();
}

class TimingLogFormatTest : public WindowTest {};

TEST_F(TimingLogFormatTest, TheWindowsExportIsRelayPlaysLogForTheSameShow) {
    QTemporaryDir dir;
    const QString show = dir.filePath(QStringLiteral("show.txt"));
    std::ofstream(show.toStdString(), std::ios::binary) << sequence::EncodeSequenceFile(kShow);

    // relay-play, once through, on a board of its own.
    testsupport::TestBoard board;
    const QString log = dir.filePath(QStringLiteral("relay-play.csv"));
    QProcess relayPlay;
    relayPlay.start(QStringLiteral(RELAY_PLAY_PATH),
                    {QStringLiteral("--port"), QString::fromStdString(board.SlavePath()),
                     QStringLiteral("--log"), log, show});
    ASSERT_TRUE(relayPlay.waitForFinished(60000));
    ASSERT_EQ(relayPlay.exitCode(), 0) << relayPlay.readAllStandardError().toStdString();

    // The window plays it once through and is stopped after its last step.
    SetRows(kShow);
    Click(Find<QWidget>("SpeedButton1"));
    const auto& ring = form->timing().ring();
    const auto end = std::chrono::steady_clock::now() + 10s;
    while (ring.size() < kShow.size() && std::chrono::steady_clock::now() < end) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    Click(Find<QWidget>("SpeedButton2"));
    form->findChild<QAction*>(QStringLiteral("Timing1"))->trigger();
    auto* window = form->findChild<TimingWindow*>();
    ASSERT_NE(window, nullptr);
    const QString exported = dir.filePath(QStringLiteral("window.csv"));
    window->SetFileChooser([&](const QString&) { return std::optional<QString>(exported); });
    window->ExportClick();

    const QList<QByteArray> theirs = Lines(log);
    const QList<QByteArray> ours = Lines(exported);
    ASSERT_EQ(ours.size(), theirs.size()) << "header, three steps, off//";
    ASSERT_EQ(ours.size(), 5);
    EXPECT_EQ(ours[0], theirs[0]);
    for (int i = 1; i < ours.size(); ++i) {
        ExpectSentLineShape(ours[i]);
        ExpectSentLineShape(theirs[i]);
        const QList<QByteArray> a = ours[i].split(',');
        const QList<QByteArray> b = theirs[i].split(',');
        // pass, row and command always; the planned time for each step (relay-play's own
        // end is on the grid, the window's Stop is not).
        const int same = i < 4 ? 4 : 3;
        EXPECT_EQ(a.mid(0, same), b.mid(0, same)) << i;
    }
    EXPECT_EQ(ours[2].split(',').value(3), QByteArray("50"));
    EXPECT_EQ(ours[3].split(',').value(3), QByteArray("150"));
}

} // namespace
} // namespace ui::testing
