/*
 * Lays out and paints the cell of an iconic window. LayOutIcon scales the fixed measures to the
 * display, breaks the title into lines with the font and records where everything goes, in
 * coordinates that start at the cell's top left. DrawIconCell then paints from that layout without
 * measuring again, so it should be given the font the layout was made with. The helpers between
 * work on UTF-8 and cut only between characters, never inside one.
 */
#include "platform/gdi/IconLook.h"

#include <algorithm>

namespace terrix::platform {
namespace {

constexpr int kPicture = 32;
constexpr int kCellWidth = 72;
constexpr int kMargin = 2;        // around the picture and the title
constexpr int kTitlePadding = 2;  // between the title's box and its text, left and right
constexpr const char* kEllipsis = "...";

// Rounds to the nearest pixel, halves up, and never below 1: a margin of 2 at 120 dpi is 2.5 and
// becomes 3.
int Scaled(int pixelsAt96, int dpi) {
    return std::max(1, (pixelsAt96 * dpi + 48) / 96);
}

// Removes bytes from the end up to and including the character's first one; continuation bytes
// have 10 as their top bits.
void DropLastCharacter(std::string& utf8) {
    while (!utf8.empty()) {
        const auto byte = static_cast<unsigned char>(utf8.back());
        utf8.pop_back();
        if ((byte & 0xC0) != 0x80) {
            return;
        }
    }
}

bool StartsCharacter(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
}

// Where to break a word too wide for a line: after the last hyphen of the longest start that
// fits, or else after that start; at least one character.
std::size_t BreakOf(const Font& font, std::string_view word, int width) {
    std::size_t fits = 0;
    std::size_t hyphen = 0;
    for (std::size_t end = 1; end <= word.size(); ++end) {
        // An end before a continuation byte would split a character, so it is not tried.
        if (end < word.size() && !StartsCharacter(word[end])) {
            continue;
        }
        if (font.Measure(word.substr(0, end)) > width) {
            break;
        }
        fits = end;
        if (word[end - 1] == '-') {
            hyphen = end;
        }
    }
    // Not even one character fits. One is taken all the same, so that the loop in Lines shortens
    // the word on every turn.
    if (fits == 0) {
        fits = 1;
        while (fits < word.size() && !StartsCharacter(word[fits])) {
            ++fits;
        }
    }
    // For "left-handed" with room for "left-han" the break comes after "left-", and "handed" is
    // left over.
    return hyphen != 0 && hyphen < word.size() ? hyphen : fits;
}

// The title in lines no wider than `width`: broken at spaces, and a word wider than a line
// broken where BreakOf says.
std::vector<std::string> Lines(const Font& font, std::string_view title, int width) {
    std::vector<std::string> lines;
    std::string current;
    std::size_t from = 0;
    while (from < title.size()) {
        const std::size_t space = title.find_first_of(" \r\n\t", from);
        std::string_view word = title.substr(
            from, space == std::string_view::npos ? std::string_view::npos : space - from);
        from = space == std::string_view::npos ? title.size() : space + 1;
        if (word.empty()) {
            continue;
        }
        const std::string joined =
            current.empty() ? std::string(word) : current + " " + std::string(word);
        // The joined text is measured as a whole, so the space between the words counts towards
        // the width.
        if (font.Measure(joined) <= width) {
            current = joined;
            continue;
        }
        if (!current.empty()) {
            lines.push_back(current);
        }
        // The current line is already stored, so an overlong word starts on a line of its own.
        // What is left of it becomes the current line, which later words may still join.
        while (font.Measure(word) > width) {
            const std::size_t at = BreakOf(font, word, width);
            lines.emplace_back(word.substr(0, at));
            word.remove_prefix(at);
        }
        current = std::string(word);
    }
    if (!current.empty()) {
        lines.push_back(current);
    }
    return lines;
}

// The line cut so that it ends in an ellipsis within `width`.
std::string Cut(const Font& font, std::string line, int width) {
    // The ellipsis is measured along with the text. If the width is too small for any text, the
    // line empties and the ellipsis alone remains.
    while (!line.empty() && font.Measure(line + kEllipsis) > width) {
        DropLastCharacter(line);
    }
    while (!line.empty() && line.back() == ' ') {
        line.pop_back();
    }
    return line + kEllipsis;
}

}  // namespace

IconLayout LayOutIcon(const Font* font, std::string_view utf8Title, int dpi) {
    IconLayout layout;
    const int margin = Scaled(kMargin, dpi);
    layout.pictureSize = Scaled(kPicture, dpi);
    layout.size.cx = Scaled(kCellWidth, dpi);
    // At 96 dpi the picture is at (20, 2) and the cell without a title is 36 high.
    layout.picture = POINT{(layout.size.cx - layout.pictureSize) / 2, margin};
    layout.size.cy = margin + layout.pictureSize + margin;
    if (font == nullptr || utf8Title.empty()) {
        return layout;
    }
    const int padding = Scaled(kTitlePadding, dpi);
    const int width = layout.size.cx - 2 * padding;
    std::vector<std::string> lines = Lines(*font, utf8Title, width);
    // A title of nothing but blanks yields no lines and is laid out like an empty one.
    if (lines.empty()) {
        return layout;
    }
    if (lines.size() > 2) {
        lines.resize(2);
        lines[1] = Cut(*font, lines[1], width);
    }
    int widest = 0;
    for (const std::string& line : lines) {
        widest = std::max(widest, font->Measure(line));
    }
    const int boxWidth = std::min(layout.size.cx, widest + 2 * padding);
    const int top = layout.size.cy;
    const int height = font->LineHeight() * static_cast<int>(lines.size());
    layout.title = RECT{(layout.size.cx - boxWidth) / 2, top,
                        (layout.size.cx - boxWidth) / 2 + boxWidth, top + height};
    layout.size.cy = top + height + margin;
    layout.lines = std::move(lines);
    return layout;
}

void DrawIconCell(Painter& painter, const StylePainter& look, const IconLayout& layout,
                  const IconImage& picture, const Font* font, bool active) {
    painter.Fill(RECT{0, 0, layout.size.cx, layout.size.cy}, look.colours().face);
    if (picture.width == layout.pictureSize && picture.height == layout.pictureSize) {
        painter.Icon(picture, layout.picture.x, layout.picture.y);
    } else {
        painter.Icon(ScaledIcon(picture, layout.pictureSize, layout.pictureSize), layout.picture.x,
                     layout.picture.y);
    }
    if (font != nullptr && !layout.lines.empty()) {
        look.IconTitle(painter, layout.title, *font, layout.lines, active);
    }
}

}  // namespace terrix::platform
