/*
 * Turns drawing calls in the context's coordinates into framebuffer writes. Shapes go through
 * Place, which shifts by the origin and clips, and then FillPlaced, which ignores empty results.
 * Text and Icon hand over or write pixels themselves, but keep to the same clip. A painter without
 * a target has no framebuffer, and every drawing path checks for that before touching pixels.
 */
#include "platform/gdi/Painter.h"

#include <algorithm>

namespace terrix::platform {
namespace {

RECT Offset(const RECT& r, POINT by) {
    return Offset(r, by.x, by.y);
}

}  // namespace

Painter::Painter(const DrawTarget* target) {
    if (target != nullptr && target->pixels != nullptr) {
        pixels_ = target->pixels;
        origin_ = target->origin;
        clip_ = pixels_->Clip(target->clip);
    }
}

// Intersecting with the present clip means that nested painters can only narrow the area, never
// widen it.
Painter Painter::ClippedTo(const RECT& r) const {
    return Painter(pixels_, origin_, Intersect(clip_, Offset(r, origin_)));
}

RECT Painter::clip() const {
    if (pixels_ == nullptr || clip_.empty()) {
        return RECT{};
    }
    return Offset(clip_, POINT{-origin_.x, -origin_.y});
}

RECT Painter::Place(const RECT& r) const {
    if (pixels_ == nullptr) {
        return RECT{};
    }
    return Intersect(clip_, Offset(r, origin_));
}

void Painter::FillPlaced(const RECT& placed, Pixel p) {
    if (!placed.empty()) {
        pixels_->Fill(placed, p);
    }
}

void Painter::Fill(const RECT& r, COLORREF colour) {
    FillPlaced(Place(r), PixelOf(colour));
}

void Painter::Frame(const RECT& r, COLORREF colour) {
    if (r.empty()) {
        return;
    }
    const Pixel p = PixelOf(colour);
    FillPlaced(Place(RECT{r.left, r.top, r.right, r.top + 1}), p);
    FillPlaced(Place(RECT{r.left, r.bottom - 1, r.right, r.bottom}), p);
    // The sides leave out the corner rows, which the top and bottom lines have drawn.
    FillPlaced(Place(RECT{r.left, r.top + 1, r.left + 1, r.bottom - 1}), p);
    FillPlaced(Place(RECT{r.right - 1, r.top + 1, r.right, r.bottom - 1}), p);
}

void Painter::Bevel(const RECT& r, COLORREF light, COLORREF dark) {
    if (r.empty()) {
        return;
    }
    const Pixel l = PixelOf(light);
    const Pixel d = PixelOf(dark);
    // The light top stops one pixel short, leaving the top right corner to the dark side; likewise
    // the light left side leaves the bottom left corner to the dark bottom.
    FillPlaced(Place(RECT{r.left, r.top, r.right - 1, r.top + 1}), l);
    FillPlaced(Place(RECT{r.left, r.top + 1, r.left + 1, r.bottom - 1}), l);
    FillPlaced(Place(RECT{r.left, r.bottom - 1, r.right, r.bottom}), d);
    FillPlaced(Place(RECT{r.right - 1, r.top, r.right, r.bottom - 1}), d);
}

void Painter::FocusFrame(const RECT& r, COLORREF colour) {
    if (r.empty()) {
        return;
    }
    const auto dot = [&](int x, int y) {
        // The parity is taken before the origin is added, so the dots move with the context and do
        // not depend on where it lies in the framebuffer.
        if (((x + y) & 1) == 0) {
            SetPixel(x, y, colour);
        }
    };
    for (int x = r.left; x < r.right; ++x) {
        dot(x, r.top);
        dot(x, r.bottom - 1);
    }
    for (int y = r.top + 1; y < r.bottom - 1; ++y) {
        dot(r.left, y);
        dot(r.right - 1, y);
    }
}

void Painter::SetPixel(int x, int y, COLORREF colour) {
    FillPlaced(Place(RECT{x, y, x + 1, y + 1}), PixelOf(colour));
}

void Painter::Text(const Font& font, int x, int y, std::string_view utf8, COLORREF colour) {
    if (pixels_ == nullptr || clip_.empty()) {
        return;
    }
    font.Draw(*pixels_, clip_, x + origin_.x, y + origin_.y, utf8, colour);
}

void Painter::Icon(const IconImage& icon, int x, int y) {
    const RECT area = Place(RECT{x, y, x + icon.width, y + icon.height});
    if (area.empty()) {
        return;
    }
    // The icon's unclipped corner in the framebuffer: subtracting it gives the right source pixel
    // even when the clip cuts off the icon's left or top.
    const int left = x + origin_.x;
    const int top = y + origin_.y;
    for (int py = area.top; py < area.bottom; ++py) {
        Pixel* row = pixels_->row(py);
        for (int px = area.left; px < area.right; ++px) {
            const std::uint32_t p = icon.at(px - left, py - top);
            const std::uint32_t alpha = p >> 24;
            if (alpha == 255) {
                // The alpha byte is masked off, leaving only the colour in the framebuffer.
                row[px] = p & 0xFFFFFF;
            } else if (alpha != 0) {
                row[px] = Blend(row[px], p, alpha);
            }
        }
    }
    // The rows were written directly, so the changed area is reported here, once for the whole
    // icon.
    pixels_->MarkChanged(area);
}

}  // namespace terrix::platform
