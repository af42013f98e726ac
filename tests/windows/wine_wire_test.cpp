// The Windows programs on the wire: relay-sequencer.exe and relay-play.exe run under wine, and
// wine's COM1 is the pseudo-terminal board, bound over /dev/ttyS0. test-windows.sh runs this in a
// mount namespace of its own, with a virtual screen and a wine server started inside it.
#include "board/board_command.h"
#include "sequence/sequence_file.h"
#include "sequence/step_text.h"
#include "support/test_board.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/mount.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using testsupport::Received;

constexpr const char* kComOne = "/dev/ttyS0";

std::string Pattern(int relayOn) {
    std::string pattern(sequence::kAllOffPattern);
    if (relayOn > 0) {
        pattern[static_cast<std::size_t>(relayOn - 1)] = '1';
    }
    return pattern;
}

Received SetOf(int relayOn) {
    return Received::Of(board::SetRelaysCommand(Pattern(relayOn)));
}

const Received kAllOff = Received::Of(board::kAllOffCommand);
const Received kQuery = Received::Of(board::kQueryCommand);

QString WindowsProgram(const char* name) {
    return QStringLiteral(RELAY_WINDOWS_BUILD "/%1").arg(QLatin1String(name));
}

// Runs a Windows program, or a tool of wine's own, the way test-windows.sh set up.
void StartUnderWine(QProcess& process, const QStringList& arguments) {
    process.start(QStringLiteral(RELAY_WINE_RUN), arguments);
    ASSERT_TRUE(process.waitForStarted(10000));
}

// The output of a tool on the virtual screen, trimmed.
QString Tool(const QString& program, const QStringList& arguments, int timeoutMs = 30000) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    return QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
}

class WineWire : public testing::Test {
protected:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("RELAY_WINDOWS_NAMESPACE")) {
            GTEST_SKIP() << "run by test-windows.sh, which gives wine a namespace and a screen";
        }
        ASSERT_TRUE(dir.isValid());
        ASSERT_EQ(::mount(board.SlavePath().c_str(), kComOne, nullptr, MS_BIND, nullptr), 0)
            << "cannot bind the board over " << kComOne;
        bound = true;
    }

    void TearDown() override {
        if (bound) {
            ::umount2(kComOne, MNT_DETACH);
        }
    }

    QString WriteShow(const std::vector<std::string>& steps) {
        const QString path = dir.filePath(QStringLiteral("show.txt"));
        std::ofstream(path.toStdString(), std::ios::binary) << sequence::EncodeSequenceFile(steps);
        return path;
    }

    static std::string Step(int relayOn, long delay) {
        return *sequence::BuildStepText(Pattern(relayOn), std::to_string(delay));
    }

    QTemporaryDir dir;
    testsupport::TestBoard board;
    bool bound = false;
};

TEST_F(WineWire, RelayPlayPlaysAThreeStepShowOnComOneAndLogsIt) {
    const QString show = WriteShow({Step(1, 3), Step(2, 1), Step(3, 2)});
    const QString log = dir.filePath(QStringLiteral("run.csv"));
    QProcess play;
    StartUnderWine(play, {WindowsProgram("player/relay-play.exe"), QStringLiteral("--port"),
                          QStringLiteral("COM1"), QStringLiteral("--log"), log, show});
    ASSERT_TRUE(play.waitForFinished(120000));
    EXPECT_EQ(play.exitCode(), 0) << play.readAllStandardError().toStdString();

    const std::vector<Received> expected{SetOf(1), SetOf(2), SetOf(3), kAllOff};
    EXPECT_EQ(board.WaitForReceived(expected.size(), 5s), expected);

    QFile file(log);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines =
        QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 1 + static_cast<int>(expected.size())) << lines.join(u'|').toStdString();
    EXPECT_TRUE(lines[1].contains(QStringLiteral("78 80 00 2F 2F"))) << lines[1].toStdString();
    EXPECT_TRUE(lines.back().contains(QStringLiteral("6F 66 66 2F 2F"))) << lines.back().toStdString();
}

// Ctrl+C in the console: wine hands SIGINT to the program as a console control event.
TEST_F(WineWire, RelayPlayEndsWithAllOffOnControlC) {
    const QString show = WriteShow({Step(1, 9999), Step(2, 9999)});
    QProcess play;
    StartUnderWine(play, {WindowsProgram("player/relay-play.exe"), QStringLiteral("--port"),
                          QStringLiteral("COM1"), show});
    ASSERT_EQ(board.WaitForReceived(1, 60s), std::vector<Received>{SetOf(1)});
    ::kill(static_cast<pid_t>(play.processId()), SIGINT);
    ASSERT_TRUE(play.waitForFinished(60000));
    EXPECT_EQ(board.WaitForReceived(2, 5s), (std::vector<Received>{SetOf(1), kAllOff}));
}

class WineWindow : public WineWire {
protected:
    void TearDown() override {
        if (window.state() != QProcess::NotRunning) {
            window.kill();
            window.waitForFinished();
        }
        WineWire::TearDown();
    }

