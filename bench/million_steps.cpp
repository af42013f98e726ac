// Saving and opening the largest list a file may hold (1,000,000 steps, 30 MB), each in a
// child process of its own so its peak memory is its own: the store alone, and File > Open
// through the whole window (rows, view and all); typing a delay after File > New has replaced
// it, with the million steps kept in the undo history; and refusing the largest file Open
// reads.
// Usage: million_steps [runs] [folder]   (5 runs in the system's temporary folder by default)
#include "board/qt_serial_system.h"
#include "sequence/sequence_file.h"
#include "sequence/step_text.h"
#include "sequencer/sequence_store.h"
#include "ui/dialogs.h"
#include "ui/tform1.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

std::vector<std::string> Show(std::size_t count) {
    std::vector<std::string> steps;
    steps.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        std::string pattern(16, '0');
        pattern[i % 16] = '1';
        steps.push_back(*sequence::BuildStepText(pattern, std::to_string(1 + i % 9999)));
    }
    return steps;
}

class OpenOnly : public ui::Dialogs {
public:
    explicit OpenOnly(QString path) : path_(std::move(path)) {}
    void ShowError(const QString& message) override {
        std::fprintf(stderr, "error: %s\n", qPrintable(message));
    }
    void ShowFileProblem(const QString&, const QString& message) override { ShowError(message); }
    bool AskReplace(const QString&, const QString&) override { return true; }
    std::optional<QString> AskSaveFileName(const QString&) override { return std::nullopt; }
    std::optional<QString> AskOpenFileName(const QString&) override { return path_; }
    void ShowAbout(const QString&, const QString&) override {}

private:
    QString path_;
};

struct Result {
    double ms = 0;
    long peakKiB = 0;
};

// Runs measured() in a child; its own time in ms and its peak resident size.
Result InChild(const std::function<double()>& measured) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        std::exit(1);
    }
    const pid_t child = fork();
    if (child == 0) {
        close(pipeFds[0]);
        Result result;
        result.ms = measured();
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        result.peakKiB = usage.ru_maxrss;
        [[maybe_unused]] const auto n = write(pipeFds[1], &result, sizeof result);
        _exit(0);
    }
    close(pipeFds[1]);
    Result result;
    [[maybe_unused]] const auto n = read(pipeFds[0], &result, sizeof result);
    close(pipeFds[0]);
    waitpid(child, nullptr, 0);
    return result;
}

void Report(const char* what, std::vector<Result> results) {
    std::sort(results.begin(), results.end(), [](auto a, auto b) { return a.ms < b.ms; });
    const Result& median = results[results.size() / 2];
    long peak = 0;
    for (const Result& r : results) {
        peak = std::max(peak, r.peakKiB);
    }
    std::printf("%-34s median %7.1f ms  (min %7.1f, max %7.1f)  peak memory %6.1f MB\n", what,
                median.ms, results.front().ms, results.back().ms, static_cast<double>(peak) / 1024);
}

} // namespace

int main(int argc, char* argv[]) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const QString folder = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QDir::tempPath();
    const QString path = QDir(folder).filePath("million-steps.txt");
    const std::size_t count = sequence::kMaxSteps;

    // The largest file Open reads at all: 64 MiB of "1" lines, 33 million would-be steps.
    const QString ones = QDir(folder).filePath("ones.txt");
    {
        QFile file(ones);
        if (!file.open(QIODevice::WriteOnly)) {
            return 1;
        }
        const QByteArray lines = QByteArray("1\n").repeated(1 << 20);
        for (int i = 0; i < 32; ++i) {
            file.write(lines);
        }
    }
    std::vector<Result> baseline, save, load, window, windowAgain, typing, refuse;
    for (int run = 0; run < runs; ++run) {
        // What building the list in memory costs before anything is saved.
        baseline.push_back(InChild([&] {
            QElapsedTimer clock;
            clock.start();
            const auto steps = Show(count);
            return static_cast<double>(clock.nsecsElapsed()) / 1e6 * (steps.empty() ? 0 : 1);
        }));
        save.push_back(InChild([&] {
            const auto steps = Show(count);
            QElapsedTimer clock;
            clock.start();
            if (sequencer::SaveSequence(path, steps)) {
                std::exit(2);
            }
            return static_cast<double>(clock.nsecsElapsed()) / 1e6;
        }));
        load.push_back(InChild([&] {
            QElapsedTimer clock;
            clock.start();
            const auto loaded = sequencer::LoadSequence(path);
            if (loaded.problem || loaded.steps.size() != count) {
                std::exit(3);
            }
            return static_cast<double>(clock.nsecsElapsed()) / 1e6;
        }));
        refuse.push_back(InChild([&] {
            QElapsedTimer clock;
            clock.start();
            if (!sequencer::LoadSequence(ones).problem) {
                std::exit(5);
            }
            return static_cast<double>(clock.nsecsElapsed()) / 1e6;
        }));
        // The second open replaces a million-step list, which the undo history keeps.
        for (const int opens : {1, 2}) {
            (opens == 1 ? window : windowAgain).push_back(InChild([&] {
                qputenv("QT_QPA_PLATFORM", "offscreen");
                int appArgc = 1;
                QApplication app(appArgc, argv);
                const auto system = board::MakeQtSerialSystem();
                OpenOnly dialogs(path);
                ui::TForm1 form(*system, dialogs);
                form.show();
                QApplication::processEvents();
                for (int i = 1; i < opens; ++i) {
                    form.findChild<QAction*>("Open1")->trigger();
                    QApplication::processEvents();
                }
                QElapsedTimer clock;
                clock.start();
                form.findChild<QAction*>("Open1")->trigger();
                QApplication::processEvents(); // the view lays out and paints the new rows
                const double ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
                if (form.sequencer().rowCount() != count) {
                    std::exit(4);
                }
                return ms;
            }));
        }
        // New keeps the replaced list undoable, however big; each keystroke after it is one
        // more edit in that history. The time is for all the keystrokes.
        typing.push_back(InChild([&] {
            qputenv("QT_QPA_PLATFORM", "offscreen");
            int appArgc = 1;
            QApplication app(appArgc, argv);
            const auto system = board::MakeQtSerialSystem();
            OpenOnly dialogs(path);
            ui::TForm1 form(*system, dialogs);
            form.show();
            form.findChild<QAction*>("Open1")->trigger();
            form.findChild<QAction*>("New1")->trigger();
            QApplication::processEvents();
            auto* delay = form.findChild<QLineEdit*>("Edit1");
            constexpr int kKeys = 200;
            QElapsedTimer clock;
            clock.start();
            for (int i = 0; i < kKeys; ++i) {
                // Typed over the whole field, as a user does: 2, 3, 2, ...
                delay->selectAll();
                const int key = Qt::Key_2 + i % 2;
                QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(QChar(key)));
                QApplication::sendEvent(delay, &press);
            }
            if (delay->text() != QStringLiteral("3") || form.sequencer().rowText(0)[22] != '3') {
                std::exit(7);
            }
            const double ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
            if (!form.findChild<QAction*>("Undo1")->isEnabled()) {
                std::exit(6);
            }
            return ms;
        }));
    }
    std::printf("%zu steps, %d runs, file %s\n", count, runs, qPrintable(path));
    Report("build the list (no file)", baseline);
    Report("save (SaveSequence)", save);
    Report("open (LoadSequence)", load);
    Report("open through the window (File>Open)", window);
    Report("second open through the window", windowAgain);
    Report("200 keystrokes after New", typing);
    Report("refuse 64 MiB of \"1\" lines", refuse);
    QFile::remove(path);
    QFile::remove(ones);
    return 0;
}
