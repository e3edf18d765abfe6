#include "platform/gdi/StylePainter.h"

#include <algorithm>
#include <cstdlib>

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

void StylePainter::DialogFrame(Painter& painter, const RECT& r) const {
    // A black line, a raised edge, then the face: a frame that stands off any background.
    painter.Frame(r, colours_.frame);
    painter.Bevel(Inset(r, 1), colours_.highlight, colours_.shadow);
    painter.Frame(Inset(r, 2), colours_.face);
    painter.Frame(Inset(r, 3), colours_.face);
}

void StylePainter::CloseBox(Painter& painter, const RECT& r, bool pushed) const {
    const StyleColours& c = colours_;
    painter.Fill(r, c.face);
    if (pushed) {
        painter.Frame(r, c.frame);
        painter.Frame(Inset(r, 1), c.shadow);
    } else {
        painter.Bevel(r, c.highlight, c.frame);
        painter.Bevel(Inset(r, 1), c.face, c.shadow);
    }
    // Two diagonals a quarter of the box in from its sides, thicker as the box grows with
    // the density of the display.
    const int side = std::min(r.width(), r.height());
    const int margin = std::max(3, side / 4);
    const int size = side - 2 * margin;
    const int thickness = std::max(2, side / 9);
    const int shift = pushed ? 1 : 0;
    const int left = r.left + margin + shift;
    const int top = r.top + margin + shift;
    for (int i = 0; i < size; ++i) {
        for (int t = 0; t < thickness && i + t < size; ++t) {
            painter.SetPixel(left + i + t, top + i, c.text);
            painter.SetPixel(left + size - 1 - i - t, top + i, c.text);
        }
    }
}

void StylePainter::Icon(Painter& painter, int x, int y, MessageIcon icon) const {
    painter.Icon(icon == MessageIcon::Stop ? stop_ : exclamation_, x, y);
}

}  // namespace terrix::platform
