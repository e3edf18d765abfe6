/*
 * Computes where the parts of a message box go and paints them into a framebuffer.
 * LayOutMessageBox measures the texts with the font and fixes each rectangle; DrawMessageBox then
 * paints from that layout without measuring the box again. Both therefore need the same font,
 * caption and style. The box is painted from back to front, since later fills cover earlier ones.
 * The helpers build frames, edges and icons from plain rectangle fills, whose right and bottom
 * ends are exclusive.
 */
#include "platform/dialogs/MessageBoxLook.h"

#include <algorithm>
#include <cstdlib>

namespace terrix::platform {
namespace {

constexpr int kBorder = 1;
constexpr int kMargin = 12;
constexpr int kCaptionPadding = 6;  // left of the caption, and above and below it together
constexpr int kIconSize = 32;
constexpr int kWrapWidth = 360;
// A caption can widen the box only so far; the rest is cut at the bar's end.
constexpr int kMaxCaptionWidth = 2 * kWrapWidth;
constexpr int kButtonMinWidth = 75;
constexpr int kFocusInset = 4;

// Pixel values go to the framebuffer's fills, COLORREF values to the font's drawing.
constexpr Pixel kFace = PixelOf(RGB(192, 192, 192));
constexpr Pixel kFrame = PixelOf(RGB(0, 0, 0));
constexpr Pixel kCaption = PixelOf(RGB(0, 0, 128));
constexpr COLORREF kCaptionText = RGB(255, 255, 255);
constexpr COLORREF kText = RGB(0, 0, 0);
constexpr Pixel kHighlight = PixelOf(RGB(255, 255, 255));
constexpr Pixel kShadow = PixelOf(RGB(128, 128, 128));
constexpr Pixel kYellow = PixelOf(RGB(255, 255, 0));
constexpr Pixel kRed = PixelOf(RGB(255, 0, 0));
constexpr Pixel kDarkRed = PixelOf(RGB(128, 0, 0));
constexpr Pixel kWhite = PixelOf(RGB(255, 255, 255));
constexpr Pixel kBlack = PixelOf(RGB(0, 0, 0));

// Just the two styles that DrawMessageBox has a picture for; another icon style reserves no room.
// A new icon has to be added in both places.
bool HasIcon(UINT style) {
    const UINT icon = style & MB_ICONMASK;
    return icon == MB_ICONSTOP || icon == MB_ICONEXCLAMATION;
}

void FillFrame(Framebuffer& fb, const RECT& r, Pixel p) {
    fb.Fill(RECT{r.left, r.top, r.right, r.top + 1}, p);
    fb.Fill(RECT{r.left, r.bottom - 1, r.right, r.bottom}, p);
    fb.Fill(RECT{r.left, r.top, r.left + 1, r.bottom}, p);
    fb.Fill(RECT{r.right - 1, r.top, r.right, r.bottom}, p);
}

// Light from the top left: `topLeft` on the top and left edges, `bottomRight` on the others.
void FillEdges(Framebuffer& fb, const RECT& r, Pixel topLeft, Pixel bottomRight) {
    // The light edges stop one pixel short, so the top right and bottom left corners belong to
    // `bottomRight`.
    fb.Fill(RECT{r.left, r.top, r.right - 1, r.top + 1}, topLeft);
    fb.Fill(RECT{r.left, r.top, r.left + 1, r.bottom - 1}, topLeft);
    fb.Fill(RECT{r.left, r.bottom - 1, r.right, r.bottom}, bottomRight);
    fb.Fill(RECT{r.right - 1, r.top, r.right, r.bottom}, bottomRight);
}

// Dots fall where x + y is even, so the pattern runs on around the corners instead of starting
// afresh on each side.
void DottedFrame(Framebuffer& fb, const RECT& r, Pixel p) {
    const auto dot = [&](int x, int y) {
        if ((x + y) % 2 == 0) {
            fb.Fill(RECT{x, y, x + 1, y + 1}, p);
        }
    };
    for (int x = r.left; x < r.right; ++x) {
        dot(x, r.top);
        dot(x, r.bottom - 1);
    }
    // The corners were done with the horizontal sides.
    for (int y = r.top + 1; y < r.bottom - 1; ++y) {
        dot(r.left, y);
        dot(r.right - 1, y);
    }
}

// A triangle on its base, outlined in black, with an exclamation mark.
void DrawExclamation(Framebuffer& fb, int left, int top) {
    const int centre = left + kIconSize / 2;
    for (int row = 0; row < kIconSize; ++row) {
        // The width grows by two pixels every second row: row 0 is empty, row 1 is 2 wide and row
        // 31 has half = 16, the full 32.
        const int half = (row + 1) / 2;
        fb.Fill(RECT{centre - half, top + row, centre + half, top + row + 1}, kBlack);
        // The yellow leaves two black pixels at each side, and the last two rows stay black as the
        // base. In rows 0 to 2 `inner` would be negative; it is 0 in rows 3 and 4, and yellow
        // first shows in row 5.
        if (row >= 3 && row < kIconSize - 2) {
            const int inner = half - 2;
            fb.Fill(RECT{centre - inner, top + row, centre + inner, top + row + 1}, kYellow);
        }
    }
    // The stroke covers rows 11 to 21 and the dot rows 24 to 26. At row 11 `inner` is 4, so two
    // yellow pixels remain on either side of the stroke.
    fb.Fill(RECT{centre - 2, top + 11, centre + 2, top + 22}, kBlack);
    fb.Fill(RECT{centre - 2, top + 24, centre + 2, top + 27}, kBlack);
}

// A red disc with a dark rim and a white cross.
void DrawStop(Framebuffer& fb, int left, int top) {
    for (int row = 0; row < kIconSize; ++row) {
        for (int col = 0; col < kIconSize; ++col) {
            // Twice the offset of the pixel's centre from the icon's centre, in whole numbers.
            const int dx = 2 * col + 1 - kIconSize;
            const int dy = 2 * row + 1 - kIconSize;
            const int distance = dx * dx + dy * dy;
            // In doubled units the radius of 16 pixels is 32. A corner pixel has dx = dy = -31, so
            // 1922 > 1024, and it keeps the background.
            if (distance > kIconSize * kIconSize) {
                continue;
            }
            Pixel p;
            // Beyond 14.5 pixels from the centre, which makes the rim about one and a half pixels
            // thick. The cross covers columns and rows 8 to 23; dx and dy are both odd, so their
            // difference is even and a limit of 3 lets through -2, 0 and 2, three pixels per row
            // for each arm.
            if (distance > 29 * 29) {
                p = kDarkRed;
            } else if (std::abs(dx) <= 15 && std::abs(dy) <= 15 &&
                       (std::abs(dx - dy) <= 3 || std::abs(dx + dy) <= 3)) {
                p = kWhite;
            } else {
                p = kRed;
            }
            fb.Fill(RECT{left + col, top + row, left + col + 1, top + row + 1}, p);
        }
    }
}

struct ButtonSize {
    int width;
    int height;
};

// An "OK" 20 pixels wide needs 20 + 24 = 44, so the minimum of 75 applies.
ButtonSize OkButtonSize(const Font& font) {
    return ButtonSize{std::max(kButtonMinWidth, font.Measure("OK") + 2 * kMargin),
                      font.LineHeight() + 10};
}

}  // namespace

// Works from the top down, and the width is settled before the button and the caption bar, which
// depend on it. With a line height of 16 the caption bar is 22 high and the content starts at y =
// 35.
MessageBoxLayout LayOutMessageBox(const Font& font, std::string_view captionUtf8,
                                  std::string_view textUtf8, UINT style) {
    MessageBoxLayout layout;
    const int lineHeight = font.LineHeight();
    const int captionHeight = lineHeight + kCaptionPadding;
    const int contentLeft = kBorder + kMargin;
    const int contentTop = kBorder + captionHeight + kMargin;

    layout.lines = font.Wrap(textUtf8, kWrapWidth);
    int textWidth = 0;
    for (const std::string& line : layout.lines) {
        // Wrapped lines can be much narrower than the wrap width, so the box follows the widest
        // one.
        textWidth = std::max(textWidth, font.Measure(line));
    }
    const int textHeight = static_cast<int>(layout.lines.size()) * lineHeight;
    const bool icon = HasIcon(style);
    const int contentHeight = std::max(icon ? kIconSize : 0, textHeight);

    // The shorter of the icon and the text is centred against the taller.
    layout.textX = icon ? contentLeft + kIconSize + kMargin : contentLeft;
    // One 16-pixel line beside an icon starts 8 pixels below the icon's top; with three lines the
    // text is the taller and the icon moves down by 8.
    layout.textY = contentTop + (contentHeight - textHeight) / 2;
    if (icon) {
        const int iconTop = contentTop + (contentHeight - kIconSize) / 2;
        layout.icon = RECT{contentLeft, iconTop, contentLeft + kIconSize, iconTop + kIconSize};
    }

    const ButtonSize button = OkButtonSize(font);
    // Without text the content ends at the icon, so the gap and text column are not counted. With
    // neither, the maximum with contentLeft below keeps the margins.
    const int contentRight = textWidth > 0 ? layout.textX + textWidth : layout.icon.right;
    const int captionWidth = std::min(font.Measure(captionUtf8), kMaxCaptionWidth);
    // The widest of content, button and caption wins. With an icon and text 100 wide, the content
    // ends at 157 and asks for 170, against 101 for a 75-pixel button.
    layout.width = std::max({std::max(contentRight, contentLeft) + kMargin + kBorder,
                             2 * (kBorder + kMargin) + button.width,
                             2 * (kBorder + kCaptionPadding) + captionWidth});

    // An empty box drops the gap, so the button takes the place of the content.
    const int buttonTop = contentTop + contentHeight + (contentHeight > 0 ? kMargin : 0);
    const int buttonLeft = (layout.width - button.width) / 2;
    layout.okButton =
        RECT{buttonLeft, buttonTop, buttonLeft + button.width, buttonTop + button.height};
    layout.height = layout.okButton.bottom + kMargin + kBorder;
    layout.captionBar = RECT{kBorder, kBorder, layout.width - kBorder, kBorder + captionHeight};
    return layout;
}

void DrawMessageBox(Framebuffer& fb, const Font& font, const MessageBoxLayout& layout,
                    std::string_view captionUtf8, UINT style, bool okPressed, bool okFocused) {
    const RECT box{0, 0, layout.width, layout.height};
    fb.Fill(box, kFace);
    FillFrame(fb, box, kFrame);

    const RECT& bar = layout.captionBar;
    fb.Fill(bar, kCaption);
    // Clipped at both ends, so a caption wider than the limit stops short of the bar's right edge.
    const RECT captionClip{bar.left + kCaptionPadding, bar.top, bar.right - kCaptionPadding,
                           bar.bottom};
    font.Draw(fb, captionClip, captionClip.left, bar.top + (bar.height() - font.LineHeight()) / 2,
              captionUtf8, kCaptionText);

    if (!layout.icon.empty()) {
        if ((style & MB_ICONMASK) == MB_ICONSTOP) {
            DrawStop(fb, layout.icon.left, layout.icon.top);
        } else if ((style & MB_ICONMASK) == MB_ICONEXCLAMATION) {
            DrawExclamation(fb, layout.icon.left, layout.icon.top);
        }
    }

    // The clip keeps text off the caption bar and the outer frame.
    const RECT inside{kBorder, bar.bottom, layout.width - kBorder, layout.height - kBorder};
    int y = layout.textY;
    for (const std::string& line : layout.lines) {
        font.Draw(fb, inside, layout.textX, y, line, kText);
        y += font.LineHeight();
    }

    // The OK button is the default one: a black frame around raised or sunken edges.
    const RECT& button = layout.okButton;
    fb.Fill(button, kFace);
    FillFrame(fb, button, kFrame);
    if (okPressed) {
        // Pressed, the button gets one even shadow line instead of lit edges, and its label moves
        // one pixel right and down.
        FillFrame(fb, Inset(button, 1), kShadow);
    } else {
        FillEdges(fb, Inset(button, 1), kHighlight, kShadow);
        FillEdges(fb, Inset(button, 2), kFace, kShadow);  // the shadow two pixels deep
    }
    const int shift = okPressed ? 1 : 0;
    const RECT label = Inset(button, 2);
    font.Draw(fb, label, button.left + (button.width() - font.Measure("OK")) / 2 + shift,
              button.top + (button.height() - font.LineHeight()) / 2 + shift, "OK", kText);
    // Drawn last, so its dots lie over the label where the two meet.
    if (okFocused) {
        DottedFrame(fb, Inset(button, kFocusInset), kBlack);
    }
}

}  // namespace terrix::platform
