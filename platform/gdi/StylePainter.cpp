/*
 * Draws dialog controls, menus, message icons and window icons from filled rectangles, one-pixel
 * frames and bevels, and text. The drawing methods are const and take their colours from colours_,
 * and what each one shows comes from the state passed in, so nothing is remembered between calls.
 * Composite methods paint in layers, background first, then marks and text, then focus dots or
 * caret, and that order decides what stays visible. Layout helpers such as LayOutScrollBar,
 * EditTextArea and MarkScale work out rectangles and sizes that the drawing methods use too, so a
 * change of geometry belongs in the helper. The two message icons are built once, in the
 * constructor.
 */
#include "platform/gdi/StylePainter.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace terrix::platform {
namespace {

// Icons are built from Pixel values, while the Painter calls take a COLORREF. These are fixed, so
// a change to StyleColours does not reach the icons.
constexpr Pixel kBlack = PixelOf(RGB(0, 0, 0));
constexpr Pixel kWhite = PixelOf(RGB(255, 255, 255));
constexpr Pixel kYellow = PixelOf(RGB(255, 255, 0));
constexpr Pixel kRed = PixelOf(RGB(255, 0, 0));
constexpr Pixel kDarkRed = PixelOf(RGB(128, 0, 0));

// The right and bottom edges are exclusive, and a rectangle that is empty or inverted paints
// nothing. The icon builders rely on that where a shape narrows to nothing. The rectangle is not
// cut to the icon here.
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
        // The triangle widens by one pixel on each side every two rows: row 0 has half 0 and stays
        // empty, row 31 has half 16 and spans all 32 columns.
        const int half = (row + 1) / 2;
        FillIcon(icon, RECT{centre - half, row, centre + half, row + 1}, kBlack);
        // The yellow lies two pixels inside the black on each side. It first shows in row 5, where
        // half is 3 and inner is 1, and the last two rows stay black as the base line.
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
            // Doubled offsets make the radius of 16 pixels equal to size, so the test needs no
            // fractions. Pixels outside the circle are never set, which lets the background show
            // at the corners.
            if (distance > size * size) {
                continue;
            }
            Pixel p;
            // The rim is what lies beyond 14.5 pixels from the centre, 29 in doubled units.
            if (distance > 29 * 29) {
                p = kDarkRed;
            } else if (std::abs(dx) <= 15 && std::abs(dy) <= 15 &&
                       (std::abs(dx - dy) <= 3 || std::abs(dx + dy) <= 3)) {
                // Both offsets are odd, so their sum and difference are even and a limit of 3
                // admits -2, 0 and 2: each arm of the cross is three pixels wide in a row. The
                // limit of 15 ends the arms well before the rim.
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

// Both pictures are drawn here once and kept, so Icon only has to copy one out.
StylePainter::StylePainter() : exclamation_(Exclamation()), stop_(Stop()) {}

void StylePainter::Line(Painter& painter, const Font& font, int x, int y, const LabelText& label,
                        COLORREF colour) const {
    painter.Text(font, x, y, label.utf8, colour);
    // A label without a mnemonic has underlineAt at npos, which fails this test. The test also
    // keeps substr below from being called with a start past the end, which would throw.
    if (label.underlineAt < label.utf8.size()) {
        // On the last row of the line, under the glyph and below the letters' feet.
        const int left = x + font.Measure(label.utf8.substr(0, label.underlineAt));
        const int width = font.Measure(label.utf8.substr(label.underlineAt, label.underlineLength));
        const int row = y + font.LineHeight() - 1;
        painter.Fill(RECT{left, row, left + width, row + 1}, colour);
    }
}

void StylePainter::Text(Painter& painter, const Font& font, int x, int y, const LabelText& label,
                        bool disabled) const {
    // The highlight copy, one pixel down and right, must come first: the shadow copy then covers
    // it where they overlap, and only a light edge remains, which gives the etched look.
    if (disabled) {
        Line(painter, font, x + 1, y + 1, label, colours_.highlight);
        Line(painter, font, x, y, label, colours_.shadow);
    } else {
        Line(painter, font, x, y, label, colours_.text);
    }
}

void StylePainter::Face(Painter& painter, const RECT& r) const {
    painter.Fill(r, colours_.face);
}

void StylePainter::PushButton(Painter& painter, const RECT& r, const Font& font,
                              const LabelText& label, const ButtonState& state) const {
    const StyleColours& c = colours_;
    painter.Fill(r, c.face);
    // Pushed is tested before isDefault, so a default button loses its extra frame and looks like
    // any other while it is held down.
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
    // The clip area does not move with the shift, so a pushed label is still cut at the same inner
    // edges. A label wider than the button gets a negative centring offset and loses some of both
    // ends: 70 pixels of text in a 50 pixel button start 10 pixels left of it.
    Painter inside = painter.ClippedTo(PushButtonTextArea(r));
    Text(inside, font, r.left + (r.width() - font.Measure(label.utf8)) / 2 + shift,
         r.top + (r.height() - font.LineHeight()) / 2 + shift, label, state.disabled);
    if (state.focused && !state.disabled) {
        painter.FocusFrame(Inset(r, kFocusInset), c.frame);
    }
}

int StylePainter::MarkScale(const Font& font) {
    // The mark is as tall as a line of 96 dpi text; a line twice as tall doubles it.
    return std::max(1, (font.LineHeight() + 6) / kCheckSize);
}

void StylePainter::CheckBox(Painter& painter, int x, int y, bool checked, bool disabled,
                            bool pushed, int scale) const {
    const StyleColours& c = colours_;
    const int last = kCheckSize - 1;
    const COLORREF inside = disabled || pushed ? c.face : c.window;
    const COLORREF ink = disabled ? c.shadow : c.text;
    // Works on a 13 by 13 grid and paints each cell as a square of `scale` pixels, so the shape is
    // the same at every scale.
    for (int row = 0; row < kCheckSize; ++row) {
        for (int col = 0; col < kCheckSize; ++col) {
            // A sunken edge twice: lit from the bottom right, then dark inside it.
            COLORREF colour = inside;
            // The order of the tests settles the corners: bottom and right come before top and
            // left, so the top right and bottom left cells of the outer ring are highlight, and
            // those of the inner ring are face.
            if (row == last || col == last) {
                colour = c.highlight;
            } else if (row == 0 || col == 0) {
                colour = c.shadow;
            } else if (row == last - 1 || col == last - 1) {
                colour = c.face;
            } else if (row == 1 || col == 1) {
                colour = c.frame;
            } else if (checked) {
                // A tick: down from the left for three pixels, then up to the right, three
                // pixels thick.
                const int i = col - 3;
                if (i >= 0 && i < 7) {
                    // Gives the top row of the stroke for columns 3 to 9: 5, 6, 7, then 6, 5, 4,
                    // 3. With three rows of ink the tick covers rows 3 to 9 and stays clear of the
                    // two edge rings.
                    const int top = 3 + (i < 3 ? 2 + i : 6 - i);
                    if (row >= top && row < top + 3) {
                        colour = ink;
                    }
                }
            }
            painter.Fill(RECT{x + col * scale, y + row * scale, x + (col + 1) * scale,
                              y + (row + 1) * scale},
                         colour);
        }
    }
}

void StylePainter::RadioButton(Painter& painter, int x, int y, bool checked, bool disabled,
                               bool pushed, int scale) const {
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
            // Cells outside the circle are skipped, not painted, so the caller must have filled
            // the background already, as CheckButton does with Face.
            if (distance > kCheckSize * kCheckSize) {
                continue;
            } else if (distance > 11 * 11) {
                colour = upperLeft ? c.shadow : c.highlight;
            } else if (distance > 9 * 9) {
                colour = upperLeft ? c.frame : c.face;
            } else if (checked && distance <= 4 * 4 + 1) {
                colour = disabled ? c.shadow : c.text;
            } else {
                colour = disabled || pushed ? c.face : c.window;
            }
            painter.Fill(RECT{x + col * scale, y + row * scale, x + (col + 1) * scale,
                              y + (row + 1) * scale},
                         colour);
        }
    }
}

