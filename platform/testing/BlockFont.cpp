/*
 * Measures and draws the first line of a UTF-8 text in fixed-width cells, one per code point. Both
 * methods cut the line and count characters with the same helpers, so the measured width matches
 * the cells drawn.
 */
#include "platform/testing/BlockFont.h"

#include <algorithm>

namespace terrix::platform::testing {
namespace {

std::string_view FirstLine(std::string_view text) {
    return text.substr(0, text.find_first_of("\r\n"));
}

// Continuation bytes have the form 10xxxxxx, so the two bytes C3 A9 count once.
bool StartsCharacter(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
}

}  // namespace

int BlockFont::Measure(std::string_view utf8) const {
    const std::string_view line = FirstLine(utf8);
    return cellWidth_ * static_cast<int>(std::count_if(line.begin(), line.end(), StartsCharacter));
}

void BlockFont::Draw(Framebuffer& fb, const RECT& clip, int x, int y, std::string_view utf8,
                     COLORREF colour) const {
    int index = -1;
    for (const char byte : FirstLine(utf8)) {
        if (!StartsCharacter(byte)) {
            continue;
        }
        // Advanced before the space test, so that a space still takes up its cell.
        ++index;
        if (byte == ' ') {
            continue;
        }
        const RECT block = Block(x, y, index);
        fb.Fill(RECT{std::max(block.left, clip.left), std::max(block.top, clip.top),
                     std::min(block.right, clip.right), std::min(block.bottom, clip.bottom)},
                PixelOf(colour));
    }
}

}  // namespace terrix::platform::testing
