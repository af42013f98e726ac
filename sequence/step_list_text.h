#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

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

} // namespace sequence
