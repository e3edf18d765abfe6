/*
 * Breaks text greedily: the outer loop takes one paragraph per '\n', and the inner one adds words
 * to a line while the derived font's Measure says that it still fits.
 */
#include "platform/gdi/Font.h"

#include <algorithm>

namespace terrix::platform {

std::vector<std::string> Font::Wrap(std::string_view utf8, int maxWidth) const {
    std::vector<std::string> lines;
    if (utf8.empty()) {
        return lines;
    }
    constexpr auto npos = std::string_view::npos;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = utf8.find('\n', start);
        std::string_view paragraph = utf8.substr(start, end == npos ? npos : end - start);
        if (!paragraph.empty() && paragraph.back() == '\r') {
            paragraph.remove_suffix(1);
        }
        // A line runs from lineStart to the end of its last word; leading spaces of a
        // paragraph stay, as an indent.
        std::size_t lineStart = 0;
        std::size_t lineEnd = npos;
        std::size_t wordStart = paragraph.find_first_not_of(' ');
        while (wordStart != npos) {
            const std::size_t wordEnd = std::min(paragraph.find(' ', wordStart), paragraph.size());
            // A paragraph's first word is taken unmeasured, so one wider than maxWidth is placed
            // without an empty line before it.
            if (lineEnd == npos ||
                Measure(paragraph.substr(lineStart, wordEnd - lineStart)) <= maxWidth) {
                lineEnd = wordEnd;
            } else {
                lines.emplace_back(paragraph.substr(lineStart, lineEnd - lineStart));
                lineStart = wordStart;
                lineEnd = wordEnd;
            }
            wordStart = paragraph.find_first_not_of(' ', wordEnd);
        }
        // A paragraph without words still gives a line: "a\n\nb" becomes "a", "", "b".
        lines.emplace_back(lineEnd == npos ? std::string_view{}
                                           : paragraph.substr(lineStart, lineEnd - lineStart));
        if (end == npos) {
            return lines;
        }
        // After a final break start equals the size, which substr allows, so "a\n" ends with an
        // empty line.
        start = end + 1;
    }
}

}  // namespace terrix::platform
