/*
 * Simulates serial devices in memory for tests. Each device is kept by name with its reply bytes,
 * an optional refusal, a present flag, every byte written to it and the port that holds it. Ports
 * made by CreatePort turn their path into a device name and look the device up again on each call,
 * so an unplug or another port's hold takes effect at once. Sent bytes are stored, scanned for the
 * query that queues the device's reply for Read, and decoded into command texts. Most actions also
 * add a line to a journal that tests take and clear.
 */
#include "support/fake_serial_system.h"

#include <algorithm>
#include <utility>

namespace testsupport {

class FakeSerialSystem::Port final : public board::SerialPort {
public:
    Port(FakeSerialSystem& system, std::string path)
        : system_(system), path_(std::move(path)), name_(NameOf(path_)) {}
    // Releases the device only if this port still holds it, so destroying a port that lost its
    // hold leaves the new holder alone.
    ~Port() override {
        if (Device* device = system_.Find(name_); device && device->holder == this) {
            device->holder = nullptr;
        }
    }

    // Checks run in order: a missing or unplugged device gives NotFound, then any set refusal,
    // then a hold by another port gives Busy. Reopening by the current holder passes.
    board::OpenResult Open() override {
        Device* device = system_.Find(name_);
        board::OpenResult result;
        if (!device || !device->present) {
            result = {board::PortError::NotFound, "no such device"};
        } else if (!device->refusal.ok()) {
            result = device->refusal;
        } else if (device->holder && device->holder != this) {
            result = {board::PortError::Busy, "device busy"};
        }
        if (!result.ok()) {
            system_.journal_.push_back("open failed " + path_);
            return result;
        }
        device->holder = this;
        // A new session drops any partial query, unread answer and half-decoded command left from
        // the last one.
        queryBytes_ = 0;
        answer_.clear();
        decoder_ = {};
        system_.journal_.push_back("open " + path_);
        return result;
    }

    bool IsOpen() const override {
        const Device* device = system_.Find(name_);
        return device && device->holder == this;
    }

    void SendByte(std::uint8_t byte) override {
        if (!IsOpen()) {
            return;
        }
        Device& device = *system_.Find(name_);
        device.written.push_back(byte);
        // Counts the query's bytes as they come; a whole query brings the answer.
        static constexpr std::string_view kQuery = "ask//";
        // On a mismatch the count restarts at 1 if the byte begins the query, else 0. For example,
        // bytes 'a','s','a' count 1, 2, then 1, because the second 'a' fails the third place but
        // matches the first.
        queryBytes_ = byte == static_cast<std::uint8_t>(kQuery[queryBytes_])
                          ? queryBytes_ + 1
                          : (byte == static_cast<std::uint8_t>(kQuery[0]) ? 1 : 0);
        // Each whole query appends one copy of the reply, so two queries before a Read queue two
        // replies.
        if (queryBytes_ == kQuery.size()) {
            queryBytes_ = 0;
            answer_.insert(answer_.end(), device.reply.begin(), device.reply.end());
        }
        // The decoder is fed one byte at a time. Each command it completes is recorded in both the
        // command list and the journal.
        for (const Received& command : decoder_.Feed(&byte, 1)) {
            system_.commands_.push_back(Describe(command));
            system_.journal_.push_back("send " + path_ + " " + system_.commands_.back());
        }
    }

    // The call is journaled even on a closed port. The timeout is only logged and never waited on,
    // and at most buffer.size() pending bytes are handed out and removed.
    std::size_t Read(std::span<std::uint8_t> buffer, std::chrono::milliseconds total) override {
        system_.journal_.push_back("read " + path_ + " " + std::to_string(buffer.size()) + " " +
                                   std::to_string(total.count()) + "ms");
        if (!IsOpen()) {
            return 0;
        }
        const std::size_t n = std::min(buffer.size(), answer_.size());
        std::copy_n(answer_.begin(), n, buffer.begin());
        answer_.erase(answer_.begin(), answer_.begin() + static_cast<std::ptrdiff_t>(n));
        return n;
    }

    void Close() override {
        if (!IsOpen()) {
            return;
        }
        system_.Find(name_)->holder = nullptr;
        system_.journal_.push_back("close " + path_);
    }

    void SetFailureHandler(std::function<void()> handler) override {
        failureHandler_ = std::move(handler);
    }

