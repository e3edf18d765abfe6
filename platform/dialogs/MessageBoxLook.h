#pragma once

// How a message box looks: its layout from the texts and the style, and its drawing through a
// Painter in the look of StylePainter, the same on every backend.

#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Types.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/Painter.h"
#include "platform/gdi/StylePainter.h"

namespace terrix::platform {

// Where the parts of a box lie, in the box's own pixels: (0, 0) is its top left corner.
struct MessageBoxLayout {
    int width = 0;
    int height = 0;
    RECT icon;  // empty when the style asks for no icon
    RECT okButton;
    std::vector<std::string> lines;  // the text, wrapped
    // The top left of the first line; each further line is one line height lower.
    int textX = 0;
    int textY = 0;
    RECT captionBar;
};

// A box sized to its texts: the caption bar on top, the icon at the left, the text wrapped to
// its right and the OK button centred at the bottom.
MessageBoxLayout LayOutMessageBox(const Font& font, std::string_view captionUtf8,
                                  std::string_view textUtf8, UINT style);

// Draws the whole box with its top left at the painter's (0, 0).
void DrawMessageBox(Painter& painter, const StylePainter& look, const Font& font,
                    const MessageBoxLayout& layout, std::string_view captionUtf8, UINT style,
                    bool okPressed, bool okFocused);

}  // namespace terrix::platform
