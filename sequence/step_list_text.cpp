/*
 * Decides whether bytes can be a step list and reads pasted text into steps. Helpers strip a
 * leading UTF-8 byte-order mark and trailing end-of-file marks, and find control bytes.
 * IsNormalStepText checks the single accepted row form. ReadPastedSteps chains these: strip the
 * marks, refuse any control byte, then check each line and refuse the whole text at the first bad
 * one.
 */
#include "sequence/step_list_text.h"

#include "sequence/step_text.h"

#include <algorithm>

namespace sequence {

std::string_view WithoutEndOfFileMark(std::string_view bytes) {
    // "ab\x1A\x1A" gives "ab"; empty bytes or bytes made only of marks give npos and an empty
    // view.
    const std::size_t end = bytes.find_last_not_of(kEndOfFileMark);
    return bytes.substr(0, end == std::string_view::npos ? 0 : end + 1);
}

std::optional<std::size_t> FindNonTextByte(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        // A Ctrl-Z anywhere but the trailing run counts as a control byte here.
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

bool IsNormalStepText(std::string_view text) {
    // Four blanks from column 23 to the end mean a matching length has exactly 27 characters.
    if (text.size() != kDefaultStep.size() ||
        !std::all_of(text.begin(), text.begin() + kRelayCount,
                     [](char c) { return c == '0' || c == '1'; }) ||
        text.substr(kRelayCount, 3) != " - " || text.substr(23) != "    ") {
        return false;
    }
    // The delay as BuildStepText writes it: digits right-aligned in four columns, no sign and
    // no leading zero, 1 to 9999. Checked in place: big lists are checked row by row.
    const std::string_view delay = text.substr(19, 4);
    // "  50" passes; "0050" fails on its leading zero, "    " has no digit, and " -5 " fails on
    // the '-'.
    const std::size_t first = delay.find_first_not_of(' ');
    if (first == std::string_view::npos || delay[first] == '0') {
        return false;
    }
    return std::all_of(delay.begin() + static_cast<std::ptrdiff_t>(first), delay.end(),
                       [](char c) { return c >= '0' && c <= '9'; });
}

PastedSteps ReadPastedSteps(std::string_view text) {
    PastedSteps pasted;
    text = WithoutEndOfFileMark(WithoutByteOrderMark(text));
    if (const auto bad = FindNonTextByte(text)) {
        // The byte position shown is counted from 1.
        pasted.problem = "The text holds a control character (at byte " + std::to_string(*bad + 1) +
                         "), so it is not a list of steps.";
        return pasted;
    }
    std::size_t lineNumber = 0;
    while (!text.empty()) {
        // Counts empty lines too, so the number matches the line an editor shows.
        ++lineNumber;
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // A last line without a line feed is still read.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        // Save ends a line with CR CR LF.
        while (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (line.empty()) {
            continue;
        }
        if (!IsNormalStepText(line)) {
            pasted.problem = "Line " + std::to_string(lineNumber) +
                             " is not a step as Copy and Save write it: 16 digits 0 or 1, "
                             "\" - \", a delay of 1 to 9999 in columns 20 to 23, four "
                             "blanks.";
            // A refusal carries no steps, even those already read.
            pasted.steps.clear();
            return pasted;
        }
        pasted.steps.emplace_back(line);
    }
    // Reached only when every line was empty.
    if (pasted.steps.empty()) {
        pasted.problem = "There are no steps in the text.";
    }
    return pasted;
}

} // namespace sequence
