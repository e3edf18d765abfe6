#include "platform/dialogs/MessageBoxLook.h"

#include <algorithm>
#include <cstdlib>

namespace terrix::platform {
namespace {

constexpr int kBorder = 1;
constexpr int kMargin = 12;
constexpr int kCaptionPadding = StylePainter::kCaptionPadding;
constexpr int kIconSize = StylePainter::kIconSize;
constexpr int kWrapWidth = 360;
// A caption can widen the box only so far; the rest is cut at the bar's end.
constexpr int kMaxCaptionWidth = 2 * kWrapWidth;
constexpr int kButtonMinWidth = 75;

bool HasIcon(UINT style) {
    const UINT icon = style & MB_ICONMASK;
    return icon == MB_ICONSTOP || icon == MB_ICONEXCLAMATION;
}

struct ButtonSize {
    int width;
    int height;
};

ButtonSize OkButtonSize(const Font& font) {
    return ButtonSize{std::max(kButtonMinWidth, font.Measure("OK") + 2 * kMargin),
                      font.LineHeight() + 10};
}

}  // namespace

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
        textWidth = std::max(textWidth, font.Measure(line));
    }
    const int textHeight = static_cast<int>(layout.lines.size()) * lineHeight;
    const bool icon = HasIcon(style);
    const int contentHeight = std::max(icon ? kIconSize : 0, textHeight);

    // The shorter of the icon and the text is centred against the taller.
    layout.textX = icon ? contentLeft + kIconSize + kMargin : contentLeft;
    layout.textY = contentTop + (contentHeight - textHeight) / 2;
    if (icon) {
        const int iconTop = contentTop + (contentHeight - kIconSize) / 2;
        layout.icon = RECT{contentLeft, iconTop, contentLeft + kIconSize, iconTop + kIconSize};
    }

    const ButtonSize button = OkButtonSize(font);
    const int contentRight = textWidth > 0 ? layout.textX + textWidth : layout.icon.right;
    const int captionWidth = std::min(font.Measure(captionUtf8), kMaxCaptionWidth);
    layout.width = std::max({std::max(contentRight, contentLeft) + kMargin + kBorder,
                             2 * (kBorder + kMargin) + button.width,
                             2 * (kBorder + kCaptionPadding) + captionWidth});

    const int buttonTop = contentTop + contentHeight + (contentHeight > 0 ? kMargin : 0);
    const int buttonLeft = (layout.width - button.width) / 2;
    layout.okButton =
        RECT{buttonLeft, buttonTop, buttonLeft + button.width, buttonTop + button.height};
    layout.height = layout.okButton.bottom + kMargin + kBorder;
    layout.captionBar = RECT{kBorder, kBorder, layout.width - kBorder, kBorder + captionHeight};
    return layout;
}

void DrawMessageBox(Painter& painter, const StylePainter& look, const Font& font,
                    const MessageBoxLayout& layout, std::string_view captionUtf8, UINT style,
                    bool okPressed, bool okFocused) {
    const StyleColours& colours = look.colours();
    const RECT box{0, 0, layout.width, layout.height};
    painter.Fill(box, colours.face);
    painter.Frame(box, colours.frame);
    look.Caption(painter, layout.captionBar, font, captionUtf8);

    if (!layout.icon.empty()) {
        look.Icon(
            painter, layout.icon.left, layout.icon.top,
            (style & MB_ICONMASK) == MB_ICONSTOP ? MessageIcon::Stop : MessageIcon::Exclamation);
    }

    Painter inside = painter.ClippedTo(
        RECT{kBorder, layout.captionBar.bottom, layout.width - kBorder, layout.height - kBorder});
    int y = layout.textY;
    for (const std::string& line : layout.lines) {
        inside.Text(font, layout.textX, y, line, colours.text);
        y += font.LineHeight();
    }

    // The OK button is the default one.
    look.PushButton(painter, layout.okButton, font, "OK",
                    ButtonState{true, okPressed, false, okFocused});
}

}  // namespace terrix::platform
