#pragma once

// Draws into what a device context draws into, in the context's own coordinates: fills,
// frames, bevels, dotted focus frames, text and icons, each clipped to the context's area and
// to the painter's clip. What controls look like is StylePainter's business; this only draws.

#include <string_view>

#include "platform/base/Types.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/Framebuffer.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/IconImage.h"

namespace terrix::platform {

class Painter {
  public:
    // Draws nothing when there is no target (a context whose window has gone).
    explicit Painter(const DrawTarget* target);

    // A painter in the same coordinates that draws only inside `r` as well.
    Painter ClippedTo(const RECT& r) const;
    // Where this painter may draw, in its own coordinates; empty when nowhere.
    RECT clip() const;

    void Fill(const RECT& r, COLORREF colour);
    // A line one pixel wide just inside `r`.
    void Frame(const RECT& r, COLORREF colour);
    // A raised or sunken edge one pixel wide just inside `r`, lit from the top left: the top
    // and left sides in `light`, the bottom and right sides (with both their ends) in `dark`.
    void Bevel(const RECT& r, COLORREF light, COLORREF dark);
    // The dotted frame of a control with the focus: the pixels of Frame(r) whose x + y is even.
    void FocusFrame(const RECT& r, COLORREF colour);
    void SetPixel(int x, int y, COLORREF colour);
    // One line of text whose box has its top left at (x, y).
    void Text(const Font& font, int x, int y, std::string_view utf8, COLORREF colour);
    // The icon with its top left at (x, y), blended by its transparency.
    void Icon(const IconImage& icon, int x, int y);

  private:
    Painter(Framebuffer* pixels, POINT origin, RECT clip)
        : pixels_(pixels), origin_(origin), clip_(clip) {}

    // `r` in framebuffer coordinates, clipped; empty when nothing of it may be drawn.
    RECT Place(const RECT& r) const;
    void FillPlaced(const RECT& placed, Pixel p);

    Framebuffer* pixels_ = nullptr;
    POINT origin_;
    RECT clip_;  // in framebuffer coordinates, inside the framebuffer
};

}  // namespace terrix::platform
