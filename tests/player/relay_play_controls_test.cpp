// relay-play's --from, its pause column and its keys: the built program against the
// pseudo-terminal board, the keys typed on a pseudo-terminal that is its controlling terminal.
#include "sequence/sequence_file.h"
#include "sequence/step_text.h"
#include "support/test_board.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using testsupport::Received;
using Clock = std::chrono::steady_clock;

// Builds the pattern with only relay `relayOn` on, relays counted from 1: the all-off pattern with
// '1' written at index relayOn - 1, so relay 3 sets index 2.
std::string Pattern(int relayOn) {
    std::string p(sequence::kAllOffPattern);
    p[static_cast<std::size_t>(relayOn - 1)] = '1';
    return p;
}

// Delays are in ticks, and the tests take a tick as 50 ms. BuildStepText's result is dereferenced
// unchecked, so the pattern and delay must be ones it accepts.
std::string Step(int relayOn, long delay) {
    return *sequence::BuildStepText(Pattern(relayOn), std::to_string(delay));
}

// The record the board should hold for a step that turns on relay `relayOn` alone.
Received SetOf(int relayOn) {
    return Received::Of(board::SetRelaysCommand(Pattern(relayOn)));
}

// The record the board should hold last when a show ends.
const Received kAllOff = Received::Of(board::kAllOffCommand);

class RelayPlayControls : public testing::Test {
protected:
    // Every test writes its show and log into this folder, so a folder that could not be made
    // stops the test at once.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // Binary mode keeps the encoder's line endings unchanged. The temporary stream is flushed and
    // closed at the end of the statement, so the file is complete before its path is handed to
    // relay-play.
    QString WriteShow(const std::vector<std::string>& steps) {
        const QString path = dir.filePath(QStringLiteral("show.txt"));
        std::ofstream(path.toStdString(), std::ios::binary) << sequence::EncodeSequenceFile(steps);
        return path;
    }
    // The log's lines after the header, split into their columns.
    static std::vector<QStringList> LogRows(const QString& path, QString* header = nullptr) {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        // Empty lines are dropped, so the file's final newline gives no empty row. A missing or
        // empty file gives no rows and leaves *header untouched. Rows split on every comma, and
        // value(i) on a short row gives an empty string, which the tests read as a blank column.
        QStringList lines =
            QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        std::vector<QStringList> rows;
        if (lines.isEmpty()) {
            return rows;
        }
        if (header) {
            *header = lines.front();
        }
        for (const QString& line : lines.mid(1)) {
            rows.push_back(line.split(QLatin1Char(',')));
        }
        return rows;
    }

    QTemporaryDir dir;
    // Built from `dir`, which is declared above and so constructed first; moving this member above
    // `dir` would build the path from a folder not yet made.
    QString log = dir.filePath(QStringLiteral("run.csv"));
    // Its slave pseudo-terminal is the port relay-play is given, and the tests read back what it
    // received.
    testsupport::TestBoard board;
};