RECT StylePainter::PushButtonTextArea(const RECT& r) {
    return Inset(r, 2);
}

RECT StylePainter::CheckButtonTextArea(const RECT& r, const Font& font) {
    // The gap grows with the mark: at scale 2 the label starts (13 + 4) * 2 = 34 pixels from the
    // left. CheckButton places its label by this same rectangle, so the two cannot drift apart.
    return RECT{r.left + (kCheckSize + kCheckGap) * MarkScale(font), r.top, r.right, r.bottom};
}

void StylePainter::ShadeFrame(Painter& painter, const RECT& r) const {
    // The second bevel has the colours of the first swapped, so a sunken edge lies directly around
    // a raised one and the pair reads as a groove.
    painter.Bevel(r, colours_.shadow, colours_.highlight);
    painter.Bevel(Inset(r, 1), colours_.highlight, colours_.shadow);
}

void StylePainter::EditBorder(Painter& painter, const RECT& r) const {
    painter.Bevel(r, colours_.shadow, colours_.highlight);
    painter.Bevel(Inset(r, 1), colours_.frame, colours_.face);
}

void StylePainter::CheckButton(Painter& painter, const RECT& r, const Font& font,
                               const LabelText& label, bool radio, bool checked,
                               const ButtonState& state) const {
    // The face goes down first because the radio mark leaves its corners unpainted, and because it
    // wipes out the previous state's label and focus dots.
    Face(painter, r);
    Painter inside = painter.ClippedTo(r);
    const int scale = MarkScale(font);
    const int markTop = r.top + (r.height() - kCheckSize * scale) / 2;
    if (radio) {
        RadioButton(inside, r.left, markTop, checked, state.disabled, state.pushed, scale);
    } else {
        CheckBox(inside, r.left, markTop, checked, state.disabled, state.pushed, scale);
    }
    const int lineHeight = font.LineHeight();
    const int x = CheckButtonTextArea(r, font).left;
    const int y = r.top + (r.height() - lineHeight) / 2;
    Text(inside, font, x, y, label, state.disabled);
    if (state.focused && !state.disabled) {
        const int width = font.Measure(label.utf8);
        // The dots surround the label rather than the whole control, and the intersection pulls
        // the frame's right side back into `r` when the label is too long, so that it stays
        // visible.
        inside.FocusFrame(Intersect(RECT{x - 2, y - 1, x + width + 2, y + lineHeight + 1}, r),
                          colours_.frame);
    }
}

