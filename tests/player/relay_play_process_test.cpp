// relay-play as a user runs it: a child process against the pseudo-terminal board.
#include "board/qt_serial_system.h"
#include "player/options.h"
#include "player/relay_play.h"
#include "sequence/sequence_file.h"
#include "sequence/step_text.h"
#include "support/listed_ports_system.h"
#include "support/test_board.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <signal.h>
#include <termios.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using testsupport::Received;

std::string Pattern(int relayOn) {
    std::string p(sequence::kAllOffPattern);
    p[static_cast<std::size_t>(relayOn - 1)] = '1';
    return p;
}

Received SetOf(int relayOn) {
    return Received::Of(board::SetRelaysCommand(Pattern(relayOn)));
}

const Received kAllOff = Received::Of(board::kAllOffCommand);

struct ChildRun {
    int exitCode = -1;
    bool normalExit = false;
    QString out;
    QString err;
};

class RelayPlayProcess : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // 3, 1 and 2 ticks: 150, 50 and 100 ms.
        show = WriteShow("show.txt", {Step(1, 3), Step(2, 1), Step(3, 2)});
    }

    static std::string Step(int relayOn, long delay) {
        return *sequence::BuildStepText(Pattern(relayOn), std::to_string(delay));
    }

    QString WriteShow(const QString& name, const std::vector<std::string>& steps) {
        const QString path = dir.filePath(name);
        std::ofstream(path.toStdString(), std::ios::binary) << sequence::EncodeSequenceFile(steps);
        return path;
    }

    static void Start(QProcess& process, const QStringList& args) {
        process.start(QStringLiteral(RELAY_PLAY_PATH), args);
        ASSERT_TRUE(process.waitForStarted(10000));
    }

    static ChildRun Finish(QProcess& process) {
        EXPECT_TRUE(process.waitForFinished(60000));
        return {process.exitCode(), process.exitStatus() == QProcess::NormalExit,
                QString::fromLocal8Bit(process.readAllStandardOutput()),
                QString::fromLocal8Bit(process.readAllStandardError())};
    }

    static ChildRun RelayPlay(const QStringList& args) {
        QProcess process;
        Start(process, args);
        return Finish(process);
    }

    static QStringList ReadLines(const QString& path) {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    static QStringList Column(const QStringList& csvLines, int column) {
        QStringList values;
        for (const QString& line : csvLines.mid(1)) {
            values << line.split(QLatin1Char(',')).value(column);
        }
        return values;
    }

    QTemporaryDir dir;
    QString show;
    testsupport::TestBoard board;
};

TEST_F(RelayPlayProcess, TwoPassesSendTheSixPatternsThenOffAndLogThePlannedGrid) {
    const QString log = dir.filePath(QStringLiteral("run.csv"));
    const ChildRun run = RelayPlay(
        {QStringLiteral("--port"), QString::fromStdString(board.SlavePath()),
         QStringLiteral("--times"), QStringLiteral("2"), QStringLiteral("--log"), log, show});
    EXPECT_TRUE(run.normalExit);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();

    const std::vector<Received> expected{SetOf(1), SetOf(2), SetOf(3), SetOf(1),
                                         SetOf(2), SetOf(3), kAllOff};
    EXPECT_EQ(board.WaitForReceived(expected.size(), 5s), expected);

    const QStringList lines = ReadLines(log);
    ASSERT_EQ(lines.size(), 8) << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("pass,row,command,planned_ms,sent_ms,late_ms"));
    EXPECT_EQ(Column(lines, 0), QStringList({"1", "1", "1", "2", "2", "2", "2"}));
    EXPECT_EQ(Column(lines, 1), QStringList({"1", "2", "3", "1", "2", "3", ""}));
    EXPECT_EQ(Column(lines, 2)[0], QStringLiteral("78 80 00 2F 2F"));
    EXPECT_EQ(Column(lines, 2)[6], QStringLiteral("6F 66 66 2F 2F"));
    EXPECT_EQ(Column(lines, 3), QStringList({"0", "150", "200", "300", "450", "500", "600"}));
    // The sent times only in order and consistent with their lateness: the machine stalls.
    double previous = -1.0;
    for (const QString& line : lines.mid(1)) {
        const QStringList f = line.split(QLatin1Char(','));
        const double planned = f[3].toDouble();
        const double sent = f[4].toDouble();
        EXPECT_GE(sent, previous) << line.toStdString();
        EXPECT_GT(sent, planned - 1.0) << line.toStdString();
        EXPECT_NEAR(f[5].toDouble(), sent - planned, 0.002) << line.toStdString();
        previous = sent;
    }

    EXPECT_TRUE(run.err.contains(QStringLiteral("7 commands sent"))) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("drift at the end")));
    EXPECT_FALSE(run.err.contains(QLatin1Char('\r'))) << "no progress line off a terminal";
}

