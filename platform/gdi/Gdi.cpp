/*
 * Sets up the stock objects and keeps the books on brushes, pens and device contexts. A context
 * stores the selected handles together with the pixels they draw with, so OpenContext has to write
 * the same state that SelectObject would. DeleteObject relies on each pen's count of selections,
 * which therefore rises and falls with the contexts that hold it.
 */
#include "platform/gdi/Gdi.h"

namespace terrix::platform {

const PALETTEENTRY kStandardPalette[16] = {
    {0, 0, 0, 0},       {128, 0, 0, 0},   {0, 128, 0, 0},   {128, 128, 0, 0},
    {0, 0, 128, 0},     {128, 0, 128, 0}, {0, 128, 128, 0}, {192, 192, 192, 0},
    {128, 128, 128, 0}, {255, 0, 0, 0},   {0, 255, 0, 0},   {255, 255, 0, 0},
    {0, 0, 255, 0},     {255, 0, 255, 0}, {0, 255, 255, 0}, {255, 255, 255, 0},
};

Gdi::Gdi() {
    const auto brush = [&](Pixel pixel, bool null) {
        ++stockCount_;
        return HGDIOBJ{brushes_.Add(Brush{pixel | kStockBrush | (null ? kNullBrush : 0)})};
    };
    const auto pen = [&](Pixel pixel, bool null) {
        ++stockCount_;
        return HGDIOBJ{pens_.Add(Pen{pixel, null, true, 0})};
    };
    stock_[WHITE_BRUSH] = brush(0xFFFFFF, false);
    // No stock object exists for these indices, so GetStockObject answers them with the zero
    // handle.
    stock_[1] = stock_[2] = stock_[3] = HGDIOBJ{};
    stock_[BLACK_BRUSH] = brush(0, false);
    stock_[NULL_BRUSH] = brush(0, true);
    stock_[WHITE_PEN] = pen(0xFFFFFF, false);
    stock_[BLACK_PEN] = pen(0, false);
    stock_[NULL_PEN] = pen(0, true);
}

HGDIOBJ Gdi::GetStockObject(int which) const {
    if (which < 0 || which > NULL_PEN) {
        return HGDIOBJ{};
    }
    return stock_[which];
}

HPEN Gdi::CreatePen(int style, int width, COLORREF colour) {
    // Only solid pens one pixel wide are drawn; the null style makes a null pen.
    (void)width;
    return HPEN{HGDIOBJ{pens_.Add(Pen{PixelOf(colour & 0xFFFFFF), style == PS_NULL, false, 0})}};
}

bool Gdi::BrushPixel(HGDIOBJ brush, Pixel& pixel) const {
    const Brush* b = brushes_.Find(brush.value);
    if (b == nullptr || (b->bits & kNullBrush) != 0) {
        return false;
    }
    pixel = static_cast<Pixel>(b->bits & kPixelBits);
    return true;
}

void Gdi::FillClipped(const DrawTarget& target, RECT r, Pixel pixel) {
    // r is in client coordinates and the clip in those of the buffer, so the offset comes first:
    // with the origin at (4, 20), (1, 1) becomes (5, 21).
    target.pixels->Fill(Intersect(Offset(r, target.origin.x, target.origin.y), target.clip), pixel);
}

HDC Gdi::OpenContext(const DrawTarget* target) {
    // A fresh context draws with the white brush and the black pen.
    Pen* pen = pens_.Find(stock_[BLACK_PEN].value);
    // The low half must equal the bits the constructor gave the white brush, its pixel and the
    // stock flag, because Rectangle paints from this word without looking the brush up.
    const std::uint32_t h = contexts_.Add(
        Context{target, std::uint64_t{stock_[WHITE_BRUSH].value} << 32 | 0xFFFFFF | kStockBrush,
                stock_[BLACK_PEN].value, pen->pixel, pen->null});
    if (h != 0) {
        ++pen->selections;
    }
    return HDC{h};
}

bool Gdi::CloseContext(HDC dc) {
    const Context* c = contexts_.Find(dc.value);
    if (c == nullptr) {
        return false;
    }
    // What is still selected is let go with the context, as if selected out.
    --pens_.Find(c->pen)->selections;
    // c points to the context being removed, so its pen is read and released before this.
    contexts_.Remove(dc.value);
    return true;
}

bool Gdi::IsContextOf(HDC dc, const DrawTarget* target) const {
    const Context* c = contexts_.Find(dc.value);
    return c != nullptr && c->target == target;
}

const DrawTarget* Gdi::TargetOf(HDC dc) const {
    const Context* c = contexts_.Find(dc.value);
    return c != nullptr ? c->target : nullptr;
}

void Gdi::DetachTarget(const DrawTarget* target) {
    contexts_.ForEach([&](Context& c) {
        if (c.target == target) {
            // The handle stays valid: Rectangle then succeeds without drawing, and CloseContext
            // still releases the pen.
            c.target = nullptr;
        }
    });
}

GdiCounts Gdi::Live() const {
    // The six stock objects are taken off, so a new Gdi reports 0 objects.
    return GdiCounts{brushes_.live() + pens_.live() - stockCount_, contexts_.live()};
}

}  // namespace terrix::platform