TEST_F(RelayPlayControls, FromStartsTheFirstPassAtThatStepAndLogsNoPause) {
    // Steps of 3, 1 and 2 ticks: 150, 50 and 100 ms.
    const QString show = WriteShow({Step(1, 3), Step(2, 1), Step(3, 2)});
    QProcess process;
    process.start(QStringLiteral(RELAY_PLAY_PATH),
                  {QStringLiteral("--port"), QString::fromStdString(board.SlavePath()),
                   QStringLiteral("--from"), QStringLiteral("2"), QStringLiteral("-n"),
                   QStringLiteral("2"), QStringLiteral("--log"), log, show});
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    // --from 2 starts pass one at step 2, so pass one is relays 2 and 3 only; pass two is the
    // whole show, then the all-off command.
    const std::vector<Received> expected{SetOf(2), SetOf(3), SetOf(1), SetOf(2), SetOf(3), kAllOff};
    EXPECT_EQ(board.WaitForReceived(expected.size(), 5s), expected);

    QString header;
    const std::vector<QStringList> rows = LogRows(log, &header);
    EXPECT_EQ(header, QStringLiteral("pass,row,command,planned_ms,sent_ms,late_ms,pause_ms,note"));
    ASSERT_EQ(rows.size(), 6u);
    QStringList planned;
    for (const QStringList& row : rows) {
        planned << row.value(3);
        // Column 6 is pause_ms. Nothing pauses here, so every row reads 0.000.
        EXPECT_EQ(row.value(6), QStringLiteral("0.000"));
    }
    // The grid traced: step 2 at 0 lasts 50; step 3 at 50 lasts 100; pass two's step 1 at 150
    // lasts 150; step 2 at 300; step 3 at 350; the off command at 350 + 100 = 450.
    EXPECT_EQ(planned, QStringList({"0", "50", "150", "300", "350", "450"}));

    // A dry run plans the same.
    QProcess dry;
    // No --port, so there is nothing to open. --from=2 also checks the equals form of the option.
    dry.start(QStringLiteral(RELAY_PLAY_PATH),
              {QStringLiteral("--dry-run"), QStringLiteral("--from=2"), QStringLiteral("-n"),
               QStringLiteral("2"), show});
    ASSERT_TRUE(dry.waitForFinished(60000));
    const QStringList printed =
        QString::fromUtf8(dry.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // A header and the same six rows.
    ASSERT_EQ(printed.size(), 7);
    // Index i + 1 skips the printed header. Only pass, row, command and planned_ms are compared;
    // the sent, late and pause columns are left out.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(printed[static_cast<int>(i) + 1].section(QLatin1Char(','), 0, 3),
                  rows[i].mid(0, 4).join(QLatin1Char(',')));
    }
}

TEST_F(RelayPlayControls, AFromPastTheEndIsRefusedBeforeThePortOpens) {
    const QString show = WriteShow({Step(1, 3), Step(2, 1)});
    QProcess process;
    // The show has two steps, so --from 3 points past its end.
    process.start(QStringLiteral(RELAY_PLAY_PATH),
                  {QStringLiteral("--port"), QString::fromStdString(board.SlavePath()),
                   QStringLiteral("--from"), QStringLiteral("3"), show});
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 2);
    EXPECT_TRUE(process.readAllStandardError().contains("past the end of the show"));
    // Gives any command written before the refusal time to reach the board, so an empty record
    // means nothing was sent, not that nothing was read yet.
    std::this_thread::sleep_for(100ms);
    EXPECT_TRUE(board.received().empty());
}

