#include "sequence/step_list_text.h"

namespace sequence {

std::string_view WithoutEndOfFileMark(std::string_view bytes) {
    const std::size_t end = bytes.find_last_not_of(kEndOfFileMark);
    return bytes.substr(0, end == std::string_view::npos ? 0 : end + 1);
}

std::optional<std::size_t> FindNonTextByte(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        const bool control = byte < 0x20 || byte == 0x7F;
        if (control && byte != '\r' && byte != '\n' && byte != '\t') {
            return i;
        }
    }
    return std::nullopt;
}

bool IsStepListText(std::string_view bytes) {
    return !FindNonTextByte(WithoutEndOfFileMark(bytes)).has_value();
}

} // namespace sequence
