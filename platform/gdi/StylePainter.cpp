#include "platform/gdi/StylePainter.h"

#include <algorithm>
#include <cstdlib>

#include "platform/base/CodePage.h"

namespace terrix::platform {
namespace {

constexpr Pixel kBlack = PixelOf(RGB(0, 0, 0));
constexpr Pixel kWhite = PixelOf(RGB(255, 255, 255));
constexpr Pixel kYellow = PixelOf(RGB(255, 255, 0));
constexpr Pixel kRed = PixelOf(RGB(255, 0, 0));
constexpr Pixel kDarkRed = PixelOf(RGB(128, 0, 0));

void FillIcon(IconImage& icon, const RECT& r, Pixel p) {
    for (int y = r.top; y < r.bottom; ++y) {
        for (int x = r.left; x < r.right; ++x) {
            icon.Set(x, y, p);
        }
    }
}

// A triangle on its base, outlined in black, with an exclamation mark.
IconImage Exclamation() {
    constexpr int size = StylePainter::kIconSize;
    IconImage icon(size, size);
    const int centre = size / 2;
    for (int row = 0; row < size; ++row) {
        const int half = (row + 1) / 2;
        FillIcon(icon, RECT{centre - half, row, centre + half, row + 1}, kBlack);
        if (row >= 3 && row < size - 2) {
            const int inner = half - 2;
            FillIcon(icon, RECT{centre - inner, row, centre + inner, row + 1}, kYellow);
        }
    }
    FillIcon(icon, RECT{centre - 2, 11, centre + 2, 22}, kBlack);
    FillIcon(icon, RECT{centre - 2, 24, centre + 2, 27}, kBlack);
    return icon;
}

// A red disc with a dark rim and a white cross.
IconImage Stop() {
    constexpr int size = StylePainter::kIconSize;
    IconImage icon(size, size);
    for (int row = 0; row < size; ++row) {
        for (int col = 0; col < size; ++col) {
            // Twice the offset of the pixel's centre from the icon's centre, in whole numbers.
            const int dx = 2 * col + 1 - size;
            const int dy = 2 * row + 1 - size;
            const int distance = dx * dx + dy * dy;
            if (distance > size * size) {
                continue;
            }
            Pixel p;
            if (distance > 29 * 29) {
                p = kDarkRed;
            } else if (std::abs(dx) <= 15 && std::abs(dy) <= 15 &&
                       (std::abs(dx - dy) <= 3 || std::abs(dx + dy) <= 3)) {
                p = kWhite;
            } else {
                p = kRed;
            }
            icon.Set(col, row, p);
        }
    }
    return icon;
}

}  // namespace

StylePainter::StylePainter() : exclamation_(Exclamation()), stop_(Stop()) {}

void StylePainter::Label(Painter& painter, const Font& font, int x, int y, std::string_view utf8,
                         bool disabled) const {
    if (disabled) {
        painter.Text(font, x + 1, y + 1, utf8, colours_.highlight);
        painter.Text(font, x, y, utf8, colours_.shadow);
    } else {
        painter.Text(font, x, y, utf8, colours_.text);
    }
}

void StylePainter::PushButton(Painter& painter, const RECT& r, const Font& font,
                              std::string_view label, const ButtonState& state) const {
    const StyleColours& c = colours_;
    painter.Fill(r, c.face);
    if (state.pushed) {
        painter.Frame(r, c.frame);
        painter.Frame(Inset(r, 1), c.shadow);
    } else if (state.isDefault) {
        // The default button wears a frame around its raised edges.
        painter.Frame(r, c.frame);
        painter.Bevel(Inset(r, 1), c.highlight, c.shadow);
        painter.Bevel(Inset(r, 2), c.face, c.shadow);  // the shadow two pixels deep
    } else {
        painter.Bevel(r, c.highlight, c.frame);
        painter.Bevel(Inset(r, 1), c.face, c.shadow);
    }
    const int shift = state.pushed ? 1 : 0;
    Painter inside = painter.ClippedTo(Inset(r, 2));
    Label(inside, font, r.left + (r.width() - font.Measure(label)) / 2 + shift,
          r.top + (r.height() - font.LineHeight()) / 2 + shift, label, state.disabled);
    if (state.focused && !state.disabled) {
        painter.FocusFrame(Inset(r, kFocusInset), c.frame);
    }
}

void StylePainter::CheckBox(Painter& painter, int x, int y, bool checked, bool disabled) const {
    const StyleColours& c = colours_;
    const RECT box{x, y, x + kCheckSize, y + kCheckSize};
    painter.Bevel(box, c.shadow, c.highlight);
    painter.Bevel(Inset(box, 1), c.frame, c.face);
    painter.Fill(Inset(box, 2), disabled ? c.face : c.window);
    if (checked) {
        // A tick: down from the left for three pixels, then up to the right, three pixels thick.
        const COLORREF ink = disabled ? c.shadow : c.text;
        for (int i = 0; i < 7; ++i) {
            const int top = y + 3 + (i < 3 ? 2 + i : 6 - i);
            for (int t = 0; t < 3; ++t) {
                painter.SetPixel(x + 3 + i, top + t, ink);
            }
        }
    }
}

void StylePainter::RadioButton(Painter& painter, int x, int y, bool checked, bool disabled) const {
    const StyleColours& c = colours_;
    // Rings by distance from the centre, in half pixels: the outer one lit from the bottom
    // right like a sunken edge, the inner one dark, then the white inside and the dot.
    for (int row = 0; row < kCheckSize; ++row) {
        for (int col = 0; col < kCheckSize; ++col) {
            const int dx = 2 * col + 1 - kCheckSize;
            const int dy = 2 * row + 1 - kCheckSize;
            const int distance = dx * dx + dy * dy;
            const bool upperLeft = dx + dy < 0;
            COLORREF colour;
            if (distance > kCheckSize * kCheckSize) {
                continue;
            } else if (distance > 11 * 11) {
                colour = upperLeft ? c.shadow : c.highlight;
            } else if (distance > 9 * 9) {
                colour = upperLeft ? c.frame : c.face;
            } else if (checked && distance <= 4 * 4 + 1) {
                colour = disabled ? c.shadow : c.text;
            } else {
                colour = disabled ? c.face : c.window;
            }
            painter.SetPixel(x + col, y + row, colour);
        }
    }
}

void StylePainter::ShadeFrame(Painter& painter, const RECT& r) const {
    painter.Bevel(r, colours_.shadow, colours_.highlight);
    painter.Bevel(Inset(r, 1), colours_.highlight, colours_.shadow);
}

void StylePainter::EditBorder(Painter& painter, const RECT& r) const {
    painter.Bevel(r, colours_.shadow, colours_.highlight);
    painter.Bevel(Inset(r, 1), colours_.frame, colours_.face);
}

void StylePainter::Caption(Painter& painter, const RECT& bar, const Font& font,
                           std::string_view utf8) const {
    painter.Fill(bar, colours_.captionBar);
    Painter text = painter.ClippedTo(
        RECT{bar.left + kCaptionPadding, bar.top, bar.right - kCaptionPadding, bar.bottom});
    text.Text(font, bar.left + kCaptionPadding, bar.top + (bar.height() - font.LineHeight()) / 2,
              utf8, colours_.captionText);
}

void StylePainter::Icon(Painter& painter, int x, int y, MessageIcon icon) const {
    painter.Icon(icon == MessageIcon::Stop ? stop_ : exclamation_, x, y);
}

MenuMetrics StylePainter::MenuMetricsFor(const Font& font) const {
    // In proportion to the font, so that a menu on a dense screen looks as it does at 96 dpi.
    const int line = font.LineHeight();
    MenuMetrics m;
    m.border = 3;
    m.itemHeight = line + 2 * std::max(2, line / 6);
    m.separatorHeight = std::max(5, line / 2) | 1;
    m.textLeft = line;
    m.textRight = line;
    return m;
}

void StylePainter::MenuFrame(Painter& painter, const RECT& r) const {
    const StyleColours& c = colours_;
    painter.Fill(r, c.face);
    painter.Bevel(r, c.face, c.frame);
    painter.Bevel(Inset(r, 1), c.highlight, c.shadow);
}

void StylePainter::MenuItem(Painter& painter, const RECT& r, const Font& font,
                            const MnemonicText& text, bool highlighted, bool grayed) const {
    const StyleColours& c = colours_;
    painter.Fill(r, highlighted ? c.captionBar : c.face);
    const COLORREF ink = grayed ? c.shadow : highlighted ? c.captionText : c.text;
    const int x = r.left + MenuMetricsFor(font).textLeft;
    const int y = r.top + (r.height() - font.LineHeight()) / 2;
    Painter inside = painter.ClippedTo(r);
    inside.Text(font, x, y, AnsiToUtf8(text.shown), ink);
    if (text.underline >= 0) {
        const auto at = static_cast<std::size_t>(text.underline);
        const int from = x + font.Measure(AnsiToUtf8(text.shown.substr(0, at)));
        const int width = font.Measure(AnsiToUtf8(text.shown.substr(at, 1)));
        inside.Fill(RECT{from, y + font.LineHeight() - 1, from + width, y + font.LineHeight()},
                    ink);
    }
}

void StylePainter::MenuSeparator(Painter& painter, const RECT& r) const {
    painter.Fill(r, colours_.face);
    const int middle = r.top + r.height() / 2;
    painter.Fill(RECT{r.left + 1, middle - 1, r.right - 1, middle}, colours_.shadow);
    painter.Fill(RECT{r.left + 1, middle, r.right - 1, middle + 1}, colours_.highlight);
}

void StylePainter::IconTitle(Painter& painter, const RECT& box, const Font& font,
                             const std::vector<std::string>& lines, bool active) const {
    const StyleColours& c = colours_;
    if (active) {
        painter.Fill(box, c.captionBar);
    }
    const int height = font.LineHeight() * static_cast<int>(lines.size());
    int y = box.top + (box.height() - height) / 2;
    Painter inside = painter.ClippedTo(box);
    for (const std::string& line : lines) {
        const int x = box.left + (box.width() - font.Measure(line)) / 2;
        inside.Text(font, x, y, line, active ? c.captionText : c.text);
        y += font.LineHeight();
    }
}

IconImage StylePainter::WindowIcon(int size) {
    IconImage icon(size, size);
    if (size <= 0) {
        return icon;
    }
    // A window a little wider than high, outlined, with its caption bar and a white client.
    const int side = std::max(1, size / 16);
    const RECT outline{side, size / 8, size - side, size - size / 8};
    const int bar = std::max(2, outline.height() / 5);
    FillIcon(icon, outline, kBlack);
    const RECT inside = Inset(outline, side);
    if (!inside.empty()) {
        FillIcon(icon, RECT{inside.left, inside.top, inside.right, inside.top + bar},
                 PixelOf(RGB(0, 0, 128)));
        FillIcon(icon, RECT{inside.left, inside.top + bar + side, inside.right, inside.bottom},
                 kWhite);
    }
    return icon;
}

}  // namespace terrix::platform