void StylePainter::StaticText(Painter& painter, const RECT& r, const Font& font,
                              const LabelText& label, TextAlign align, bool disabled) const {
    Face(painter, r);
    Painter inside = painter.ClippedTo(r);
    const int lineHeight = std::max(font.LineHeight(), 1);
    std::vector<std::string> lines;
    // With room for only one line the text is not wrapped but cut at its first line break. Without
    // a break find_first_of returns npos and substr keeps the whole text.
    if (r.height() >= 2 * lineHeight) {
        lines = font.Wrap(label.utf8, r.width());
    } else {
        lines.emplace_back(label.utf8.substr(0, label.utf8.find_first_of("\r\n")));
    }
    // Each line is a piece of the text: where it starts tells whether it holds the mnemonic.
    std::size_t searchFrom = 0;
    int y = r.top;
    for (const std::string& line : lines) {
        if (y >= r.bottom) {
            break;
        }
        // Searching on from the end of the previous piece finds the right one of two equal lines:
        // for "no no" split in two, the second "no" is found at 3, not at 0. A line that is not
        // found counts as starting at the end of the text, so it gets no underline.
        const std::size_t start = std::min(label.utf8.find(line, searchFrom), label.utf8.size());
        searchFrom = start + line.size();
        LabelText piece(line);
        if (label.underlineAt >= start && label.underlineAt < start + line.size()) {
            // The mnemonic's offset becomes relative to the piece: with underlineAt 5 in "Open
            // file", the piece "file" starts at 5 and is underlined at 0. The piece only views
            // `line`, which `lines` keeps alive through the loop.
            piece = LabelText(line, label.underlineAt - start, label.underlineLength);
        }
        const int width = font.Measure(line);
        int x = r.left;
        if (align == TextAlign::Center) {
            x = r.left + (r.width() - width) / 2;
        } else if (align == TextAlign::Right) {
            x = r.right - width;
        }
        Text(inside, font, x, y, piece, disabled);
        y += lineHeight;
    }
}