// relay-play in a session of its own on a pseudo-terminal: standard input, output and error
// are the terminal, as in a shell.
class OnATerminal {
public:
    // argv[0] is a fixed name, and the other pointers point into `args`. Those strings are still
    // alive because the child calls execv inside this constructor. forkpty puts the child in a
    // session of its own with the terminal's slave side as its controlling terminal and standard
    // streams; the parent keeps the master.
    explicit OnATerminal(const std::vector<std::string>& args) {
        std::vector<char*> argv;
        // execv takes non-const pointers but does not change the strings.
        argv.push_back(const_cast<char*>("relay-play"));
        for (const std::string& a : args) {
            argv.push_back(const_cast<char*>(a.c_str()));
        }
        // execv needs a null pointer to end the argument list.
        argv.push_back(nullptr);
        // The master is then made non-blocking, so a read in Drain cannot hang.
        child_ = ::forkpty(&master_, nullptr, nullptr, nullptr);
        // In the child: if exec fails, _exit(127) ends it without running the exit handlers and
        // destructors copied from the test process.
        if (child_ == 0) {
            ::execv(RELAY_PLAY_PATH, argv.data());
            ::_exit(127);
        }
        ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
    }
    // A child still running when the test ends is killed and reaped, so no stray relay-play keeps
    // the board's port.
    ~OnATerminal() {
        if (child_ > 0 && !exited_) {
            ::kill(child_, SIGKILL);
            ::waitpid(child_, nullptr, 0);
        }
        ::close(master_);
    }
    // False when forkpty failed.
    bool started() const { return child_ > 0; }
    // One byte written to the master reaches the child as a key typed on its terminal. A failed
    // ASSERT in a void member ends only this call.
    void Type(char key) { ASSERT_EQ(::write(master_, &key, 1), 1); }
    // Reads what the program wrote until `text` shows, or the time is up.
    bool WaitForOutput(const std::string& text, std::chrono::milliseconds timeout) {
        const Clock::time_point end = Clock::now() + timeout;
        // The search starts at the output length when the call began, so text seen by an earlier
        // wait is not matched again.
        const std::size_t from = output_.size();
        while (output_.find(text, from) == std::string::npos && Clock::now() < end) {
            Drain(20);
        }
        return output_.find(text, from) != std::string::npos;
    }
    // tcgetattr on the master reports the terminal's current settings, the ones relay-play set on
    // its side. A failed call leaves every field zero.
    termios Settings() const {
        termios t{};
        ::tcgetattr(master_, &t);
        return t;
    }
    // The exit code, once it has ended; -1 when it did not end normally in time.
    int Wait(std::chrono::milliseconds timeout) {
        // Output is drained on each turn, so the child is not held up writing into a full terminal
        // buffer while it shuts down. The exit check uses WNOHANG about every 20 ms.
        const Clock::time_point end = Clock::now() + timeout;
        int status = 0;
        while (Clock::now() < end) {
            Drain(20);
            if (::waitpid(child_, &status, WNOHANG) == child_) {
                // Marks the pid as reaped, so the destructor does not kill it.
                exited_ = true;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
        }
        return -1;
    }
    const std::string& output() const { return output_; }

private:
    // Waits up to waitMs for output, then does a single read of at most 512 bytes; callers loop.
    // An error or end of file adds nothing.
    void Drain(int waitMs) {
        pollfd p{master_, POLLIN, 0};
        if (::poll(&p, 1, waitMs) <= 0) {
            return;
        }
        char buffer[512];
        const ssize_t n = ::read(master_, buffer, sizeof buffer);
        if (n > 0) {
            output_.append(buffer, static_cast<std::size_t>(n));
        }
    }

    int master_ = -1;
    pid_t child_ = -1;
    bool exited_ = false;
    std::string output_;
};

TEST_F(RelayPlayControls, TerminalKeysPauseStepAndEndTheShowTheOrdinaryWay) {
    // 1 s of relay 1, one tick of relay 2, then 1 s of relay 3.
    const QString show = WriteShow({Step(1, 20), Step(2, 1), Step(3, 20)});
    // Standard input, output and error all go to the terminal.
    OnATerminal play({"--port", board.SlavePath(), "--log", log.toStdString(), show.toStdString()});
    ASSERT_TRUE(play.started());
    // The key hint appears only on a terminal; the last test checks that it is absent off one.
    ASSERT_TRUE(play.WaitForOutput("q ends the show", 10s)) << play.output();
    // Relay 1 on means the show is playing.
    ASSERT_EQ(board.WaitForReceived(1, 10s), std::vector<Received>{SetOf(1)});
    const termios playing = play.Settings();
    EXPECT_EQ(playing.c_lflag & (ICANON | ECHO), 0u) << "single keys, not echoed";

    // Space pauses.
    play.Type(' ');
    ASSERT_TRUE(play.WaitForOutput("paused", 5s)) << play.output();
    std::this_thread::sleep_for(1500ms); // longer than the step
    // 1.5 s is longer than relay 1's 1 s step, so an unpaused show would have sent relay 2 by now.
    EXPECT_EQ(board.received().size(), 1u) << "nothing is sent while paused";
    play.Type('x'); // not a key of relay-play's: nothing
    // 'n' sends the next step, relay 2, off the planned grid.
    play.Type('n');
    EXPECT_EQ(board.WaitForReceived(2, 5s), (std::vector<Received>{SetOf(1), SetOf(2)}));
    // Space again resumes.
    play.Type(' ');
    EXPECT_EQ(board.WaitForReceived(3, 5s), (std::vector<Received>{SetOf(1), SetOf(2), SetOf(3)}));
    // q ends the show with the all-off command and exit code 0, as a show that plays to its end
    // does.
    play.Type('q');
    EXPECT_EQ(play.Wait(20s), 0) << play.output();
    EXPECT_EQ(board.WaitForReceived(4, 5s).back(), kAllOff);
    // The board's reader notices the line let go on its own time.
    for (int i = 0; i < 500 && !board.releasedAt(); ++i) {
        // Up to 500 polls of 10 ms: 5 s.
        std::this_thread::sleep_for(10ms);
    }
    ASSERT_TRUE(board.releasedAt());
    EXPECT_GE(*board.releasedAt() - board.receivedTimes().back(), 200ms)
        << "the 250 ms pause before the port is released";
    // Canonical mode and echo were put back before the program ended.
    EXPECT_NE(play.Settings().c_lflag & ICANON, 0u) << "the terminal's settings are back";
    EXPECT_NE(play.Settings().c_lflag & ECHO, 0u);

    // The log: the step chosen while paused off the grid, the pause as a gap counted in.
    const std::vector<QStringList> rows = LogRows(log);
    // Relay 1, relay 2 chosen by key, relay 3, and the all-off command.
    ASSERT_EQ(rows.size(), 4u);
    // Pass 1, row 1, planned at 0.
    EXPECT_EQ(rows[0].mid(0, 4), QStringList({"1", "1", "78 80 00 2F 2F", "0"}));
    EXPECT_EQ(rows[1].value(1), QStringLiteral("2"));
    EXPECT_EQ(rows[1].value(3), QString()) << "no planned time for a step chosen by key";
    // No late_ms either.
    EXPECT_EQ(rows[1].value(5), QString());
    // The pause is reported on relay 3's row, the first sent after resuming, and covers at least
    // the 1.5 s slept.
    const double pauseMs = rows[2].value(6).toDouble();
    EXPECT_GE(pauseMs, 1500.0);
    // Resumed one tick before relay 3: planned on the grid moved on by the pause.
    const double planned = rows[2].value(3).toDouble();
    // Example: planned 1673.4 and pause 1623.4 leave 50.0, a whole number of 50 ms ticks.
    EXPECT_NEAR(planned - pauseMs, 50.0 * std::round((planned - pauseMs) / 50.0), 0.002);
    // late_ms is sent_ms minus planned_ms, to within the rounding of the three-decimal columns.
    EXPECT_NEAR(rows[2].value(5).toDouble(), rows[2].value(4).toDouble() - planned, 0.002);
    EXPECT_GT(rows[2].value(4).toDouble(), pauseMs) << "the gap";
    // The last row holds the ending command.
    EXPECT_EQ(rows[3].value(2), QStringLiteral("6F 66 66 2F 2F"));
}

TEST_F(RelayPlayControls, WithoutATerminalTheKeysAreNotRead) {
    const QString show = WriteShow({Step(1, 2), Step(2, 1)});
    QProcess process;
    process.start(QStringLiteral(RELAY_PLAY_PATH),
                  {QStringLiteral("--port"), QString::fromStdString(board.SlavePath()), show});
    ASSERT_TRUE(process.waitForStarted(10000));
    // Space and q go down the pipe. They must be ignored, so the show plays to its end.
    process.write(" q");
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 0);
    EXPECT_EQ(board.WaitForReceived(3, 5s), (std::vector<Received>{SetOf(1), SetOf(2), kAllOff}))
        << "the whole show, unpaused";
    // No key hint is printed off a terminal.
    EXPECT_FALSE(process.readAllStandardError().contains("Space pauses"));
}

} // namespace
