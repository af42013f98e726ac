#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sequence {

// Old text editors end a file with Ctrl-Z; such a mark is not part of the text.
inline constexpr char kEndOfFileMark = '\x1A';

// The bytes without the run of end-of-file marks at their very end.
std::string_view WithoutEndOfFileMark(std::string_view bytes);

// The offset of the first byte that no step list holds: a NUL or any other control character
// but CR, LF and TAB (DEL counts as one). Pictures and archives are caught this way before
// their bytes can become steps that switch relays. Nothing when the bytes are text.
std::optional<std::size_t> FindNonTextByte(std::string_view bytes);

// Whether a file's bytes may be read as a step list: text once end-of-file marks at the end
// are dropped.
bool IsStepListText(std::string_view bytes);

// Steps pasted as text: one step per line, kept as it is but for its line break (LF or
// CR LF); empty lines are skipped, as Open skips them. Text that is not a step list by
// Open's rule is refused, and so is any line that is not a step: at least 21 characters
// (a pattern and a delay to read) whose first 16 are 0 or 1. On refusal, `problem` says why
// and there are no steps.
struct PastedSteps {
    std::vector<std::string> steps;
    std::string problem;
};
PastedSteps ReadPastedSteps(std::string_view text);

} // namespace sequence
