#include "platform/gdi/Gdi.h"

namespace terrix::platform {

const PALETTEENTRY kStandardPalette[16] = {
    {0, 0, 0, 0},       {128, 0, 0, 0},   {0, 128, 0, 0},   {128, 128, 0, 0},
    {0, 0, 128, 0},     {128, 0, 128, 0}, {0, 128, 128, 0}, {192, 192, 192, 0},
    {128, 128, 128, 0}, {255, 0, 0, 0},   {0, 255, 0, 0},   {255, 255, 0, 0},
    {0, 0, 255, 0},     {255, 0, 255, 0}, {0, 255, 255, 0}, {255, 255, 255, 0},
};

Gdi::Gdi() {
    // Slot 0 stays unused: its index means none, and its handle matches no lookup.
    pens_.resize(1);
    contexts_.resize(1);
    pens_[0].handle = kNoHandle;
    contexts_[0].handle = kNoHandle;
    pens_.reserve(16);
    contexts_.reserve(16);
    stock_[WHITE_BRUSH] = HGDIOBJ{kBrushBit | kStockBrushBit | 0xFFFFFF};
    stock_[1] = stock_[2] = stock_[3] = HGDIOBJ{};
    stock_[BLACK_BRUSH] = HGDIOBJ{kBrushBit | kStockBrushBit};
    stock_[NULL_BRUSH] = HGDIOBJ{kBrushBit | kStockBrushBit | kNullBrushBit};
    stock_[WHITE_PEN] = NewPen(false, 0xFFFFFF, true);
    stock_[BLACK_PEN] = NewPen(false, 0, true);
    stock_[NULL_PEN] = NewPen(true, 0, true);
}

template <typename Slot>
std::uint32_t Gdi::TakeSlot(std::vector<Slot>& slots, std::uint32_t& freeList) {
    std::uint32_t index = freeList;
    if (index != 0) {
        freeList = slots[index].nextFree;
    } else {
        index = static_cast<std::uint32_t>(slots.size());
        assert(index < kIndexMask && "too many GDI objects");
        slots.emplace_back();
    }
    Slot& slot = slots[index];
    slot.handle = (slot.generation << kIndexBits) | index;
    return index;
}

HGDIOBJ Gdi::NewPen(bool null, Pixel pixel, bool stock) {
    Pen& pen = pens_[TakeSlot(pens_, freePens_)];
    pen.pixel = pixel;
    pen.null = null;
    pen.stock = stock;
    pen.selections = 0;
    return HGDIOBJ{pen.handle};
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
    return HPEN{NewPen(style == PS_NULL, PixelOf(colour), false)};
}

bool Gdi::BrushPixel(HGDIOBJ brush, Pixel& pixel) const {
    if (!IsValidBrush(brush.value) || (brush.value & kNullBrushBit) != 0) {
        return false;
    }
    pixel = brush.value & kIndexMask;
    return true;
}

void Gdi::FillClipped(const DrawTarget& target, RECT r, Pixel pixel) {
    r = Intersect(Offset(r, target.origin.x, target.origin.y), target.clip);
    if (r.empty()) {
        return;
    }
    Framebuffer& fb = *target.pixels;
    for (int y = r.top; y < r.bottom; ++y) {
        std::fill(fb.row(y) + r.left, fb.row(y) + r.right, pixel);
    }
    fb.MarkChanged(r);
}

HDC Gdi::OpenContext(const DrawTarget* target) {
    Context& c = contexts_[TakeSlot(contexts_, freeContexts_)];
    c.target = target;
    // A fresh context draws with the white brush and the black pen.
    c.brush = stock_[WHITE_BRUSH].value;
    c.pen = stock_[BLACK_PEN].value & kIndexMask;
    ++pens_[c.pen].selections;
    return HDC{c.handle};
}

bool Gdi::CloseContext(HDC dc) {
    Context* c = ContextAt(dc);
    if (c == nullptr) {
        return false;
    }
    // What is still selected is let go with the context, as if selected out.
    --pens_[c->pen].selections;
    c->target = nullptr;
    FreeSlot(contexts_, freeContexts_, *c);
    return true;
}

bool Gdi::IsContextOf(HDC dc, const DrawTarget* target) const {
    const Context* c = ContextAt(dc);
    return c != nullptr && c->target == target;
}

void Gdi::DetachTarget(const DrawTarget* target) {
    for (std::size_t i = 1; i < contexts_.size(); ++i) {
        if (contexts_[i].handle != 0 && contexts_[i].target == target) {
            contexts_[i].target = nullptr;
        }
    }
}

GdiCounts Gdi::Live() const {
    GdiCounts counts{static_cast<int>(liveBrushes_), 0};
    for (std::size_t i = 1; i < pens_.size(); ++i) {
        counts.objects += pens_[i].handle != 0 && !pens_[i].stock ? 1 : 0;
    }
    for (std::size_t i = 1; i < contexts_.size(); ++i) {
        counts.deviceContexts += contexts_[i].handle != 0 ? 1 : 0;
    }
    return counts;
}

}  // namespace terrix::platform
