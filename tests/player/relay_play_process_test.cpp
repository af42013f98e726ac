// relay-play as a user runs it: a child process against the pseudo-terminal board.
#include "board/qt_serial_system.h"
#include "player/options.h"
#include "player/relay_play.h"
#include "sequence/sequence_file.h"
#include "sequence/step_text.h"
#include "support/listed_ports_system.h"
#include "support/test_board.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using testsupport::Received;

// The pattern with only relay `relayOn` on, relays counted from 1: '1' at index relayOn - 1.
std::string Pattern(int relayOn) {
    std::string p(sequence::kAllOffPattern);
    p[static_cast<std::size_t>(relayOn - 1)] = '1';
    return p;
}

// The record the board should hold for a step that turns on relay `relayOn` alone.
Received SetOf(int relayOn) {
    return Received::Of(board::SetRelaysCommand(Pattern(relayOn)));
}

// The record the board should hold last when a show ends.
const Received kAllOff = Received::Of(board::kAllOffCommand);

// What a finished child left. exitCode means something only when normalExit is true, because a
// child killed by a signal has no exit code.
struct ChildRun {
    int exitCode = -1;
    bool normalExit = false;
    QString out;
    QString err;
};

class RelayPlayProcess : public testing::Test {
protected:
    void SetUp() override {
        // Every test then has the default show in the temporary folder.
        ASSERT_TRUE(dir.isValid());
        // 3, 1 and 2 ticks: 150, 50 and 100 ms.
        show = WriteShow("show.txt", {Step(1, 3), Step(2, 1), Step(3, 2)});
    }

    // Delay in ticks. BuildStepText's result is dereferenced unchecked.
    static std::string Step(int relayOn, long delay) {
        return *sequence::BuildStepText(Pattern(relayOn), std::to_string(delay));
    }

    QString WriteShow(const QString& name, const std::vector<std::string>& steps) {
        const QString path = dir.filePath(name);
        // Binary mode keeps the encoder's line endings.
        std::ofstream(path.toStdString(), std::ios::binary) << sequence::EncodeSequenceFile(steps);
        return path;
    }

    static void Start(QProcess& process, const QStringList& args) {
        process.start(QStringLiteral(RELAY_PLAY_PATH), args);
        // A failed ASSERT here returns only from this helper. The calling test goes on, and Finish
        // then reports a process that is not running.
        ASSERT_TRUE(process.waitForStarted(10000));
    }

    static ChildRun Finish(QProcess& process) {
        // Waits only for a process still running. EXPECT rather than ASSERT keeps going after a
        // timeout, so the output is still gathered for the failure message. Output is decoded with
        // the local 8-bit encoding.
        EXPECT_TRUE(process.state() == QProcess::NotRunning || process.waitForFinished(60000));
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
        // Empty lines are dropped, so a log's count is its header plus one per row.
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    static QStringList Column(const QStringList& csvLines, int column) {
        QStringList values;
        // mid(1) skips the header. A row without that column gives an empty string.
        for (const QString& line : csvLines.mid(1)) {
            values << line.split(QLatin1Char(',')).value(column);
        }
        return values;
    }

    QTemporaryDir dir;
    QString show;
    testsupport::TestBoard board;
};

// A picture without a display and without a port: the board hears nothing.
TEST_F(RelayPlayProcess, PlotDrawsThePictureWithoutADisplayOrAPort) {
    QProcess process;
    // The display variables are removed, so a zero exit shows the picture was drawn with no
    // display available.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    process.setProcessEnvironment(environment);
    const QString png = dir.filePath(QStringLiteral("show.png"));
    // --plot-size sets the pixel size, checked below as 640 by 300.
    Start(process, {QStringLiteral("--plot"), png, QStringLiteral("--plot-size"),
                    QStringLiteral("640x300"), show});
    const ChildRun run = Finish(process);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(QImage(png).size(), QSize(640, 300));

    const QString svg = dir.filePath(QStringLiteral("show.svg"));
    // With no size given, the .svg is only checked for an svg element.
    EXPECT_EQ(RelayPlay({QStringLiteral("--plot"), svg, show}).exitCode, 0);
    QFile file(svg);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("<svg"));

