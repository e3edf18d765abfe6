#pragma once

// The frame of a dialog window, the same on every backend: the modal frame, the caption bar
// with the caption's text and the close box, around the client area that the template's
// controls lie in.

#include <string_view>

#include "platform/base/Types.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/Painter.h"
#include "platform/gdi/StylePainter.h"

namespace terrix::platform {

// Where the parts of a dialog window lie, in the window's own pixels.
struct DialogFrameLayout {
    int width = 0;
    int height = 0;
    RECT captionBar;
    RECT closeBox;
    RECT client;  // the template's (0, 0) is its top left
};

// A frame around a client area of `client` pixels.
DialogFrameLayout LayOutDialogFrame(const Font& font, SIZE client);

// Draws the frame and fills the client area with the face colour.
void DrawDialogFrame(Painter& painter, const StylePainter& look, const Font& font,
                     const DialogFrameLayout& layout, std::string_view captionUtf8,
                     bool closePushed);

}  // namespace terrix::platform
