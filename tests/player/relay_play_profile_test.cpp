// relay-play with a board profile, as a child process against the pseudo-terminal board:
// interlocks, break-before-make on the wire, names in the dry run, wear counts that survive
// a kill.
#include "board/board_command.h"
#include "board/profile_store.h"
#include "sequence/sequence_file.h"
#include "sequence/step_text.h"
#include "support/test_board.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using testsupport::Received;

// Starts from the all-off pattern and sets each listed relay's character to '1'; relays count from
// 1, so {1, 3} sets indices 0 and 2.
std::string Pattern(std::initializer_list<int> on) {
    std::string p(sequence::kAllOffPattern);
    for (const int k : on) {
        p[static_cast<std::size_t>(k - 1)] = '1';
    }
    return p;
}

// BuildStepText's result is dereferenced unchecked, so each pattern and delay used here must be
// ones it accepts; the delay goes in as decimal text.
std::string Step(std::initializer_list<int> on, long delay) {
    return *sequence::BuildStepText(Pattern(on), std::to_string(delay));
}

Received SetOf(std::initializer_list<int> on) {
    return Received::Of(board::SetRelaysCommand(Pattern(on)));
}

struct ChildRun {
    int exitCode = -1;
    QString out;
    QString err;
};

class RelayPlayProfileTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // The board is known by its port name, "pts/3" as "pts_3".
    QString Key() const {
        return QString::fromStdString(board.SlaveName())
            .replace(QLatin1Char('/'), QLatin1Char('_'));
    }
    // Truncates and rewrites the whole profile as one section named by Key(), so each call
    // replaces what the last one wrote.
    void WriteProfile(const QByteArray& body) {
        QFile file(profile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("[" + Key().toUtf8() + "]\n" + body);
    }
    // An unreadable profile reads as empty; tests compare these bytes before and after a run to
    // show the file was left untouched.
    QByteArray ProfileText() const {
        QFile file(profile);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Binary mode keeps the encoder's CR and LF bytes unchanged; every call overwrites the same
    // show.txt.
    QString WriteShow(const std::vector<std::string>& steps) {
        const QString path = dir.filePath(QStringLiteral("show.txt"));
        std::ofstream(path.toStdString(), std::ios::binary) << sequence::EncodeSequenceFile(steps);
        return path;
    }
    // Port and profile come first, then the extra arguments; a run built without Args has neither.
    QStringList Args(const QStringList& more) const {
        return QStringList{QStringLiteral("--port"), QString::fromStdString(board.SlavePath()),
                           QStringLiteral("--profile"), profile} +
               more;
    }
    // The waits are EXPECTs, so a child that hangs still yields a ChildRun for the test to check.
    static ChildRun Run(const QStringList& args) {
        QProcess process;
        process.start(QStringLiteral(RELAY_PLAY_PATH), args);
        EXPECT_TRUE(process.waitForStarted(10000));
        EXPECT_TRUE(process.waitForFinished(60000));
        return {process.exitCode(), QString::fromLocal8Bit(process.readAllStandardOutput()),
                QString::fromLocal8Bit(process.readAllStandardError())};
    }

    // Declared before profile because profile's initializer calls dir.filePath, and members
    // initialize in declaration order.
    QTemporaryDir dir;
    QString profile = dir.filePath(QStringLiteral("boards.ini"));
    testsupport::TestBoard board;
};

// Relays 1 and 2 share group A with a 100 ms break; relay 3 has no group and a name with a comma,
// which the CSV outputs must quote.
const QByteArray kMotor = "groupA\\breakMs=100\n"
                          "relay1\\name=Motor forward\n"
                          "relay1\\group=A\n"
                          "relay2\\name=Motor reverse\n"
                          "relay2\\group=A\n"
                          "relay3\\name=Pump, main\n";

// Step 2 turns on relays 1 and 2 together in group A, so both a real run and a dry run must refuse
// it before anything is sent.
TEST_F(RelayPlayProfileTest, AShowThatBreaksAnInterlockIsRefusedNamingTheStep) {
    WriteProfile(kMotor);
    const QString show = WriteShow({Step({3}, 2), Step({1, 2}, 2)});
    for (const QStringList& mode : {QStringList{}, QStringList{QStringLiteral("--dry-run")}}) {
        const ChildRun run = Run(Args(mode + QStringList{show}));
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.err.contains(QStringLiteral(
            "Step 2 breaks an interlock: Relay 2 (Motor reverse) is interlocked with relay 1 "
            "(Motor forward) in group A.")))
            << run.err.toStdString();
    }
    // Gives stray bytes time to reach the board before checking that it saw none.
    std::this_thread::sleep_for(100ms);
    EXPECT_TRUE(board.received().empty());
}