    // Starts the window program and waits for its window; false when it never showed.
    bool StartWindow() {
        // Nobody reads its output while the test waits: a full pipe would stall the program.
        window.setStandardOutputFile(QProcess::nullDevice());
        window.setStandardErrorFile(QProcess::nullDevice());
        StartUnderWine(window, {WindowsProgram("ui/relay-sequencer.exe")});
        windowId = Tool(QStringLiteral("xdotool"),
                        {QStringLiteral("search"), QStringLiteral("--sync"),
                         QStringLiteral("--name"), QStringLiteral("^New\\.txt$")},
                        120000)
                       .section(QLatin1Char('\n'), 0, 0);
        return !windowId.isEmpty();
    }

    // Without a window manager nobody gives the window the keyboard; it is given here.
    void Keys(const QStringList& keys) {
        Tool(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), QStringLiteral("--sync"),
                                         windowId});
        for (const QString& key : keys) {
            Tool(QStringLiteral("xdotool"), {QStringLiteral("key"), key});
        }
    }

    // A click at a point of the client area (809 x 529), whatever frame wine draws around it.
    void ClickClient(int x, int y) {
        const QString geometry = Tool(QStringLiteral("xdotool"),
                                      {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"),
                                       windowId});
        int width = 0;
        int height = 0;
        for (const QString& line : geometry.split(QLatin1Char('\n'))) {
            if (line.startsWith(QStringLiteral("WIDTH="))) {
                width = line.mid(6).toInt();
            } else if (line.startsWith(QStringLiteral("HEIGHT="))) {
                height = line.mid(7).toInt();
            }
        }
        const int border = (width - 809) / 2;
        const int top = height - 529 - border;
        Tool(QStringLiteral("xdotool"),
             {QStringLiteral("mousemove"), QStringLiteral("--window"), windowId,
              QString::number(border + x), QString::number(top + y), QStringLiteral("click"),
              QStringLiteral("1")});
    }

    QProcess window;
    QString windowId;
};

TEST_F(WineWindow, ScanSelectionStartStopAndCloseOnComOne) {
    ASSERT_TRUE(StartWindow());
    // The scan's query is all the board gets at start-up.
    EXPECT_EQ(board.WaitForReceived(1, 10s), std::vector<Received>{kQuery});
    std::this_thread::sleep_for(1s);
    ASSERT_EQ(board.received(), std::vector<Received>{kQuery});
    board.Clear();

    // Relay 1's button (left 32, off at top 160) changes the step and sends nothing; ADD then
    // selects the copy, which sends it.
    ClickClient(32 + 20, 160 + 12);
    Keys({QStringLiteral("alt+a")});
    EXPECT_EQ(board.WaitForReceived(1, 10s), std::vector<Received>{SetOf(1)});
    // START selects the first step again and sends it once more; STOP switches all off.
    Keys({QStringLiteral("F5")});
    EXPECT_EQ(board.WaitForReceived(3, 10s), (std::vector<Received>{SetOf(1), SetOf(1), SetOf(1)}));
    Keys({QStringLiteral("Escape")});
    EXPECT_EQ(board.WaitForReceived(4, 10s),
              (std::vector<Received>{SetOf(1), SetOf(1), SetOf(1), kAllOff}));
    // File > Close switches all off once more and lets go of COM1.
    Keys({QStringLiteral("ctrl+q")});
    EXPECT_EQ(board.WaitForReceived(5, 30s),
              (std::vector<Received>{SetOf(1), SetOf(1), SetOf(1), kAllOff, kAllOff}));
    // Nothing follows, and the port is let go after the last command. (Under wine the process
    // of a window that was clicked with the mouse stays behind after closing; the fixture ends
    // it.)
    std::this_thread::sleep_for(2s);
    EXPECT_EQ(board.received(),
              (std::vector<Received>{SetOf(1), SetOf(1), SetOf(1), kAllOff, kAllOff}));
    const auto released = board.releasedAt();
    ASSERT_TRUE(released.has_value());
    EXPECT_GT(*released, board.receivedTimes().back());
}

// Logging off or shutting Windows down closes the window the ordinary way.
TEST_F(WineWindow, EndOfTheSessionSwitchesAllOff) {
    ASSERT_TRUE(StartWindow());
    ASSERT_EQ(board.WaitForReceived(1, 10s), std::vector<Received>{kQuery});
    Keys({QStringLiteral("alt+a")});
    ASSERT_EQ(board.WaitForReceived(2, 10s), (std::vector<Received>{kQuery, SetOf(0)}));
    QProcess endSession;
    StartUnderWine(endSession, {QStringLiteral("wineboot"), QStringLiteral("--end-session")});
    endSession.waitForFinished(60000);
    EXPECT_EQ(board.WaitForReceived(3, 10s), (std::vector<Received>{kQuery, SetOf(0), kAllOff}));
}

} // namespace
