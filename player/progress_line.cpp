/*
 * Rewrites one terminal line in place. Show starts with a carriage return and erases the old tail;
 * Clear erases only if something was shown.
 */
#include "player/progress_line.h"

#include <unistd.h>

#include <cstddef>

namespace player {

namespace {
// Erases from the cursor to the end of the line, so a shorter line leaves no remains of a longer
// one.
constexpr char kClearToEnd[] = "\033[K";
}

bool ProgressLine::Wanted(std::FILE* out) {
    return ::isatty(::fileno(out)) == 1;
}

void ProgressLine::Show(int pass, std::optional<int> passes, std::size_t step, std::size_t steps,
                        double elapsedMs, double worstLateMs, bool holding, bool paused) {
    // For example, 3723456.7 ms gives 37234 tenths and 3723 seconds, which is shown as 01:02:03.4.
    const auto tenths = static_cast<long long>(elapsedMs / 100.0);
    const long long seconds = tenths / 10;
    char passText[32];
    if (passes) {
        std::snprintf(passText, sizeof passText, "%d/%d", pass, *passes);
    } else {
        std::snprintf(passText, sizeof passText, "%d", pass);
    }
    std::fprintf(
        out_, "\rpass %s  step %zu/%zu  %02lld:%02lld:%02lld.%lld  worst late %.1f ms%s%s%s",
        passText, step, steps, seconds / 3600, seconds / 60 % 60, seconds % 60, tenths % 10,
        worstLateMs, holding ? "  holding" : "", paused ? "  paused" : "", kClearToEnd);
    std::fflush(out_);
    shown_ = true;
}

void ProgressLine::Clear() {
    if (shown_) {
        std::fprintf(out_, "\r%s", kClearToEnd);
        std::fflush(out_);
        shown_ = false;
    }
}

} // namespace player