RECT StylePainter::EditTextArea(const RECT& r) {
    // Inside the border, one pixel from it on the left; the text may run up to the border on
    // the right, where the caret after it is drawn over its last column.
    return RECT{r.left + 3, r.top + 2, r.right - 2, r.bottom - 2};
}

void StylePainter::Edit(Painter& painter, const RECT& r, const Font& font,
                        const EditLook& edit) const {
    const StyleColours& c = colours_;
    EditBorder(painter, r);
    const RECT inner = Inset(r, 2);
    painter.Fill(inner, c.window);
    Painter inside = painter.ClippedTo(inner);
    const RECT area = EditTextArea(r);
    const int lineHeight = font.LineHeight();
    // A line taller than the area starts at its top instead of above it, so the clipping takes
    // away the bottom of the letters only.
    const int y = area.top + std::max(0, (area.height() - lineHeight) / 2);
    inside.Text(font, area.left, y, edit.utf8, edit.disabled ? c.shadow : c.text);
    if (!edit.focused || edit.disabled) {
        return;
    }
    const auto at = [&](std::size_t offset) {
        // Turns a byte offset into an x position by measuring the text before it. An offset past
        // the end counts as the end, so a stale caret or selection still lands on the text.
        return area.left + font.Measure(edit.utf8.substr(0, std::min(offset, edit.utf8.size())));
    };
    if (edit.selectionStart < edit.selectionEnd) {
        // The same line again in the selection's colours, inside the selection only.
        Painter selected = inside.ClippedTo(
            RECT{at(edit.selectionStart), y, at(edit.selectionEnd), y + lineHeight});
        selected.Fill(selected.clip(), c.selection);
        selected.Text(font, area.left, y, edit.utf8, c.selectionText);
    }
    // When the text fills the area the caret is held on its last column: with area.right at 100 it
    // is drawn no further right than 99. It is painted last, so it lies over the selection.
    const int caret = std::min(at(edit.caret), area.right - kCaretWidth);
    inside.Fill(RECT{caret, y, caret + kCaretWidth, y + lineHeight}, c.text);
}

void StylePainter::ListBoxFrame(Painter& painter, const RECT& r) const {
    EditBorder(painter, r);
    painter.Fill(ListBoxInside(r), colours_.window);
}

RECT StylePainter::ListBoxInside(const RECT& r) {
    return Inset(r, 2);
}

void StylePainter::ListBoxItem(Painter& painter, const RECT& item, const Font& font,
                               std::string_view utf8, bool selected, bool focused,
                               bool disabled) const {
    const StyleColours& c = colours_;
    // A disabled list does not show its selection: a selected item gets the plain window
    // background and grey text like the others.
    const bool marked = selected && !disabled;
    Painter inside = painter.ClippedTo(item);
    inside.Fill(item, marked ? c.selection : c.window);
    const COLORREF ink = marked ? c.selectionText : (disabled ? c.shadow : c.text);
    inside.Text(font, item.left + 2, item.top + (item.height() - font.LineHeight()) / 2, utf8, ink);
    if (focused && !disabled) {
        inside.FocusFrame(item, marked ? c.selectionText : c.frame);
    }
}

int StylePainter::ScrollBarWidth(const Font& font) {
    return std::max(12, font.LineHeight() + 1);
}

