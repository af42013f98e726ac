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

// Windows editors start a "UTF-8" file with a byte-order mark (EF BB BF); it is not part of
// the text, and left in place it would become part of the first step's pattern.
std::string_view WithoutByteOrderMark(std::string_view bytes);

// Whether the bytes start with a UTF-16 byte-order mark (FF FE or FE FF): every other byte of
// such a file is a NUL, so it cannot be read as a step list.
bool StartsAsUtf16(std::string_view bytes);

// The offset of the first byte that no step list holds: a NUL or any other control character
// but CR, LF and TAB (DEL counts as one). Pictures and archives are caught this way before
// their bytes can become steps that switch relays. Nothing when the bytes are text.
std::optional<std::size_t> FindNonTextByte(std::string_view bytes);

// Whether a file's bytes may be read as a step list: text once end-of-file marks at the end
// are dropped.
bool IsStepListText(std::string_view bytes);

// Whether a step text has the one form a step takes when it is copied or saved: the text
// BuildStepText makes of a pattern of 0s and 1s and a delay the delay field offers. Anything
// else (a letter for a delay, a delay of 0 or below, a line of any length) could load as a
// step nobody meant.
bool IsNormalStepText(std::string_view text);

// Steps pasted as text: one step per line, exactly as Copy puts a step and Save writes it (16
// digits 0 or 1, " - ", a delay of 1 to 9999 right-aligned in four columns, four blanks), kept
// byte for byte; its line break (LF, CR LF, or Save's CR CR LF) is dropped, a byte-order mark
// before the first line too, and empty lines are skipped, as Open skips them. Any other line
// refuses the whole text. On refusal, `problem` says why and there are no steps.
struct PastedSteps {
    std::vector<std::string> steps;
    std::string problem;
};
PastedSteps ReadPastedSteps(std::string_view text);

} // namespace sequence
