#include "platform/gdi/IconLook.h"

#include <algorithm>

namespace terrix::platform {
namespace {

constexpr int kPicture = 32;
constexpr int kCellWidth = 72;
constexpr int kMargin = 2;        // around the picture and the title
constexpr int kTitlePadding = 2;  // between the title's box and its text, left and right
constexpr const char* kEllipsis = "...";

int Scaled(int pixelsAt96, int dpi) {
    return std::max(1, (pixelsAt96 * dpi + 48) / 96);
}

void DropLastCharacter(std::string& utf8) {
    while (!utf8.empty()) {
        const auto byte = static_cast<unsigned char>(utf8.back());
        utf8.pop_back();
        if ((byte & 0xC0) != 0x80) {
            return;
        }
    }
}

// The line cut so that it ends in an ellipsis within `width`.
std::string Cut(const Font& font, std::string line, int width) {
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
    layout.picture = POINT{(layout.size.cx - layout.pictureSize) / 2, margin};
    layout.size.cy = margin + layout.pictureSize + margin;
    if (font == nullptr || utf8Title.empty()) {
        return layout;
    }
    const int padding = Scaled(kTitlePadding, dpi);
    const int width = layout.size.cx - 2 * padding;
    std::vector<std::string> lines = font->Wrap(utf8Title, width);
    if (lines.empty()) {
        return layout;
    }
    const bool more = lines.size() > 2;
    lines.resize(std::min<std::size_t>(lines.size(), 2));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const bool last = i + 1 == lines.size();
        if (font->Measure(lines[i]) > width || (last && more)) {
            lines[i] = Cut(*font, lines[i], width);
        }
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
