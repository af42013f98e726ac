/*
 * Converts a step list to file bytes and back. Writing cuts each step's row form to 28 characters
 * and turns each LF into CR LF. Reading drops every CR, splits at LF, ends a line's text at a NUL
 * or after 27 characters, and skips empty lines. CountSequenceSteps follows the same reading rules
 * without building strings, and SequenceFilePath adds ".txt" unless the name already ends with it.
 */
#include "sequence/sequence_file.h"

#include "sequence/step_text.h"

#include <algorithm>
#include <cctype>

namespace sequence {

namespace {
constexpr std::size_t kWrittenChars = 28;
constexpr std::size_t kLoadedChars = 27;

void AppendTextMode(std::string& out, std::string_view text) {
    for (const char c : text) {
        // An LF inside the text also gets a CR put before it, like the line's own end.
        if (c == '\n') {
            out += '\r';
        }
        out += c;
    }
}
} // namespace

std::string EncodeSequenceFile(const std::vector<std::string>& steps) {
    std::string out;
    out.reserve(steps.size() * 30);
    for (const std::string& step : steps) {
        const std::string row = RowForm(step);
        // Rows longer than 28 characters lose their tail; shorter rows are kept whole.
        AppendTextMode(out, std::string_view(row).substr(0, kWrittenChars));
        AppendTextMode(out, "\n");
    }
    return out;
}

std::vector<std::string> DecodeSequenceFile(std::string_view bytes) {
    std::vector<std::string> steps;
    std::string line;
    bool ended = false; // a NUL ended this line's text
    const auto finishLine = [&] {
        // A line left empty, such as one that starts with a NUL or holds only CRs, gives no step.
        if (!line.empty()) {
            steps.push_back(line);
        }
        line.clear();
        ended = false;
    };
    for (const char c : bytes) {
        if (c == '\r') {
            continue;
        }
        if (c == '\n') {
            finishLine();
            continue;
        }
        if (c == '\0') {
            ended = true;
        }
        // Characters after a NUL or past the 27th are dropped, but the line still runs to its LF.
        if (!ended && line.size() < kLoadedChars) {
            line += c;
        }
    }
    finishLine();
    // A file with no text gives the one default step, so the result is never empty.
    if (steps.empty()) {
        steps.emplace_back(kDefaultStep);
    }
    return steps;
}

std::size_t CountSequenceSteps(std::string_view bytes, std::size_t limit) {
    // The same line rules as DecodeSequenceFile: a line with no text before its end, or before
    // a NUL, once CRs are dropped, gives no step.
    std::size_t count = 0;
    bool hasText = false;
    bool ended = false;
    for (const char c : bytes) {
        if (c == '\n') {
            count += hasText ? 1 : 0;
            // Stops as soon as the count passes the limit: with a limit of 2 it returns 3 at the
            // third step's LF, which only means "more than the limit".
            if (count > limit) {
                return count;
            }
            hasText = false;
            ended = false;
        } else if (c == '\0') {
            ended = true;
        } else if (c != '\r' && !ended) {
            hasText = true;
        }
    }
    // A last line with no LF after it still counts.
    return count + (hasText ? 1 : 0);
}

std::string SequenceFilePath(const std::string& chosenName) {
    static constexpr std::string_view kExtension = ".txt";
    const bool hasExtension =
        chosenName.size() >= kExtension.size() &&
        std::equal(kExtension.begin(), kExtension.end(),
                   chosenName.end() - static_cast<std::ptrdiff_t>(kExtension.size()),
                   [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
    return hasExtension ? chosenName : chosenName + std::string(kExtension);
}

} // namespace sequence
