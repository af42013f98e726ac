#include "player/terminal_keys.h"

namespace player {

// The console's keys are not read yet on Windows; relay-play plays without them there.
struct TerminalKeys::Platform {};

std::unique_ptr<TerminalKeys> TerminalKeys::FromStandardInput() {
    return nullptr;
}

TerminalKeys::TerminalKeys(std::unique_ptr<Platform> platform) : platform_(std::move(platform)) {}

TerminalKeys::~TerminalKeys() = default;

void TerminalKeys::Read() {}

} // namespace player