    // A .gif name is refused with exit code 1.
    const ChildRun refused =
        RelayPlay({QStringLiteral("--plot"), dir.filePath(QStringLiteral("show.gif")), show});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("must end in .png or .svg")))
        << refused.err.toStdString();
    // None of the three runs named a port, and the board heard nothing.
    EXPECT_TRUE(board.received().empty());
}

TEST_F(RelayPlayProcess, TwoPassesSendTheSixPatternsThenOffAndLogThePlannedGrid) {
    const QString log = dir.filePath(QStringLiteral("run.csv"));
    // --times 2 plays the show twice.
    const ChildRun run = RelayPlay(
        {QStringLiteral("--port"), QString::fromStdString(board.SlavePath()),
         QStringLiteral("--times"), QStringLiteral("2"), QStringLiteral("--log"), log, show});
    EXPECT_TRUE(run.normalExit);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();

    const std::vector<Received> expected{SetOf(1), SetOf(2), SetOf(3), SetOf(1),
                                         SetOf(2), SetOf(3), kAllOff};
    EXPECT_EQ(board.WaitForReceived(expected.size(), 5s), expected);

    const QStringList lines = ReadLines(log);
    // A header, six rows and one off row.
    ASSERT_EQ(lines.size(), 8) << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(lines[0],
              QStringLiteral("pass,row,command,planned_ms,sent_ms,late_ms,pause_ms,note"));
    // The off row carries the number of the last pass.
    EXPECT_EQ(Column(lines, 0), QStringList({"1", "1", "1", "2", "2", "2", "2"}));
    // The off row has no row number.
    EXPECT_EQ(Column(lines, 1), QStringList({"1", "2", "3", "1", "2", "3", ""}));
    EXPECT_EQ(Column(lines, 2)[0], QStringLiteral("78 80 00 2F 2F"));
    EXPECT_EQ(Column(lines, 2)[6], QStringLiteral("6F 66 66 2F 2F"));
    // Trace: 0, then 150, then 150 + 50 = 200, then pass two at 200 + 100 = 300, 450, 500, and the
    // off command at 600.
    EXPECT_EQ(Column(lines, 3), QStringList({"0", "150", "200", "300", "450", "500", "600"}));
    // The sent times only in order and consistent with their lateness: the machine stalls.
    double previous = -1.0;
    for (const QString& line : lines.mid(1)) {
        const QStringList f = line.split(QLatin1Char(','));
        const double planned = f[3].toDouble();
        const double sent = f[4].toDouble();
        // Sent times never go backwards.
        EXPECT_GE(sent, previous) << line.toStdString();
        // A command sent more than 1 ms before its planned time fails the test.
        EXPECT_GT(sent, planned - 1.0) << line.toStdString();
        // late_ms is sent minus planned, to within the rounding of the three-decimal columns.
        EXPECT_NEAR(f[5].toDouble(), sent - planned, 0.002) << line.toStdString();
        previous = sent;
    }

    // Seven: six steps and the off command.
    EXPECT_TRUE(run.err.contains(QStringLiteral("7 commands sent"))) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("drift at the end")));
    EXPECT_FALSE(run.err.contains(QLatin1Char('\r'))) << "no progress line off a terminal";
}

