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

std::string_view WithoutByteOrderMark(std::string_view bytes) {
    static constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
    return bytes.starts_with(kUtf8Mark) ? bytes.substr(kUtf8Mark.size()) : bytes;
}

bool StartsAsUtf16(std::string_view bytes) {
    return bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF");
}

bool IsStepListText(std::string_view bytes) {
    return !FindNonTextByte(WithoutEndOfFileMark(bytes)).has_value();
}

namespace {
// The one form a step takes when it is copied or saved: the text BuildStepText makes of a
// pattern of 0s and 1s and a delay the delay field offers. Anything else (a letter for a
// delay, a delay of 0 or below, a line of any length) could load as a step nobody meant.
bool IsStepLine(std::string_view line) {
    if (line.size() != kDefaultStep.size() ||
        !std::all_of(line.begin(), line.begin() + kRelayCount,
                     [](char c) { return c == '0' || c == '1'; })) {
        return false;
    }
    const long delay = ReadDelay(line);
    if (delay < kMinDelay || delay > kMaxDelay) {
        return false;
    }
    const std::optional<std::string> built =
        BuildStepText(line.substr(0, kRelayCount), std::to_string(delay));
    return built && *built == line;
}
} // namespace

PastedSteps ReadPastedSteps(std::string_view text) {
    PastedSteps pasted;
    text = WithoutEndOfFileMark(WithoutByteOrderMark(text));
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
        // Save ends a line with CR CR LF.
        while (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (line.empty()) {
            continue;
        }
        if (!IsStepLine(line)) {
            pasted.problem = "Line " + std::to_string(lineNumber) +
                             " is not a step as Copy and Save write it: 16 digits 0 or 1, "
                             "\" - \", a delay of 1 to 9999 in columns 20 to 23, four "
                             "blanks.";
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