TEST_F(RelayPlayProcess, ADryRunPrintsWhatARealRunLogsAndOpensNoPort) {
    const QString log = dir.filePath(QStringLiteral("run.csv"));
    const ChildRun real =
        RelayPlay({QStringLiteral("-p"), QString::fromStdString(board.SlavePath()),
                   QStringLiteral("-n"), QStringLiteral("2"), QStringLiteral("--log"), log, show});
    ASSERT_EQ(real.exitCode, 0) << real.err.toStdString();
    board.WaitForReceived(7, 5s);
    board.Clear();

    const ChildRun dry =
        RelayPlay({QStringLiteral("--dry-run"), QStringLiteral("-n"), QStringLiteral("2"),
                   QStringLiteral("-p"), QString::fromStdString(board.SlavePath()), show});
    EXPECT_EQ(dry.exitCode, 0) << dry.err.toStdString();
    QStringList planned;
    for (const QString& line : ReadLines(log)) {
        planned << line.section(QLatin1Char(','), 0, 3);
    }
    EXPECT_EQ(dry.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts), planned);
    std::this_thread::sleep_for(100ms);
    EXPECT_TRUE(board.received().empty());
}

class StopBySignal : public RelayPlayProcess, public testing::WithParamInterface<int> {};

bool SameSettings(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && cfgetospeed(&a) == cfgetospeed(&b);
}

TEST_P(StopBySignal, EndsWithOffAndReleasesThePort) {
    const termios found = *board.Settings();
    const QString log = dir.filePath(QStringLiteral("run.csv"));
    QProcess process;
    Start(process, {QStringLiteral("--port"), QString::fromStdString(board.SlavePath()),
                    QStringLiteral("--repeat"), QStringLiteral("--log"), log, show});
    ASSERT_GE(board.WaitForReceived(4, 20s).size(), 4u) << "the show runs";
    ::kill(static_cast<pid_t>(process.processId()), GetParam());
    const ChildRun run = Finish(process);
    EXPECT_TRUE(run.normalExit);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    ASSERT_FALSE(board.received().empty());
    EXPECT_EQ(board.received().back(), kAllOff);
    for (const Received& r : board.received()) {
        EXPECT_EQ(r.kind == Received::Kind::SetRelays || r == kAllOff, true) << r;
    }
    // The port's own settings are back: it was closed in order, not dropped by a dying process.
    ASSERT_TRUE(board.Settings());
    EXPECT_TRUE(SameSettings(*board.Settings(), found));
    const QStringList lines = ReadLines(log);
    ASSERT_GE(lines.size(), 2);
    EXPECT_TRUE(lines.back().contains(QStringLiteral(",,6F 66 66 2F 2F,,")))
        << lines.back().toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("commands sent")));
}

INSTANTIATE_TEST_SUITE_P(Signals, StopBySignal, testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const auto& info) {
                             return info.param == SIGTERM  ? std::string("SIGTERM")
                                    : info.param == SIGINT ? std::string("SIGINT")
                                                           : std::string("SIGHUP");
                         });