TEST_F(RelayPlayProcess, ADryRunPrintsWhatARealRunLogsAndOpensNoPort) {
    const QString log = dir.filePath(QStringLiteral("run.csv"));
    // -p and -n are the short forms of --port and --times.
    const ChildRun real =
        RelayPlay({QStringLiteral("-p"), QString::fromStdString(board.SlavePath()),
                   QStringLiteral("-n"), QStringLiteral("2"), QStringLiteral("--log"), log, show});
    ASSERT_EQ(real.exitCode, 0) << real.err.toStdString();
    // All seven commands of the real run must land before Clear, or a late one would be taken for
    // the dry run's.
    board.WaitForReceived(7, 5s);
    board.Clear();

    const ChildRun dry =
        RelayPlay({QStringLiteral("--dry-run"), QStringLiteral("-n"), QStringLiteral("2"),
                   QStringLiteral("-p"), QString::fromStdString(board.SlavePath()), show});
    EXPECT_EQ(dry.exitCode, 0) << dry.err.toStdString();
    QStringList planned;
    // The header lines are compared too, up to the fourth column.
    for (const QString& line : ReadLines(log)) {
        planned << line.section(QLatin1Char(','), 0, 3);
    }
    QStringList printed;
    for (const QString& line : dry.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        printed << line.section(QLatin1Char(','), 0, 3);
    }
    EXPECT_EQ(printed, planned);
    // Gives a stray write time to reach the board before the empty check.
    std::this_thread::sleep_for(100ms);
    EXPECT_TRUE(board.received().empty());
}

// The parameter is the signal sent to relay-play.
class StopBySignal : public RelayPlayProcess, public testing::WithParamInterface<int> {};

// Compares the flag words and output speed; the control characters in c_cc are not compared.
bool SameSettings(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && cfgetospeed(&a) == cfgetospeed(&b);
}

TEST_P(StopBySignal, EndsWithOffAndReleasesThePort) {
    // The port's settings before relay-play touches them.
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
    // Every record is a relay pattern or the all-off command, with nothing else in between.
    for (const Received& r : board.received()) {
        EXPECT_EQ(r.kind == Received::Kind::SetRelays || r == kAllOff, true) << r;
    }
    // The port's own settings are back: it was closed in order, not dropped by a dying process.
    ASSERT_TRUE(board.Settings());
    EXPECT_TRUE(SameSettings(*board.Settings(), found));
    const QStringList lines = ReadLines(log);
    ASSERT_GE(lines.size(), 2);
    // The last log row is the off command, with an empty row number before it and an empty planned
    // time after it.
    EXPECT_TRUE(lines.back().contains(QStringLiteral(",,6F 66 66 2F 2F,,")))
        << lines.back().toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("commands sent")));
}

// Any value that is not SIGTERM or SIGINT is named SIGHUP in the test names.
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
    // All three steps of one pass.
    EXPECT_EQ(board.WaitForReceived(3, 20s), played);
    // Well past the end of the pass nothing more has come.
    EXPECT_FALSE(process.waitForFinished(1000));
    EXPECT_EQ(board.received(), played);
    // terminate sends SIGTERM, so the show should end with the off command and exit code 0.
    process.terminate();
    const ChildRun run = Finish(process);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(board.received().back(), kAllOff);
}

TEST_F(RelayPlayProcess, APortThatGoesAwayEndsTheShowWithAFailure) {
    QProcess process;
    Start(process, {QStringLiteral("--port"), QString::fromStdString(board.SlavePath()),
                    QStringLiteral("--repeat"), show});
    // Two commands show the show is running.
    ASSERT_GE(board.WaitForReceived(2, 20s).size(), 2u);
    board.Unplug();
    const ChildRun run = Finish(process);
    // A normal exit with code 1: a failure the program reports, not a crash.
    EXPECT_TRUE(run.normalExit);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains(QStringLiteral("failed during the show")))
        << run.err.toStdString();
}

