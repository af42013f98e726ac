#pragma once

#include <cstdio>
#include <optional>

namespace player {

// One line on a terminal, rewritten in place: pass, step, elapsed time, worst lateness so far,
// and whether the show holds its last step or is paused.
class ProgressLine {
public:
    explicit ProgressLine(std::FILE* out) : out_(out) {}
    // Only when out is a terminal; a log file or a pipe gets nothing of this.
    static bool Wanted(std::FILE* out);

    void Show(int pass, std::optional<int> passes, std::size_t step, std::size_t steps,
              double elapsedMs, double worstLateMs, bool holding, bool paused = false);
    // Wipes the line, so what comes next starts on a clean one.
    void Clear();

private:
    std::FILE* out_;
    bool shown_ = false;
};

} // namespace player
