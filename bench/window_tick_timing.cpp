// How late the window's step timer sends each step against the 50 ms grid, beside the
// machine's floor. Plays a list of 1-tick steps through the real window (offscreen) on a port
// that notes when each command's last byte was handed over and, at the same time, runs a bare
// clock_nanosleep loop on its own thread on the same grid with the same rule for a late tick.
// The grid here starts at START's own command; the step timer's grid starts just before it
// (START notes its origin first), so a run can show a median a few microseconds early. Also
// prints when the step timer woke for each command (the last socket notifier event before it),
// which tells the timer's precision from the work of the tick before it sends.
// Usage: window_tick_timing [steps] [--timeline]   (default 1000; 50 ms each; --timeline plays
// with View > Timeline open, its playhead redrawn at the screen's refresh rate)
#include "timing_figures.h"

#include "board/serial_port.h"
#include "ui/dialogs.h"
#include "ui/tform1.h"
#include "ui/timeline_window.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace timing;

// Notes the moment each five-byte command is complete.
class StampingPort final : public board::SerialPort {
public:
    explicit StampingPort(std::vector<long long>& stamps) : stamps_(stamps) {}
    board::OpenResult Open() override {
        open_ = true;
        return {};
    }
    bool IsOpen() const override { return open_; }
    void SendByte(std::uint8_t) override {
        if (++bytes_ % 5 == 0) {
            stamps_.push_back(Now());
        }
    }
    std::size_t Read(std::span<std::uint8_t>, std::chrono::milliseconds) override { return 0; }
    void Close() override { open_ = false; }
    void SetFailureHandler(std::function<void()>) override {}

private:
    std::vector<long long>& stamps_;
    long bytes_ = 0;
    bool open_ = false;
};

class StampingSystem final : public board::SerialSystem {
public:
    board::PortNaming Naming() const override { return board::PortNaming::System; }
    std::vector<std::string> ListPorts() override { return {"bench0"}; }
    std::unique_ptr<board::SerialPort> CreatePort(const std::string&) override {
        return std::make_unique<StampingPort>(stamps);
    }
    void Pause(std::chrono::milliseconds duration) override {
        std::this_thread::sleep_for(duration);
    }
    std::vector<long long> stamps;
};

// Notes every socket notifier event: the step timer's wake-ups among them.
class WakeUps final : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::SockAct) {
            at.push_back(Now());
        }
        return QObject::eventFilter(watched, event);
    }
    std::vector<long long> at;
};

class NoDialogs final : public ui::Dialogs {
public:
    void ShowError(const QString& message) override {
        std::fprintf(stderr, "error: %s\n", qPrintable(message));
    }
    void ShowFileProblem(const QString&, const QString& message) override { ShowError(message); }
    bool AskReplace(const QString&, const QString&) override { return false; }
    std::optional<QString> AskSaveFileName(const QString&) override { return std::nullopt; }
    std::optional<QString> AskOpenFileName(const QString&) override { return std::nullopt; }
    void ShowAbout(const QString&, const QString&) override {}
};

} // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The board profile and its wear counts go to a scratch folder, not the user's settings.
    QTemporaryDir settings;
    qputenv("XDG_CONFIG_HOME", settings.path().toLocal8Bit());
    QDir(settings.path()).mkpath(QStringLiteral("relay-sequencer"));
    QApplication app(argc, argv);
    const long steps = argc > 1 ? std::max(2L, std::atol(argv[1])) : 1000;

    StampingSystem system;
    NoDialogs dialogs;
    ui::TForm1 form(system, dialogs);
    std::vector<std::string> rows;
    for (long i = 0; i < steps; ++i) {
        std::string pattern(16, '0');
        pattern[static_cast<std::size_t>(i % 16)] = '1';
        rows.push_back(pattern + " -    1    ");
    }
    form.sequencer().ReplaceSteps(rows);
    form.show();
    const bool timeline = argc > 2 && std::string(argv[2]) == "--timeline";
    if (timeline) {
        form.TimelineClick();
        // Drawn once before the grid starts: the first drawing loads the fonts.
        QApplication::processEvents();
        form.timeline()->grab();
    }
    QApplication::processEvents();
    system.stamps.clear();
    WakeUps wakeUps;
    app.installEventFilter(&wakeUps);

    // The floor runs as many ticks as the steps after the first.
    std::vector<double> floor;
    std::thread bare([&floor, steps] { floor = NanosleepLoop(steps - 1); });
    form.SpeedButton1Click();
    while (static_cast<long>(system.stamps.size()) < steps) {
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    form.SpeedButton2Click();
    bare.join();

    std::vector<double> late;
    std::vector<double> woke;
    const long long start = system.stamps.front();
    auto wake = wakeUps.at.begin();
    for (long k = 1; k < steps; ++k) {
        const long long sent = system.stamps[static_cast<std::size_t>(k)];
        late.push_back(static_cast<double>(sent - start - k * kPeriodNs) / 1e6);
        while (wake + 1 != wakeUps.at.end() && *(wake + 1) <= sent) {
            ++wake;
        }
        woke.push_back(static_cast<double>(*wake - start - k * kPeriodNs) / 1e6);
    }
    const Figures window = Summarise(late);
    const Figures floorFigures = Summarise(floor);
    std::printf("%ld steps of 1 tick (50 ms) through the window%s, both run at the same time\n",
                steps, timeline ? " with the timeline open" : "");
    PrintHeader();
    Print("window commands", window);
    Print("window step timer wake-ups", Summarise(woke));
    Print("clock_nanosleep 50 ms loop", floorFigures);
    PrintRatio("window", window, floorFigures);
    return 0;
}
