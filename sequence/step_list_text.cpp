#include "sequence/step_list_text.h"

#include "sequence/step_text.h"

#include <algorithm>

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

namespace {
// Characters that a step line needs before the delay columns can be read.
constexpr std::size_t kShortestStep = 21;

bool IsStepLine(std::string_view line) {
    return line.size() >= kShortestStep && std::all_of(line.begin(), line.begin() + kRelayCount,
                                                       [](char c) { return c == '0' || c == '1'; });
}
} // namespace

PastedSteps ReadPastedSteps(std::string_view text) {
    PastedSteps pasted;
    text = WithoutEndOfFileMark(text);
    if (const auto bad = FindNonTextByte(text)) {
        pasted.problem = "The text holds a control character (at byte " + std::to_string(*bad + 1) +
                         "), so it is not a list of steps.";
        return pasted;
    }
    std::size_t lineNumber = 0;
    while (!text.empty()) {
        ++lineNumber;
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (line.empty()) {
            continue;
        }
        if (!IsStepLine(line)) {
            pasted.problem = "Line " + std::to_string(lineNumber) +
                             " is not a step: a step starts with 16 digits 0 or 1 and has a "
                             "delay in columns 20 to 23.";
            pasted.steps.clear();
            return pasted;
        }
        pasted.steps.emplace_back(line);
    }
    if (pasted.steps.empty()) {
        pasted.problem = "There are no steps in the text.";
    }
    return pasted;
}

} // namespace sequence
