#include "board/port_handling.h"

#include <array>
#include <chrono>
#include <utility>

namespace board {

namespace {

using namespace std::chrono_literals;

constexpr auto kClosePause = 250ms;
constexpr auto kScanReadTime = 20ms;
constexpr std::size_t kScanReadSize = 50;

void SendBytes(SerialPort& port, const BoardCommand& command) {
    for (const std::uint8_t byte : command) {
        port.SendByte(byte);
    }
}

StatusReason ReasonFor(PortError error) {
    switch (error) {
    case PortError::None:
        return StatusReason::None;
    case PortError::NotFound:
        return StatusReason::NotFound;
    case PortError::Busy:
        return StatusReason::Busy;
    case PortError::PermissionDenied:
        return StatusReason::NoPermission;
    case PortError::Unsupported:
    case PortError::Io:
    case PortError::Unknown:
        break;
    }
    return StatusReason::Other;
}

// Only systems without COM names have a list to ask for.
std::vector<std::string> ListedPorts(SerialSystem& system) {
    return system.Naming() == PortNaming::System ? system.ListPorts() : std::vector<std::string>{};
}

// Without a timer of the system's, the break is waited out where it falls.
class PausingBreakTimer final : public BreakTimer {
public:
    explicit PausingBreakTimer(SerialSystem& system) : system_(system) {}
    std::chrono::milliseconds Now() const override {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now().time_since_epoch());
    }
    void Start(std::chrono::milliseconds delay, std::function<void()> due) override {
        system_.Pause(delay);
        due();
    }
    void Cancel() override {}

private:
    SerialSystem& system_;
};

std::unique_ptr<BreakTimer> BreakTimerOf(SerialSystem& system) {
    std::unique_ptr<BreakTimer> timer = system.CreateBreakTimer();
    if (!timer) {
        timer = std::make_unique<PausingBreakTimer>(system);
    }
    return timer;
}

} // namespace

PortHandling::PortHandling(SerialSystem& system)
    : system_(system), breakTimer_(BreakTimerOf(system)),
      guard_([this](const BoardCommand& command) { return SendNow(command); }, *breakTimer_) {}

PortHandling::~PortHandling() = default;

std::vector<SelectorEntry> PortHandling::ScanPorts() {
    listedAtScan_ = ListedPorts(system_);
    const std::vector<PortChoice> candidates = ScanCandidates(system_.Naming(), listedAtScan_);
    std::vector<SelectorEntry> entries;
    unsigned found = 0;
    for (const PortChoice& candidate : candidates) {
        attempted_ = true;
        const std::unique_ptr<SerialPort> port = system_.CreatePort(candidate.path);
        if (!port || !port->Open().ok()) {
            continue;
        }
        SendBytes(*port, kQueryCommand);
        // The reply, if any, means nothing to us; a port is listed whether it answers or not.
        std::array<std::uint8_t, kScanReadSize> reply{};
        port->Read(reply, kScanReadTime);
        ++found;
        entries.push_back({SelectorEntryText(candidate.name, found), candidate});
        port->Close();
    }
    return entries;
}

void PortHandling::OpenStartupPort() {
    const std::optional<PortChoice> port = StartupPort(system_.Naming(), ListedPorts(system_));
    if (!port) {
        port_.reset();
        SetStatus({false, StatusReason::NoPort, {}});
        return;
    }
    OpenPort(*port);
}

void PortHandling::OpenPort(const PortChoice& port) {
    attempted_ = true;
    // Picking the lost port again while it is still missing is a retry: it stays watched
    // for. Any other port, or a successful open, ends the watch.
    lost_ = lost_ && port.path == portChoice_.path;
    portChoice_ = port;
    port_ = system_.CreatePort(port.path);
    const OpenResult result = port_ ? port_->Open() : OpenResult{PortError::Unknown, {}};
    if (!result.ok()) {
        SetStatus({false, ReasonFor(result.error), result.systemText});
        return;
    }
    lost_ = false;
    Attach({true, StatusReason::None, {}});
}

bool PortHandling::ReopenLostPort() {
    // After a close (the window going away) there is nothing to bring back.
    if (!lost_ || !port_) {
        return false;
    }
    std::unique_ptr<SerialPort> fresh = system_.CreatePort(portChoice_.path);
    if (!fresh || !fresh->Open().ok()) {
        return false;
    }
    // The failed port is closed already; no pause is owed to it.
    port_ = std::move(fresh);
    lost_ = false;
    Attach({true, StatusReason::Reconnected, {}});
    return true;
}

void PortHandling::Attach(BoardStatus opened) {
    guard_.PortOpened();
    // The port is closed already; it stays in place so sends go nowhere until a new open.
    port_->SetFailureHandler([this] {
        lost_ = true;
        SetStatus({false, StatusReason::WentAway, {}});
    });
    SetStatus(std::move(opened));
}

void PortHandling::ClosePort() {
    guard_.CancelMake();
    if (!attempted_) {
        return;
    }
    // Lets the last command leave the wire before the port goes.
    system_.Pause(kClosePause);
    if (port_) {
        port_->Close();
        port_.reset();
    }
}

void PortHandling::SwitchPort(const PortChoice& port) {
    ClosePort();
    OpenPort(port);
}

void PortHandling::Send(const BoardCommand& command) {
    guard_.Send(command);
}

bool PortHandling::SendNow(const BoardCommand& command) {
    if (!port_ || !port_->IsOpen()) {
        return false;
    }
    SendBytes(*port_, command);
    return true;
}

bool PortHandling::IsOpen() const {
    return port_ && port_->IsOpen();
}

void PortHandling::SetStatusHandler(std::function<void(const BoardStatus&)> handler) {
    statusHandler_ = std::move(handler);
}

void PortHandling::SetStatus(BoardStatus status) {
    status_ = std::move(status);
    if (statusHandler_) {
        // A copy, so a handler that replaces itself does not pull the rug from under us.
        const auto handler = statusHandler_;
        handler(status_);
    }
}

} // namespace board