// A show whose first step cannot be read never starts: not even "off//" is sent.
TEST_F(RelayPlayProcess, AShowThatCannotStartSendsNothing) {
    const QString path = dir.filePath(QStringLiteral("short.txt"));
    // The first line, "1", is not a readable step; the second line is.
    std::ofstream(path.toStdString(), std::ios::binary) << "1\r\n" << Step(2, 1) << "\r\n";
    const QString log = dir.filePath(QStringLiteral("run.csv"));
    const ChildRun run =
        RelayPlay({QStringLiteral("--port"), QString::fromStdString(board.SlavePath()),
                   QStringLiteral("--log"), log, path});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains(QStringLiteral("The show cannot start"))) << run.err.toStdString();
    // Gives a stray write time to reach the board before the empty check.
    std::this_thread::sleep_for(300ms);
    EXPECT_TRUE(board.received().empty());
    EXPECT_EQ(ReadLines(log).size(), 1) << "the header only";
    // The summary is still printed, with a count of zero.
    EXPECT_TRUE(run.err.contains(QStringLiteral("0 commands sent"))) << run.err.toStdString();
}

// The log is written line by line as the show goes, so `tail -f` follows it.
TEST_F(RelayPlayProcess, TheLogFollowsTheShowLineByLine) {
    const QString log = dir.filePath(QStringLiteral("run.csv"));
    QProcess process;
    Start(process, {QStringLiteral("--port"), QString::fromStdString(board.SlavePath()),
                    QStringLiteral("--repeat"), QStringLiteral("--log"), log, show});
    ASSERT_GE(board.WaitForReceived(4, 20s).size(), 4u);
    // Read while relay-play is still running.
    const QStringList lines = ReadLines(log);
    EXPECT_GE(lines.size(), 4) << "header and the commands sent so far";
    // SIGTERM ends the repeating show.
    process.terminate();
    EXPECT_EQ(Finish(process).exitCode, 0);
}

// A log that cannot be written any more (a full disk; here the file-size limit) stops the show
// at once, the ordinary way.
TEST_F(RelayPlayProcess, AFailedLogWriteStopsTheShowAtOnce) {
    const QString log = dir.filePath(QStringLiteral("run.csv"));
    QProcess process;
    // Runs in the child between fork and exec. With SIGXFSZ ignored, a write past the limit fails
    // with EFBIG instead of killing the process. The 200-byte soft limit is reached within the
    // first few rows.
    process.setChildProcessModifier([] {
        ::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = 200; // the header and a few lines
        ::setrlimit(RLIMIT_FSIZE, &limit);
    });
    Start(process,
          {QStringLiteral("--port"), QString::fromStdString(board.SlavePath()),
           QStringLiteral("--times"), QStringLiteral("60"), QStringLiteral("--log"), log, show});
    // Sixty passes take 18 s; stopped at the first failed line it is over in well under a second.
    ASSERT_TRUE(process.waitForFinished(10000)) << "the show went on";
    const ChildRun run = Finish(process);
    EXPECT_TRUE(run.normalExit);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains(QStringLiteral("Could not write the log")))
        << run.err.toStdString();
    // The system's own message for EFBIG must appear in the error.
    EXPECT_TRUE(run.err.contains(QString::fromLocal8Bit(std::strerror(EFBIG))))
        << run.err.toStdString();
    ASSERT_FALSE(board.received().empty());
    // Only a few commands went out before the stop.
    EXPECT_LT(board.received().size(), 12u);
    // The show still ends with the off command.
    EXPECT_EQ(board.received().back(), kAllOff);
}