ScrollBarParts StylePainter::LayOutScrollBar(const RECT& bar, int first, int visible, int count) {
    ScrollBarParts parts;
    // In a short bar the arrows share the height: a bar 16 wide and 20 high gets two arrows of 10
    // and an empty track, hence no thumb.
    const int arrow = std::min(bar.width(), bar.height() / 2);
    parts.upArrow = RECT{bar.left, bar.top, bar.right, bar.top + arrow};
    parts.downArrow = RECT{bar.left, bar.bottom - arrow, bar.right, bar.bottom};
    parts.track = RECT{bar.left, parts.upArrow.bottom, bar.right, parts.downArrow.top};
    const int length = parts.track.height();
    // Returning with the thumb still empty is how the greyed state is passed on, since ScrollBar
    // tests for it. Past this point count exceeds visible, so neither division below can be by
    // zero.
    if (visible <= 0 || count <= visible || length <= 0) {
        return parts;
    }
    // As long as the share of the items shown, never shorter than half the bar is wide.
    const int shortest = std::min(length, std::max(6, bar.width() / 2));
    const int thumb = std::clamp(static_cast<int>(static_cast<long long>(length) * visible / count),
                                 shortest, length);
    const int last = count - visible;
    // The thumb's free way is shared out over the possible first items. A track of 100 with 10 of
    // 40 items shown has a thumb of 25 and last = 30, so first = 15 puts it 75 * 15 / 30 = 37
    // below the track's top. At first = 30 it touches the bottom. The products are taken in long
    // long so that long lists do not overflow an int.
    const int top = parts.track.top + static_cast<int>(static_cast<long long>(length - thumb) *
                                                       std::clamp(first, 0, last) / last);
    parts.thumb = RECT{bar.left, top, bar.right, top + thumb};
    return parts;
}

void StylePainter::Arrow(Painter& painter, const RECT& r, bool up, bool disabled) const {
    const int rows = std::max(2, std::min(r.width(), r.height()) / 4);
    const int centre = r.left + (r.width() - 1) / 2;
    const int top = r.top + (r.height() - rows) / 2;
    const auto draw = [&](int dx, int dy, COLORREF colour) {
        // Row k, counted from the tip, is 2k + 1 pixels wide, so a 16 pixel box gives four rows of
        // 1, 3, 5 and 7. Pointing down only reverses the order of the rows.
        for (int k = 0; k < rows; ++k) {
            const int y = up ? top + k : top + rows - 1 - k;
            painter.Fill(RECT{centre - k + dx, y + dy, centre + k + 1 + dx, y + dy + 1}, colour);
        }
    };
    if (disabled) {
        draw(1, 1, colours_.highlight);
        draw(0, 0, colours_.shadow);
    } else {
        draw(0, 0, colours_.text);
    }
}

void StylePainter::ScrollBar(Painter& painter, const RECT& bar, const ScrollBarParts& parts,
                             ScrollBarPart pushed, bool disabled) const {
    const StyleColours& c = colours_;
    Painter inside = painter.ClippedTo(bar);
    // An empty thumb greys the bar even if the caller did not ask for it, and a greyed bar ignores
    // `pushed`, because the page areas are measured from the thumb.
    const bool greyed = disabled || parts.thumb.empty();
    inside.Fill(parts.track, c.scrollTrack);
    if (!greyed && pushed == ScrollBarPart::PageUp) {
        inside.Fill(RECT{bar.left, parts.track.top, bar.right, parts.thumb.top}, c.shadow);
    } else if (!greyed && pushed == ScrollBarPart::PageDown) {
        inside.Fill(RECT{bar.left, parts.thumb.bottom, bar.right, parts.track.bottom}, c.shadow);
    }
    const auto box = [&](const RECT& r, bool in) {
        inside.Fill(r, c.face);
        if (in) {
            inside.Frame(r, c.shadow);
        } else {
            inside.Bevel(r, c.highlight, c.frame);
            inside.Bevel(Inset(r, 1), c.face, c.shadow);
        }
    };
    const bool upIn = !greyed && pushed == ScrollBarPart::UpArrow;
    const bool downIn = !greyed && pushed == ScrollBarPart::DownArrow;
    box(parts.upArrow, upIn);
    box(parts.downArrow, downIn);
    // The arrow moves with its box by one pixel, as a push button's label does.
    Arrow(inside, Offset(parts.upArrow, upIn ? 1 : 0, upIn ? 1 : 0), true, greyed);
    Arrow(inside, Offset(parts.downArrow, downIn ? 1 : 0, downIn ? 1 : 0), false, greyed);
    if (!greyed) {
        box(parts.thumb, false);
    }
}

