#pragma once

#include "board/serial_port.h"
#include "support/received.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace testsupport {

// A scripted machine for tests and pictures: its devices, and a journal of what was done to
// them. Nothing waits. It must outlive the ports it hands out.
class FakeSerialSystem final : public board::SerialSystem {
public:
    explicit FakeSerialSystem(board::PortNaming naming = board::PortNaming::Windows);
    ~FakeSerialSystem() override;
    FakeSerialSystem(const FakeSerialSystem&) = delete;
    FakeSerialSystem& operator=(const FakeSerialSystem&) = delete;

    // A device that opens under its name ("COM3", "ttyUSB0") in any path form ("\\.\COM3",
    // "COM3", "/dev/ttyUSB0"); it answers each query with `reply`. Listed in the order added.
    void AddDevice(const std::string& name, std::vector<std::uint8_t> reply = {});
    // Every open of the device fails with this result from now on (held by another program,
    // not permitted, ...); an ok result lets it open again.
    void SetRefusal(const std::string& name, board::OpenResult refusal);
    // What Details tells of a device; nothing until set.
    void SetDetails(const std::string& name, board::PortDetails details);
    // What ListPorts reports instead of the devices added.
    void SetListed(std::vector<std::string> names);
    // The device goes away: a port open on it is closed, then its failure handler runs.
    void Unplug(const std::string& name);
    // It is back and opens again.
    void Plug(const std::string& name);

    // Every byte the device got, and the same decoded.
    std::vector<std::uint8_t> Written(const std::string& name) const;
    std::vector<Received> ReceivedBy(const std::string& name) const;
    bool IsHeld(const std::string& name) const;

    // In order: "list", "open \\.\COM3", "open failed COM1", "send \\.\COM3 ask//" (once
    // a command is whole, as Describe gives it), "read \\.\COM3 50 20ms", "close \\.\COM3",
    // "failed \\.\COM3" (unplugged while open), "pause 250ms".
    const std::vector<std::string>& journal() const { return journal_; }
    void ClearJournal() { journal_.clear(); }
    std::vector<std::string> TakeJournal();
    // The commands sent to any device since the last call, as Describe gives them.
    std::vector<std::string> TakeCommands();

    board::PortNaming Naming() const override { return naming_; }
    std::vector<std::string> ListPorts() override;
    std::unique_ptr<board::SerialPort> CreatePort(const std::string& path) override;
    void Pause(std::chrono::milliseconds duration) override;
    board::PortDetails Details(const std::string& systemName) override;
    // Break timers on the machine's one clock, which moves only by AdvanceClock.
    std::unique_ptr<board::BreakTimer> CreateBreakTimer() override;
    void AdvanceClock(std::chrono::milliseconds by) { clock_.Advance(by); }
    bool makePending() const { return clock_.pending(); }

private:
    class Port;
    struct Device {
        std::vector<std::uint8_t> reply;
        board::OpenResult refusal;
        bool present = true;
        Port* holder = nullptr;
        std::vector<std::uint8_t> written;
        board::PortDetails details;
    };

    static std::string NameOf(const std::string& path);
    Device* Find(const std::string& name);
    const Device* Find(const std::string& name) const;

    board::PortNaming naming_;
    std::map<std::string, Device> devices_;
    std::vector<std::string> order_;
    std::vector<std::string> listed_;
    bool listedSet_ = false;
    std::vector<std::string> journal_;
    std::vector<std::string> commands_;
    board::SteppedBreakTimer clock_;
};

} // namespace testsupport