// With standard error on a pipe whose reader has gone, the first message mid-show (an
// unreadable step) fails: the show ends with "off//" instead of dying with relay 2 on.
TEST_F(RelayPlayProcess, AClosedPipeOnStandardErrorEndsTheShowInOrder) {
    const QString path = dir.filePath(QStringLiteral("bad-step.txt"));
    // Relay 2 for 4 ticks, the line "0101", then relay 3.
    std::ofstream(path.toStdString(), std::ios::binary) << Step(2, 4) << "\r\n"
                                                        << "0101\r\n"
                                                        << Step(3, 1) << "\r\n";
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    ::close(ends[0]);
    QProcess process;
    // The parent's copy is closed after Start, leaving the child's standard error as the only
    // write end.
    const int writeEnd = ends[1];
    // In the child: the default SIGPIPE action kills a process that writes to a pipe with no
    // reader, and standard error becomes that pipe.
    process.setChildProcessModifier([writeEnd] {
        ::signal(SIGPIPE, SIG_DFL);
        ::dup2(writeEnd, STDERR_FILENO);
    });
    Start(process, {QStringLiteral("--port"), QString::fromStdString(board.SlavePath()),
                    QStringLiteral("--repeat"), path});
    ::close(writeEnd);
    const ChildRun run = Finish(process);
    EXPECT_TRUE(run.normalExit) << "killed by a signal";
    // Exit code 3 reports this failure.
    EXPECT_EQ(run.exitCode, 3);
    ASSERT_FALSE(board.received().empty());
    // The show started with relay 2 and still ended with the off command.
    EXPECT_EQ(board.received().front(), SetOf(2));
    EXPECT_EQ(board.received().back(), kAllOff);
}

// A port lost while holding ends the show at once, with the message and exit 1; the commands
// that never reached it are logged without a time and not counted.
TEST_F(RelayPlayProcess, APortLostWhileHoldingIsNoticedAtOnce) {
    const QString log = dir.filePath(QStringLiteral("run.csv"));
    QProcess process;
    Start(process, {QStringLiteral("--port"), QString::fromStdString(board.SlavePath()),
                    QStringLiteral("--hold"), QStringLiteral("--log"), log, show});
    // All three steps of the pass have arrived.
    ASSERT_EQ(board.WaitForReceived(3, 20s).size(), 3u);
    std::this_thread::sleep_for(200ms); // holding now
    board.Unplug();
    ASSERT_TRUE(process.waitForFinished(10000)) << "held on with no port";
    const ChildRun run = Finish(process);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains(QStringLiteral("failed during the show")))
        << run.err.toStdString();
    // Only the three commands that arrived are counted.
    EXPECT_TRUE(run.err.contains(QStringLiteral("3 commands sent"))) << run.err.toStdString();
    const QStringList lines = ReadLines(log);
    // A header, three step rows and the off command that was not sent.
    ASSERT_EQ(lines.size(), 5) << lines.join('\n').toStdString();
    EXPECT_EQ(lines[0],
              QStringLiteral("pass,row,command,planned_ms,sent_ms,late_ms,pause_ms,note"));
    // Pass 1, no row number, the off command, empty planned, sent, late and pause columns, then
    // the note.
    EXPECT_TRUE(lines[4].startsWith(QStringLiteral("1,,6F 66 66 2F 2F,,,,,not sent")))
        << lines[4].toStdString();
}

TEST_F(RelayPlayProcess, APortLostMidShowLogsWhatWasNotSentAndDoesNotCountIt) {
    const QString log = dir.filePath(QStringLiteral("run.csv"));
    QProcess process;
    Start(process, {QStringLiteral("--port"), QString::fromStdString(board.SlavePath()),
                    QStringLiteral("--repeat"), QStringLiteral("--log"), log, show});
    ASSERT_GE(board.WaitForReceived(2, 20s).size(), 2u);
    board.Unplug();
    const ChildRun run = Finish(process);
    EXPECT_EQ(run.exitCode, 1);
    const QStringList lines = ReadLines(log);
    ASSERT_GE(lines.size(), 3);
    // Counts rows that have a sent time.
    int timed = 0;
    for (const QString& line : lines.mid(1)) {
        const QStringList f = line.split(QLatin1Char(','));
        // A row with an empty sent_ms must carry a note starting "not sent".
        if (f.value(4).isEmpty()) {
            EXPECT_TRUE(f.value(7).startsWith(QStringLiteral("not sent"))) << line.toStdString();
        } else {
            ++timed;
        }
    }
    EXPECT_TRUE(lines.back().contains(QStringLiteral("6F 66 66 2F 2F,,,,,not sent")))
        << lines.back().toStdString();
    // The summary's count equals the rows with a sent time, so unsent commands are not counted.
    EXPECT_TRUE(run.err.contains(QStringLiteral("%1 commands sent").arg(timed)))
        << run.err.toStdString();
}

