#pragma once

#include "board/serial_port.h"
#include "player/options.h"

#include <cstdio>

namespace player {

inline constexpr int kExitOk = 0;
inline constexpr int kExitRefused = 1; // the file, the port or the log
inline constexpr int kExitUsage = 2;
inline constexpr int kExitOutput = 3; // standard output or error could not be written

// The whole program after its command line: loads, opens, plays and releases. Dry runs and the
// port list write to out, messages, progress and the summary go to err.
int RunRelayPlay(const PlayOptions& options, board::SerialSystem& system, std::FILE* out,
                 std::FILE* err);

} // namespace player
