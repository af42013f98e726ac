#pragma once

#include "board/serial_port.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

// Another system's ports, listed as given: lets the real back end find a pseudo-terminal
// ("pts/3" opens "/dev/pts/3"), which no system lists as a serial port. A name may also be
// routed to a device elsewhere, like a stable link to a board that gets a new pseudo-terminal
// each time it is plugged in.
class ListedPortsSystem final : public board::SerialSystem {
public:
    ListedPortsSystem(board::SerialSystem& real, std::vector<std::string> names)
        : real_(real), names_(std::move(names)) {}

    // What the system lists from now on.
    void SetNames(std::vector<std::string> names) { names_ = std::move(names); }
    // Opening the name (as "/dev/<name>") opens `path` from now on.
    void Route(const std::string& name, std::string path) {
        routes_["/dev/" + name] = std::move(path);
    }

    board::PortNaming Naming() const override { return board::PortNaming::System; }
    std::vector<std::string> ListPorts() override { return names_; }
    std::unique_ptr<board::SerialPort> CreatePort(const std::string& path) override {
        const auto route = routes_.find(path);
        return real_.CreatePort(route == routes_.end() ? path : route->second);
    }
    void Pause(std::chrono::milliseconds duration) override { real_.Pause(duration); }
    board::PortDetails Details(const std::string& name) override { return real_.Details(name); }

private:
    board::SerialSystem& real_;
    std::vector<std::string> names_;
    std::map<std::string, std::string> routes_;
};

} // namespace testsupport