// A Windows editor's "UTF-8" file plays as the same file without its byte-order mark.
TEST_F(RelayPlayProcess, AUtf8MarkIsDroppedAndUtf16IsRefused) {
    // Steps of 20 and 3 ticks.
    const std::string plain = sequence::EncodeSequenceFile({Step(1, 20), Step(2, 3)});
    const QString marked = dir.filePath(QStringLiteral("marked.txt"));
    const QString unmarked = dir.filePath(QStringLiteral("plain.txt"));
    // The same bytes with the UTF-8 byte-order mark in front.
    std::ofstream(marked.toStdString(), std::ios::binary) << "\xEF\xBB\xBF" << plain;
    std::ofstream(unmarked.toStdString(), std::ios::binary) << plain;
    const ChildRun withMark = RelayPlay({QStringLiteral("--dry-run"), marked});
    const ChildRun without = RelayPlay({QStringLiteral("--dry-run"), unmarked});
    EXPECT_EQ(withMark.exitCode, 0) << withMark.err.toStdString();
    // Both runs print exactly the same thing.
    EXPECT_EQ(withMark.out, without.out);
    // The first printed row: pass 1, row 1, the command, planned at 0.
    EXPECT_TRUE(withMark.out.contains(QStringLiteral("1,1,78 80 00 2F 2F,0")))
        << withMark.out.toStdString();

    const QString wide = dir.filePath(QStringLiteral("wide.txt"));
    // The explicit length of 4 keeps the zero byte, which would otherwise end the literal.
    std::ofstream(wide.toStdString(), std::ios::binary) << std::string("\xFF\xFE"
                                                                       "1\0",
                                                                       4);
    const ChildRun refused = RelayPlay({QStringLiteral("--dry-run"), wide});
    // Exit code 1, with a message saying how to save the file.
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("saved as UTF-16; save it as ANSI or UTF-8")))
        << refused.err.toStdString();
}

// The bytes of a name the system's encoding cannot read are never taken for another name.
TEST_F(RelayPlayProcess, ANameNotValidInTheEncodingIsRefused) {
    const QByteArray name = QFile::encodeName(dir.path()) + "/show\xE9.txt";
    std::ofstream(name.toStdString(), std::ios::binary)
        << sequence::EncodeSequenceFile({Step(1, 1)});
    QProcess process;
    // sh gets the program path as $0 and the folder as $1. printf's octal escape gives the same
    // byte as the name written above, so the argument reaches relay-play as raw bytes, without
    // passing through QProcess's string conversion.
    process.start(QStringLiteral("/bin/sh"),
                  {QStringLiteral("-c"),
                   QStringLiteral("exec \"$0\" --dry-run \"$(printf '%s/show\\351.txt' \"$1\")\""),
                   QStringLiteral(RELAY_PLAY_PATH), dir.path()});
    ASSERT_TRUE(process.waitForStarted(10000));
    const ChildRun run = Finish(process);
    // Exit code 2: the argument is refused before any file is read.
    EXPECT_EQ(run.exitCode, 2) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("not valid in the system's encoding")))
        << run.err.toStdString();
    // Nothing is printed, not even a header.
    EXPECT_TRUE(run.out.isEmpty());
    ::unlink(name.constData()); // a name the temporary folder cannot remove by itself
}

