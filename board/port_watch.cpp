#include "board/port_watch.h"

#include <algorithm>
#include <utility>

namespace board {

namespace {

bool Contains(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

} // namespace

PortWatch::PortWatch(SerialSystem& system, PortHandling& handling)
    : system_(system), handling_(handling) {}

void PortWatch::Begin(const std::vector<SelectorEntry>& entries) {
    entered_.clear();
    for (const SelectorEntry& entry : entries) {
        entered_.push_back(entry.port.name);
    }
    // The Windows scan tries every COM name without asking for a list: what it did not
    // enter was not there or did not open, so it counts as new once the system lists it.
    lastListed_ = system_.Naming() == PortNaming::Windows ? entered_ : handling_.listedAtScan();
    pending_.clear();
}

void PortWatch::SetComeBackCommand(std::function<std::optional<BoardCommand>()> command) {
    comeBack_ = std::move(command);
}

std::vector<SelectorEntry> PortWatch::Look() {
    // First, so a port that came back is held again before anything else opens ports.
    BringBackLostPort();
    return EnterNewPorts();
}

void PortWatch::BringBackLostPort() {
    if (!handling_.ReopenLostPort() || !comeBack_) {
        return;
    }
    const auto command = comeBack_();
    if (command) {
        handling_.Send(*command);
    }
}

std::vector<SelectorEntry> PortWatch::EnterNewPorts() {
    const std::vector<std::string> listed = system_.ListPorts();
    for (const std::string& name : listed) {
        if (!Contains(lastListed_, name) && !Contains(entered_, name)) {
            pending_[name] = kTriesForNewPort;
        }
    }
    lastListed_ = listed;

    // A port that left the list before it opened is forgotten, and so is a name the scan
    // could never have tried.
    std::vector<std::string> waiting;
    for (const auto& [name, looks] : pending_) {
        if (Contains(listed, name)) {
            waiting.push_back(name);
        }
    }
    std::map<std::string, unsigned> stillPending;
    std::vector<SelectorEntry> added;
    for (const PortChoice& choice : ListedChoices(system_.Naming(), waiting)) {
        // Opened and closed again like the scan does, but without the query: that belongs
        // to the start-up scan.
        const std::unique_ptr<SerialPort> port = system_.CreatePort(choice.path);
        if (port && port->Open().ok()) {
            port->Close();
            entered_.push_back(choice.name);
            const auto ordinal = static_cast<unsigned>(entered_.size());
            added.push_back({SelectorEntryText(choice.name, ordinal), choice});
        } else if (const unsigned looks = pending_[choice.name] - 1; looks > 0) {
            stillPending[choice.name] = looks;
        }
    }
    pending_ = std::move(stillPending);
    return added;
}

} // namespace board
