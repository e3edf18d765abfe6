#pragma once

// How an iconic window looks: its picture with the window's title beneath, in a cell a little
// wider than the picture, sized for the display's density. The window system draws it, not
// the window.

#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Types.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/IconImage.h"
#include "platform/gdi/Painter.h"
#include "platform/gdi/StylePainter.h"

namespace terrix::platform {

struct IconLayout {
    SIZE size;            // the whole cell
    int pictureSize = 0;  // the picture is square
    POINT picture;        // its top left
    RECT title;           // the box of the title's lines; empty without a title or a font
    // UTF-8, at most two: broken at spaces, a word too long for a line after a hyphen or
    // where it must, and the second line cut with "..." when there is more.
    std::vector<std::string> lines;
};

// At 96 dpi a 32-pixel picture in a cell 72 pixels wide; in proportion at other densities.
// Without a font there is no title.
IconLayout LayOutIcon(const Font* font, std::string_view utf8Title, int dpi);

// The face fills the cell; `picture` is drawn at the layout's size (scaled if it is not).
void DrawIconCell(Painter& painter, const StylePainter& look, const IconLayout& layout,
                  const IconImage& picture, const Font* font, bool active);

}  // namespace terrix::platform
