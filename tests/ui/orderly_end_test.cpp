// Killing the program, Ctrl-C, a closed terminal or the end of the desktop session: each runs
// the shut-down of closing the window, so "off//" is the last thing the board hears and the
// port is let go after the pause.
#include "recording_dialogs.h"
#include "support/listed_ports_system.h"
#include "support/test_board.h"
#include "ui/orderly_end.h"
#include "ui/tform1.h"

#include "board/board_command.h"
#include "board/qt_serial_system.h"

#include <QApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <thread>

extern char** environ;

namespace ui::testing {
namespace {

using namespace std::chrono_literals;
using testsupport::Received;
using testsupport::TestBoard;

const Received kOff = Received::Of(board::kAllOffCommand);

// Waits until the board saw its line let go after the last thing it received; false when
// that did not happen in time. (The scan lets go of the line too, before anything else.)
bool WaitForReleaseAfterLastCommand(const TestBoard& board) {
    for (int i = 0; i < 1000; ++i) {
        const auto released = board.releasedAt();
        const auto times = board.receivedTimes();
        if (released && !times.empty() && *released > times.back()) {
            return true;
        }
        std::this_thread::sleep_for(10ms);
    }
    return false;
}

std::size_t CountSetRelays(const std::vector<Received>& received) {
    return static_cast<std::size_t>(
        std::count_if(received.begin(), received.end(),
                      [](const auto& r) { return r.kind == Received::Kind::SetRelays; }));
}

// "off//" is the last command, once, and the line is let go only after it.
void ExpectOffThenRelease(const TestBoard& board) {
    ASSERT_TRUE(WaitForReleaseAfterLastCommand(board)) << "the port was not released after off//";
    const auto received = board.received();
    const auto times = board.receivedTimes();
    ASSERT_FALSE(received.empty());
    EXPECT_EQ(received.back(), kOff);
    EXPECT_EQ(std::count(received.begin(), received.end(), kOff), 1);
    const auto gap = *board.releasedAt() - times.back();
    // For the record only: the pause is 250 ms, a stalled machine makes it longer.
    std::cout << "off// to release: "
              << std::chrono::duration_cast<std::chrono::milliseconds>(gap).count() << " ms\n";
}

struct Ending {
    const char* name;
    int signal;        // 0: the event loop is told to quit, as the session manager does
    bool insideDialog; // a modal dialog's own loop is running at the time
};

class OrderlyEndTest : public ::testing::TestWithParam<Ending> {};

TEST_P(OrderlyEndTest, DuringPlaybackEndsWithAllOffAndThePortReleased) {
    TestBoard board;
    const auto real = board::MakeQtSerialSystem();
    testsupport::ListedPortsSystem system(*real, {board.SlaveName()});
    RecordingDialogs dialogs;
    OrderlyEnd ending; // made before the window, as the program does
    TForm1 form(system, dialogs);
    ending.Watch(form);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));

    auto& sequencer = form.sequencer();
    sequencer.SetRowCount(2);
    sequencer.SetRowText(0, "1000000000000000 -    1    ");
    sequencer.SetRowText(1, "0100000000000000 -    1    ");
    sequencer.SetRepeat(true);
    form.SpeedButton1Click(); // Start, on the real clock

    const Ending end = GetParam();
    const auto finish = [&end] {
        if (end.signal != 0) {
            std::raise(end.signal);
        } else {
            QCoreApplication::quit();
        }
    };
    // Once playback has sent a few steps, the program is ended.
    QTimer poll;
    bool ended = false;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (ended || CountSetRelays(board.received()) < 4) {
            return;
        }
        ended = true;
        if (end.insideDialog) {
            QEventLoop dialogLoop; // stands for a message box that is open
            QTimer::singleShot(0, finish);
            dialogLoop.exec();
        } else {
            finish();
        }
    });
    poll.start(5);
    QTimer::singleShot(20s, [] { QCoreApplication::exit(99); }); // a hang fails, not blocks
    EXPECT_EQ(QApplication::exec(), 0);

    EXPECT_FALSE(form.isVisible());
    EXPECT_GE(CountSetRelays(board.received()), 4u);
    ExpectOffThenRelease(board);
    EXPECT_TRUE(dialogs.errors.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Endings, OrderlyEndTest,
                         ::testing::Values(Ending{"Sigterm", SIGTERM, false},
                                           Ending{"Sigint", SIGINT, false},
                                           Ending{"Sighup", SIGHUP, false},
                                           Ending{"SigtermInsideADialog", SIGTERM, true},
                                           Ending{"SessionEnd", 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The real program, with the board's line standing in for its first serial port.
TEST(OrderlyEndProgramTest, KilledProgramSwitchesAllOffReleasesThePortAndDiesOfTheSignal) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "needs root for a mount namespace";
    }
    if (!QFileInfo::exists("/dev/ttyS0")) {
        GTEST_SKIP() << "no /dev/ttyS0 to put the board on";
    }
    for (const int number : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(number));
        TestBoard board;
        const std::string slave = board.SlavePath();
        std::vector<std::string> env{"QT_QPA_PLATFORM=offscreen"};
        for (char** e = environ; *e != nullptr; ++e) {
            if (std::strncmp(*e, "QT_QPA_PLATFORM=", 16) != 0) {
                env.emplace_back(*e);
            }
        }
        std::vector<char*> envp;
        for (std::string& e : env) {
            envp.push_back(e.data());
        }
        envp.push_back(nullptr);
        char program[] = RELAY_SEQUENCER_PATH;
        char* argv[] = {program, nullptr};

        const pid_t child = fork();
        if (child == 0) {
            // A lock directory of its own too: another program on this machine that holds
            // the real ttyS0, or its own pseudo-terminal in its own namespace, leaves a lock
            // file there that would make the port look busy, and the scan would pass it by.
            if (::unshare(CLONE_NEWNS) != 0 ||
                ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                ::mount(slave.c_str(), "/dev/ttyS0", nullptr, MS_BIND, nullptr) != 0 ||
                (::access("/run/lock", F_OK) == 0 &&
                 ::mount("tmpfs", "/run/lock", "tmpfs", MS_NOSUID | MS_NODEV, "size=64k") != 0)) {
                _exit(126);
            }
            ::execve(program, argv, envp.data());
            _exit(127);
        }
        ASSERT_GT(child, 0);
        // The scan's query shows the program is up; then it is ended from outside.
        const auto first = board.WaitForReceived(1, 20s);
        if (first.empty()) {
            // Not left running: it would hold the test's output open, and the run would wait.
            ::kill(child, SIGKILL);
            ::waitpid(child, nullptr, 0);
            FAIL() << "the program never queried the board";
        }
        ::kill(child, number);

        int status = 0;
        for (int i = 0; i < 2000 && ::waitpid(child, &status, WNOHANG) == 0; ++i) {
            std::this_thread::sleep_for(10ms);
        }
        if (::waitpid(child, &status, WNOHANG) == 0) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            FAIL() << "the program did not end";
        }
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == number)
            << "status " << status << ": whoever started it sees what ended it";
        ExpectOffThenRelease(board);
    }
}

} // namespace
} // namespace ui::testing