    void Fail() {
        system_.Find(name_)->holder = nullptr;
        system_.journal_.push_back("failed " + path_);
        // Last: the handler may destroy this port.
        const auto handler = failureHandler_;
        if (handler) {
            handler();
        }
    }

private:
    FakeSerialSystem& system_;
    std::string path_;
    std::string name_;
    std::size_t queryBytes_ = 0;
    std::vector<std::uint8_t> answer_;
    ReceivedDecoder decoder_;
    std::function<void()> failureHandler_;
};

FakeSerialSystem::FakeSerialSystem(board::PortNaming naming) : naming_(naming) {}

FakeSerialSystem::~FakeSerialSystem() = default;

// A name enters order_ only the first time it is added. Adding it again replaces only the reply
// and keeps its written bytes and holder.
void FakeSerialSystem::AddDevice(const std::string& name, std::vector<std::uint8_t> reply) {
    if (!devices_.contains(name)) {
        order_.push_back(name);
    }
    devices_[name].reply = std::move(reply);
}

void FakeSerialSystem::SetRefusal(const std::string& name, board::OpenResult refusal) {
    if (Device* device = Find(name)) {
        device->refusal = std::move(refusal);
    }
}

void FakeSerialSystem::SetListed(std::vector<std::string> names) {
    listed_ = std::move(names);
    // The flag lets even an empty list replace the added-order list in ListPorts.
    listedSet_ = true;
}

// Unknown names are ignored. After this, Open reports NotFound and the holder's Fail runs its
// failure handler, which may destroy that port. Plug later marks the device present but does not
// reopen it.
void FakeSerialSystem::Unplug(const std::string& name) {
    Device* device = Find(name);
    if (!device) {
        return;
    }
    device->present = false;
    if (device->holder) {
        device->holder->Fail();
    }
}

void FakeSerialSystem::Plug(const std::string& name) {
    if (Device* device = Find(name)) {
        device->present = true;
    }
}

std::vector<std::uint8_t> FakeSerialSystem::Written(const std::string& name) const {
    const Device* device = Find(name);
    return device ? device->written : std::vector<std::uint8_t>{};
}

// Decodes every byte ever written with a fresh decoder, then adds whatever Finish yields for
// trailing bytes.
std::vector<Received> FakeSerialSystem::ReceivedBy(const std::string& name) const {
    const std::vector<std::uint8_t> bytes = Written(name);
    ReceivedDecoder decoder;
    std::vector<Received> out = decoder.Feed(bytes.data(), bytes.size());
    for (Received& r : decoder.Finish()) {
        out.push_back(std::move(r));
    }
    return out;
}

bool FakeSerialSystem::IsHeld(const std::string& name) const {
    const Device* device = Find(name);
    return device && device->holder;
}

std::vector<std::string> FakeSerialSystem::TakeJournal() {
    return std::exchange(journal_, {});
}

std::vector<std::string> FakeSerialSystem::TakeCommands() {
    return std::exchange(commands_, {});
}

std::vector<std::string> FakeSerialSystem::ListPorts() {
    journal_.push_back("list");
    return listedSet_ ? listed_ : order_;
}

std::unique_ptr<board::SerialPort> FakeSerialSystem::CreatePort(const std::string& path) {
    return std::make_unique<Port>(*this, path);
}

void FakeSerialSystem::Pause(std::chrono::milliseconds duration) {
    journal_.push_back("pause " + std::to_string(duration.count()) + "ms");
}

// For example, "/dev/ttyUSB0" gives "ttyUSB0" and "\\.\COM3" gives "COM3"; any other path is used
// whole.
std::string FakeSerialSystem::NameOf(const std::string& path) {
    for (const std::string_view prefix : {"\\\\.\\", "/dev/"}) {
        if (path.starts_with(prefix)) {
            return path.substr(prefix.size());
        }
    }
    return path;
}

FakeSerialSystem::Device* FakeSerialSystem::Find(const std::string& name) {
    const auto it = devices_.find(name);
    return it == devices_.end() ? nullptr : &it->second;
}

const FakeSerialSystem::Device* FakeSerialSystem::Find(const std::string& name) const {
    const auto it = devices_.find(name);
    return it == devices_.end() ? nullptr : &it->second;
}

void FakeSerialSystem::SetDetails(const std::string& name, board::PortDetails details) {
    if (Device* device = Find(name)) {
        device->details = std::move(details);
    }
}

namespace {
// Forwards every call to the system's one stepped clock, so all break timers share its time.
class SharedTimer final : public board::BreakTimer {
public:
    explicit SharedTimer(board::SteppedBreakTimer& clock) : clock_(clock) {}
    std::chrono::milliseconds Now() const override { return clock_.Now(); }
    void Start(std::chrono::milliseconds delay, std::function<void()> due) override {
        clock_.Start(delay, std::move(due));
    }
    void Cancel() override { clock_.Cancel(); }

private:
    board::SteppedBreakTimer& clock_;
};
} // namespace

std::unique_ptr<board::BreakTimer> FakeSerialSystem::CreateBreakTimer() {
    return std::make_unique<SharedTimer>(clock_);
}

// Unknown names get default-built details.
board::PortDetails FakeSerialSystem::Details(const std::string& systemName) {
    const Device* device = Find(systemName);
    return device ? device->details : board::PortDetails{};
}

} // namespace testsupport