TEST_F(RelayPlayProcess, HoldKeepsTheLastPatternUntilStopped) {
    QProcess process;
    Start(process, {QStringLiteral("--port"), QString::fromStdString(board.SlavePath()),
                    QStringLiteral("--hold"), show});
    const std::vector<Received> played{SetOf(1), SetOf(2), SetOf(3)};
    EXPECT_EQ(board.WaitForReceived(3, 20s), played);
    // Well past the end of the pass nothing more has come.
    EXPECT_FALSE(process.waitForFinished(1000));
    EXPECT_EQ(board.received(), played);
    process.terminate();
    const ChildRun run = Finish(process);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(board.received().back(), kAllOff);
}

TEST_F(RelayPlayProcess, APortThatGoesAwayEndsTheShowWithAFailure) {
    QProcess process;
    Start(process, {QStringLiteral("--port"), QString::fromStdString(board.SlavePath()),
                    QStringLiteral("--repeat"), show});
    ASSERT_GE(board.WaitForReceived(2, 20s).size(), 2u);
    board.Unplug();
    const ChildRun run = Finish(process);
    EXPECT_TRUE(run.normalExit);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains(QStringLiteral("failed during the show")))
        << run.err.toStdString();
}

struct RefusedRun {
    const char* name;
    QStringList (*args)(const QString& dir, const QString& show);
    int exitCode;
    const char* says;
};

class RefusedRuns : public RelayPlayProcess, public testing::WithParamInterface<RefusedRun> {};

TEST_P(RefusedRuns, ExitWithTheirCodeAndSayWhy) {
    const RefusedRun& c = GetParam();
    const ChildRun run = RelayPlay(c.args(dir.path(), show));
    EXPECT_TRUE(run.normalExit);
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.says))) << run.err.toStdString();
    EXPECT_TRUE(board.received().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedRuns,
    testing::Values(RefusedRun{"folder_as_file",
                               [](const QString& d, const QString&) {
                                   return QStringList{QStringLiteral("--dry-run"), d};
                               },
                               1, "not a plain file"},
                    RefusedRun{"missing_file",
                               [](const QString& d, const QString&) {
                                   return QStringList{QStringLiteral("--dry-run"), d + "/none.txt"};
                               },
                               1, "Could not open"},
                    RefusedRun{"missing_port",
                               [](const QString&, const QString& s) {
                                   return QStringList{QStringLiteral("--port"),
                                                      QStringLiteral("/dev/no-such-port"), s};
                               },
                               1, "does not exist"},
                    RefusedRun{"log_in_missing_folder",
                               [](const QString& d, const QString& s) {
                                   return QStringList{QStringLiteral("--dry-run"),
                                                      QStringLiteral("--log"),
                                                      d + "/no/such/run.csv", s};
                               },
                               1, "Could not write the log"},
                    RefusedRun{"bad_option",
                               [](const QString&, const QString& s) {
                                   return QStringList{QStringLiteral("--loud"), s};
                               },
                               2, "Usage:"},
                    RefusedRun{
                        "bad_count",
                        [](const QString&, const QString& s) {
                            return QStringList{QStringLiteral("--times"), QStringLiteral("-3"), s};
                        },
                        2, "Usage:"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RelayPlayProcess, ListPortsListsWhatTheScanFinds) {
    // No system lists a pseudo-terminal as a serial port, so this runs in the test's own
    // process with the board's name listed.
    const auto real = board::MakeQtSerialSystem();
    testsupport::ListedPortsSystem system(*real, {board.SlaveName(), "ttyNOPE9"});
    player::PlayOptions options;
    options.listPorts = true;
    std::FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(player::RunRelayPlay(options, system, out, stderr), 0);
    std::rewind(out);
    std::string text;
    for (int c = std::fgetc(out); c != EOF; c = std::fgetc(out)) {
        text += static_cast<char>(c);
    }
    std::fclose(out);
    EXPECT_EQ(text, board.SlaveName() + "\t\t\t\n");
    EXPECT_EQ(board.WaitForReceived(1, 5s).front(), Received::Of(board::kQueryCommand));
}

} // namespace
