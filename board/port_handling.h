#pragma once

#include "board/board_guard.h"
#include "board/command_sink.h"
#include "board/serial_port.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace board {

// A port as the user knows it and the device path that opens it.
struct PortChoice {
    std::string name; // "COM12", "ttyUSB0"
    std::string path; // "\\.\COM12", "/dev/ttyUSB0"
    bool operator==(const PortChoice&) const = default;
};

// One line of the port selector; it keeps the port it was made for.
struct SelectorEntry {
    std::string text; // "COM12 ->Relay Boad 2"
    PortChoice port;
    bool operator==(const SelectorEntry&) const = default;
};

// Why the status is what it is. Before any open there is no reason yet.
enum class StatusReason {
    None,         // the port opened
    NoPort,       // the system lists no port to open
    Busy,         // another program holds the port
    NoPermission, // the user may not open the port
    NotFound,     // the port does not exist
    WentAway,     // the port failed while it was open
    Reconnected,  // the port that went away opened again
    Other,        // see the system's text
};

// Found means only that the port opened.
struct BoardStatus {
    bool found = false;
    StatusReason reason = StatusReason::None;
    // The operating system's own words for a failed open, if any.
    std::string systemText = {};
    std::string text() const; // "USB Relay Board found" / "USB Relay Board not found"
    unsigned rgb() const;     // 0x00ff00 / 0xff0000
    // Why, in the user's words: the status panel's tooltip and relay-play's messages. Empty
    // before any open.
    std::string why() const;
    bool operator==(const BoardStatus&) const = default;
};

// Entry text: name left-aligned in a 6-character field (a minimum), "->Relay Boad ",
// then one ordinal character: '0' + ordinal, kept to 8 bits.
std::string SelectorEntryText(const std::string& portName, unsigned ordinal);

// The candidates a scan tries, in order: COM1..COM998 under Windows naming; otherwise
// the listed ports, USB adapters (ttyUSB*, ttyACM*) first, numbers compared as numbers.
std::vector<PortChoice> ScanCandidates(PortNaming naming, std::vector<std::string> listed);

// Ports the system lists, as the scan would try them: under Windows naming the COMn names
// (by number, as \\.\COMn), otherwise as ScanCandidates orders them.
std::vector<PortChoice> ListedChoices(PortNaming naming, const std::vector<std::string>& listed);

// The port the start-up opens: COM1 under Windows naming, else the first candidate
// (none when the system lists no port).
std::optional<PortChoice> StartupPort(PortNaming naming, const std::vector<std::string>& listed);

// A port the user named: a device path is taken as it is ("/dev/pts/3", "\\.\COM3"); a
// system name becomes its device path ("ttyUSB0" -> "/dev/ttyUSB0", "COM3" -> "\\.\COM3").
PortChoice PortChoiceFor(PortNaming naming, const std::string& nameOrPath);

// The one current port: open, close, scan, and the commands sent to it.
class PortHandling : public CommandSink {
public:
    explicit PortHandling(SerialSystem& system);
    ~PortHandling() override;

    // Queries every candidate that opens and lists it; each is closed again.
    std::vector<SelectorEntry> ScanPorts();
    // Opens the start-up port and reports found or not found.
    void OpenStartupPort();
    void OpenPort(const PortChoice& port);
    // Pauses 250 ms once any open was attempted, puts the port's settings back, closes.
    void ClosePort();
    // Closes the current port and opens this one.
    void SwitchPort(const PortChoice& port);
    // When the current port went away (and was not left for another since; picking it again
    // while it is missing keeps it lost): one try to open the same port again, found with the
    // reason Reconnected on success. Nothing is sent and a failed try changes nothing.
    // Returns whether the port is back.
    bool ReopenLostPort();
    // The names the system listed for the last scan (empty under Windows naming, where the
    // scan tries every COM name instead).
    const std::vector<std::string>& listedAtScan() const { return listedAtScan_; }

    // Goes to the current port through the guard; nowhere when none is open.
    void Send(const BoardCommand& command) override;
    // Whether a command sent now reaches a port: one is open and has not failed.
    bool IsOpen() const;
    // Interlocks, break-before-make and wear counts of every command sent.
    BoardGuard& guard() { return guard_; }
    // The port the last open was for.
    const PortChoice& currentPort() const { return portChoice_; }

    BoardStatus status() const { return status_; }
    // Told whenever the status is set (every open, a port failing while open, and a lost
    // port opened again).
    void SetStatusHandler(std::function<void(const BoardStatus&)> handler);

private:
    void SetStatus(BoardStatus status);
    // Watches the freshly opened port_ for failure and reports `opened`.
    void Attach(BoardStatus opened);

    bool SendNow(const BoardCommand& command);

    SerialSystem& system_;
    std::unique_ptr<BreakTimer> breakTimer_;
    BoardGuard guard_;
    std::unique_ptr<SerialPort> port_;
    PortChoice portChoice_; // what port_ was made for
    std::vector<std::string> listedAtScan_;
    bool attempted_ = false; // PortHandle != 0
    bool lost_ = false;      // the current port went away while open
    BoardStatus status_;
    std::function<void(const BoardStatus&)> statusHandler_;
};

} // namespace board
