/*
 * Works out where the parts of a dialog window lie and paints them. The layout is pure arithmetic
 * on the font's line height and the client size, and drawing takes its places from that layout.
 * The two must therefore be given the same font, or the caption no longer fits its bar.
 */
#include "platform/dialogs/DialogFrame.h"

#include <algorithm>

namespace terrix::platform {
namespace {

constexpr int kFrame = StylePainter::kDialogFrameWidth;
// Between the close box and the caption bar's edges.
constexpr int kCloseBoxMargin = 2;

}  // namespace

DialogFrameLayout LayOutDialogFrame(const Font& font, SIZE client) {
    DialogFrameLayout layout;
    const int barHeight = font.LineHeight() + StylePainter::kCaptionPadding;
    // A negative client size counts as 0, so the frame never folds in on itself.
    layout.width = 2 * kFrame + std::max(client.cx, 0);
    layout.captionBar = RECT{kFrame, kFrame, layout.width - kFrame, kFrame + barHeight};
    layout.client = RECT{kFrame, layout.captionBar.bottom, kFrame + std::max(client.cx, 0),
                         layout.captionBar.bottom + std::max(client.cy, 0)};
    layout.height = layout.client.bottom + kFrame;
    // The box is square: a bar 18 pixels high leaves 18 - 2 * 2 = 14 for each side.
    const int side = barHeight - 2 * kCloseBoxMargin;
    const int right = layout.captionBar.right - kCloseBoxMargin;
    const int top = layout.captionBar.top + kCloseBoxMargin;
    layout.closeBox = RECT{right - side, top, right, top + side};
    return layout;
}

void DrawDialogFrame(Painter& painter, const StylePainter& look, const Font& font,
                     const DialogFrameLayout& layout, std::string_view captionUtf8,
                     bool closePushed) {
    look.DialogFrame(painter, RECT{0, 0, layout.width, layout.height});
    // The caption's text ends before the close box.
    const RECT& bar = layout.captionBar;
    Painter caption = painter.ClippedTo(
        RECT{bar.left, bar.top, layout.closeBox.left - kCloseBoxMargin, bar.bottom});
    look.Caption(caption, bar, font, captionUtf8);
    // The caption was clipped short of this strip, so it gets its background here, before the
    // close box is drawn on top.
    painter.Fill(RECT{layout.closeBox.left - kCloseBoxMargin, bar.top, bar.right, bar.bottom},
                 look.colours().captionBar);
    look.CloseBox(painter, layout.closeBox, closePushed);
    painter.Fill(layout.client, look.colours().face);
}

}  // namespace terrix::platform