TEST_F(RelayPlayProcess, ListPortsWithNothingToListSaysSo) {
    // RunRelayPlay runs in this process, writing to two temporary files.
    const auto real = board::MakeQtSerialSystem();
    // Given an empty list of ports.
    testsupport::ListedPortsSystem system(*real, {});
    player::PlayOptions options;
    options.listPorts = true;
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    ASSERT_NE(out, nullptr);
    ASSERT_NE(err, nullptr);
    EXPECT_EQ(player::RunRelayPlay(options, system, out, err), 0);
    // Nothing was written to standard output.
    EXPECT_EQ(std::ftell(out), 0L);
    // Rewound so the message written to err can be read back.
    std::rewind(err);
    char text[64] = {};
    EXPECT_NE(std::fgets(text, sizeof text, err), nullptr);
    EXPECT_STREQ(text, "No serial port found.\n");
    std::fclose(out);
    std::fclose(err);
}

// One refused command line. `name` becomes the test name; `args` builds the arguments from the
// temporary folder and the default show; `exitCode` is the expected code; `says` is text standard
// error must contain.
struct RefusedRun {
    const char* name;
    // The lambdas below capture nothing, so each converts to this plain function pointer.
    QStringList (*args)(const QString& dir, const QString& show);
    int exitCode;
    const char* says;
};

class RefusedRuns : public RelayPlayProcess, public testing::WithParamInterface<RefusedRun> {};

// Every case must be refused before any command reaches the board.
TEST_P(RefusedRuns, ExitWithTheirCodeAndSayWhy) {
    const RefusedRun& c = GetParam();
    const ChildRun run = RelayPlay(c.args(dir.path(), show));
    EXPECT_TRUE(run.normalExit);
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.says))) << run.err.toStdString();
    EXPECT_TRUE(board.received().empty());
}

// Bad command lines exit with 2; files, ports and logs that fail exit with 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedRuns,
    testing::Values(
        RefusedRun{"folder_as_file",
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
                       return QStringList{QStringLiteral("--dry-run"), QStringLiteral("--log"),
                                          d + "/no/such/run.csv", s};
                   },
                   1, "Could not write the log"},
        RefusedRun{"bad_option",
                   [](const QString&, const QString& s) {
                       return QStringList{QStringLiteral("--loud"), s};
                   },
                   2, "Usage:"},
        RefusedRun{"empty_port",
                   [](const QString&, const QString& s) {
                       // An empty port name.
                       return QStringList{QStringLiteral("--port"), QString(), s};
                   },
                   2, "--port needs a port name"},
        RefusedRun{
            "log_is_the_show",
            [](const QString&, const QString& s) {
                // The log path is the show's own path.
                return QStringList{QStringLiteral("--dry-run"), QStringLiteral("--log"), s, s};
            },
            2, "the show itself"},
        RefusedRun{"list_ports_with_a_file",
                   [](const QString&, const QString& s) {
                       return QStringList{QStringLiteral("--list-ports"), s};
                   },
                   2, "no FILE"},
        RefusedRun{"bad_count",
                   [](const QString&, const QString& s) {
                       // A negative pass count.
                       return QStringList{QStringLiteral("--times"), QStringLiteral("-3"), s};
                   },
                   2, "Usage:"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RelayPlayProcess, ListPortsListsWhatTheScanFinds) {
    // No system lists a pseudo-terminal as a serial port, so this runs in the test's own
    // process with the board's name listed.
    const auto real = board::MakeQtSerialSystem();
    // The board's name plus a name with no port behind it.
    testsupport::ListedPortsSystem system(*real, {board.SlaveName(), "ttyNOPE9"});
    player::PlayOptions options;
    options.listPorts = true;
    std::FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(player::RunRelayPlay(options, system, out, stderr), 0);
    std::rewind(out);
    std::string text;
    // Reads the whole file one character at a time.
    for (int c = std::fgetc(out); c != EOF; c = std::fgetc(out)) {
        text += static_cast<char>(c);
    }
    std::fclose(out);
    // Only the board is printed: its name followed by three tabs. The other name gives nothing.
    EXPECT_EQ(text, board.SlaveName() + "\t\t\t\n");
    // The board received the query command, so listing probed the port.
    EXPECT_EQ(board.WaitForReceived(1, 5s).front(), Received::Of(board::kQueryCommand));
}

} // namespace