void StylePainter::Caption(Painter& painter, const RECT& bar, const Font& font,
                           std::string_view utf8) const {
    painter.Fill(bar, colours_.captionBar);
    // The padding is cut off on both sides, so a long caption stops short of the bar's right end
    // instead of running up to it.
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
    // A box of 18 gives a margin of 4, a cross 10 pixels across and strokes 2 thick. At a side of
    // 6 or less the size is not positive and no cross is drawn.
    const int margin = std::max(3, side / 4);
    const int size = side - 2 * margin;
    const int thickness = std::max(2, side / 9);
    const int shift = pushed ? 1 : 0;
    const int left = r.left + margin + shift;
    const int top = r.top + margin + shift;
    for (int i = 0; i < size; ++i) {
        // The strokes are thickened sideways, and the second condition stops them at the edge of
        // the cross's square, so the ends do not stick out.
        for (int t = 0; t < thickness && i + t < size; ++t) {
            painter.SetPixel(left + i + t, top + i, c.text);
            painter.SetPixel(left + size - 1 - i - t, top + i, c.text);
        }
    }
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
    // Setting the lowest bit makes the height odd: a line height of 16 gives 8 and then 9. Items
    // in the same font are 16 + 2 * 2 = 20 high.
    m.separatorHeight = std::max(5, line / 2) | 1;
    m.textLeft = line;
    m.textRight = line;
    return m;
}

void StylePainter::MenuFrame(Painter& painter, const RECT& r) const {
    const StyleColours& c = colours_;
    painter.Fill(r, c.face);
    // The two bevels take two of the three pixels that MenuMetricsFor reports as the border; the
    // third is the face filled above.
    painter.Bevel(r, c.face, c.frame);
    painter.Bevel(Inset(r, 1), c.highlight, c.shadow);
}

void StylePainter::MenuItem(Painter& painter, const RECT& r, const Font& font,
                            const LabelText& label, bool highlighted, bool grayed) const {
    const StyleColours& c = colours_;
    painter.Fill(r, highlighted ? c.captionBar : c.face);
    // Grey wins over the highlight for the text, though the bar is still painted behind it. Line
    // is used rather than Text, so a refused item is plain grey and not etched.
    const COLORREF ink = grayed ? c.shadow : highlighted ? c.captionText : c.text;
    Painter inside = painter.ClippedTo(r);
    Line(inside, font, r.left + MenuMetricsFor(font).textLeft,
         r.top + (r.height() - font.LineHeight()) / 2, label, ink);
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
    // An inactive title leaves its background as it is, so the caller has to restore what lies
    // behind it when the icon stops being active.
    if (active) {
        painter.Fill(box, c.captionBar);
    }
    const int height = font.LineHeight() * static_cast<int>(lines.size());
    // The lines are centred as one block; when they are taller than the box the offset is negative
    // and the clip cuts them at top and bottom.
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
        // The client starts `side` pixels below the caption bar, and the black of the outline's
        // fill left between them forms the dividing line. At very small sizes this rectangle can
        // be empty and paints nothing.
        FillIcon(icon, RECT{inside.left, inside.top + bar + side, inside.right, inside.bottom},
                 kWhite);
    }
    return icon;
}

}  // namespace terrix::platform