// Each change that switches on a group-A relay first sends the pattern without it, waits the
// group's break, then sends it with it; relay 3 stays on until the third step.
TEST_F(RelayPlayProfileTest, BreakBeforeMakeReachesTheBoardInOrderLogsItAndCounts) {
    WriteProfile(kMotor);
    // 200 ms each; relay 1 to relay 2 passes a 100 ms break.
    const QString show = WriteShow({Step({1, 3}, 4), Step({2, 3}, 4), Step({}, 4)});
    const QString log = dir.filePath(QStringLiteral("run.csv"));
    const ChildRun run = Run(Args({QStringLiteral("--log"), log, show}));
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();

    // After the open the board may hold either motor relay: relay 1 waits its break too.
    const std::vector<Received> expected{SetOf({3}), SetOf({1, 3}),
                                         SetOf({3}), SetOf({2, 3}),
                                         SetOf({}),  Received::Of(board::kAllOffCommand)};
    // Break and make for each of the first two steps, the third step's empty pattern, then the
    // closing all-off command.
    ASSERT_EQ(board.WaitForReceived(expected.size(), 5s), expected);
    const auto times = board.receivedTimes();
    // Loosely: the break is never shorter than asked; the machine may stall longer.
    EXPECT_GE(times[3] - times[2], 95ms);
    EXPECT_GE(times[1] - times[0], 95ms);

    QFile file(log);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines =
        QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // A header and six rows, one per command; lines[3] is step 2's break and lines[4] its make,
    // planned at 200 and 300 ms since each step of delay 4 lasts 200 ms.
    ASSERT_EQ(lines.size(), 7) << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(lines[3].section(QLatin1Char(','), 0, 3), QStringLiteral("1,2,78 20 00 2F 2F,200"));
    EXPECT_EQ(lines[3].section(QLatin1Char(','), 7),
              QStringLiteral("break-before-make: 100 ms break in group A"));
    EXPECT_EQ(lines[4].section(QLatin1Char(','), 0, 3), QStringLiteral("1,2,78 60 00 2F 2F,300"));
    EXPECT_EQ(lines[4].section(QLatin1Char(','), 7),
              QStringLiteral("make after 100 ms break in group A"));

    // Each relay was switched on once in this run, so each saved count must be 1, and relay 3's
    // comma-holding name must survive the save.
    const board::LoadedProfile counted = board::ProfileStore(profile).Load(Key());
    ASSERT_FALSE(counted.problem);
    EXPECT_EQ(counted.profile.relay(1).operations, 1);
    EXPECT_EQ(counted.profile.relay(2).operations, 1);
    EXPECT_EQ(counted.profile.relay(3).operations, 1);
    EXPECT_EQ(counted.profile.relay(3).name, "Pump, main");
}

// With --port a picture's lanes carry the board's names; the port is not opened.
TEST_F(RelayPlayProfileTest, APlotNamesTheLanesOfTheBoardOnThePort) {
    // Only relay 1 is named, so only the first lane's label can differ between the two pictures.
    WriteProfile("relay1\\name=Lamp\n");
    const QString show = WriteShow({Step({1}, 4), Step({2}, 4)});
    const QString named = dir.filePath(QStringLiteral("named.png"));
    const QString plain = dir.filePath(QStringLiteral("plain.png"));
    ASSERT_EQ(Run(Args({QStringLiteral("--plot"), named, show})).exitCode, 0);
    ASSERT_EQ(Run({QStringLiteral("--plot"), plain, show}).exitCode, 0);
    const QImage withNames(named);
    const QImage without(plain);
    ASSERT_EQ(withNames.size(), without.size());
    // The label column of the first lane differs, the plot does not.
    const auto differ = [&](const QRect& area) {
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                if (withNames.pixel(x, y) != without.pixel(x, y)) {
                    return true;
                }
            }
        }
        return false;
    };
    // Pixel areas of the picture's layout: first the first lane's label, then the plot to its
    // right; a single differing pixel is enough.
    EXPECT_TRUE(differ(QRect(20, 0, 90, 30)));
    EXPECT_FALSE(differ(QRect(130, 0, withNames.width() - 140, withNames.height() - 40)));
    std::this_thread::sleep_for(100ms);
    EXPECT_TRUE(board.received().empty());
}

// The names column lists the relays on after each row, joined by '; ' and quoted when a comma
// appears; the closing all-off row has no row number or note.
TEST_F(RelayPlayProfileTest, ADryRunPrintsTheNamesAndTheBreaksAndCountsNothing) {
    WriteProfile(kMotor);
    const QByteArray before = ProfileText();
    const QString show = WriteShow({Step({1, 3}, 4), Step({2}, 4)});
    const ChildRun run = Run(Args({QStringLiteral("--dry-run"), show}));
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts),
              QStringList(
                  {"pass,row,command,planned_ms,note,names",
                   "1,1,78 20 00 2F 2F,0,break-before-make: 100 ms break in group A,\"Pump, main\"",
                   "1,1,78 A0 00 2F 2F,100,make after 100 ms break in group A,\"Motor forward; "
                   "Pump, main\"",
                   "1,2,78 00 00 2F 2F,200,break-before-make: 100 ms break in group A,",
                   "1,2,78 40 00 2F 2F,300,make after 100 ms break in group A,Motor reverse",
                   "1,,6F 66 66 2F 2F,400,,"}))
        << run.out.toStdString();
    EXPECT_EQ(ProfileText(), before);
}

TEST_F(RelayPlayProfileTest, AMalformedProfileIsRefusedAndLeftAsItIs) {
    // relay2's group Q must be refused with an error quoting that entry as it stands in the file.
    WriteProfile("relay1\\group=A\nrelay2\\group=Q\n");
    const QByteArray before = ProfileText();
    const ChildRun run = Run(Args({WriteShow({Step({1}, 2)})}));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains(QStringLiteral("relay2\\group=Q"))) << run.err.toStdString();
    EXPECT_EQ(ProfileText(), before);
    std::this_thread::sleep_for(100ms);
    EXPECT_TRUE(board.received().empty());
}

// Killed without a chance to save: what was counted more than 10 s before is in the file,
// and the file still reads.
TEST_F(RelayPlayProfileTest, AKillMidShowLosesAtMostTenSecondsOfCounts) {
    WriteProfile("relay1\\name=Lamp\n");
    const QString show = WriteShow({Step({1}, 2), Step({}, 2)});
    QProcess process;
    // --repeat plays until the kill; each pass turns relay 1 on for one step and off for the next.
    process.start(QStringLiteral(RELAY_PLAY_PATH), Args({QStringLiteral("--repeat"), show}));
    ASSERT_TRUE(process.waitForStarted(10000));
    // Timing starts at the first command; 12.5 s leaves more than 10 s of counts old enough to
    // have been saved.
    board.WaitForReceived(1, 10s);
    std::this_thread::sleep_for(12500ms);
    ::kill(static_cast<pid_t>(process.processId()), SIGKILL);
    process.waitForFinished(10000);
    // Read after the child has exited; ons older than 10 s before this point must already be in
    // the file.
    const auto killedAt = testsupport::TestBoard::Clock::now();

    const std::vector<Received> received = board.received();
    const auto times = board.receivedTimes();
    long long onsBeforeLastTenSeconds = 0;
    long long ons = 0;
    // Counts every SetOf({1}) receipt and, separately, those older than 10 s; the saved count must
    // lie between the two.
    for (std::size_t i = 0; i < received.size(); ++i) {
        if (received[i] == SetOf({1})) {
            ++ons;
            if (times[i] < killedAt - 10s) {
                ++onsBeforeLastTenSeconds;
            }
        }
    }
    const board::LoadedProfile saved = board::ProfileStore(profile).Load(Key());
    // The message is streamed only when the assertion fails, that is, only when problem holds a
    // value.
    ASSERT_FALSE(saved.problem) << saved.problem->toStdString();
    EXPECT_EQ(saved.profile.relay(1).name, "Lamp");
    EXPECT_GT(onsBeforeLastTenSeconds, 0);
    EXPECT_GE(saved.profile.relay(1).operations, onsBeforeLastTenSeconds);
    EXPECT_LE(saved.profile.relay(1).operations, ons);
}

} // namespace
