/*
 * Keeps brushes, pens and device contexts in two tables of slots and draws filled, outlined
 * rectangles through them. A handle is made of a slot's index and its generation; freeing a slot
 * changes the generation and puts the slot on a free list for the next creation. Each context
 * holds the indexes of one brush and one pen, and each object counts the contexts that hold it, so
 * DeleteObject can refuse one in use. Drawing ends in FillClipped, which writes the pixels and
 * marks them changed.
 */
#include "platform/Gdi.h"

#include <algorithm>
#include <utility>

namespace terrix::platform {

// The index works as bits: 1 is red, 2 green, 4 blue, and 8 picks the bright half, so 3 is {128,
// 128, 0} and 11 is {255, 255, 0}. Entries 7 and 8 break the pattern to hold two greys.
const PALETTEENTRY kStandardPalette[16] = {
    {0, 0, 0, 0},       {128, 0, 0, 0},     {0, 128, 0, 0},   {128, 128, 0, 0},
    {0, 0, 128, 0},     {128, 0, 128, 0},   {0, 128, 128, 0}, {192, 192, 192, 0},
    {128, 128, 128, 0}, {255, 0, 0, 0},     {0, 255, 0, 0},   {255, 255, 0, 0},
    {0, 0, 255, 0},     {255, 0, 255, 0},   {0, 255, 255, 0}, {255, 255, 255, 0},
};

Gdi::Gdi() {
    // Slot 0 stays unused so that no handle is 0.
    objects_.resize(1);
    // Index 0 also marks the end of both free lists, so it must never be handed out.
    contexts_.resize(1);
    objects_.reserve(64);
    contexts_.reserve(16);
    stock_[WHITE_BRUSH] = StockObject(Kind::Brush, false, PixelOf(RGB(255, 255, 255)));
    // These indexes have no object; GetStockObject returns the same empty handle for them as for
    // one out of range.
    stock_[1] = stock_[2] = stock_[3] = HGDIOBJ{};
    stock_[BLACK_BRUSH] = StockObject(Kind::Brush, false, PixelOf(RGB(0, 0, 0)));
    stock_[NULL_BRUSH] = StockObject(Kind::Brush, true, 0);
    stock_[WHITE_PEN] = StockObject(Kind::Pen, false, PixelOf(RGB(255, 255, 255)));
    stock_[BLACK_PEN] = StockObject(Kind::Pen, false, PixelOf(RGB(0, 0, 0)));
    stock_[NULL_PEN] = StockObject(Kind::Pen, true, 0);
}

HGDIOBJ Gdi::StockObject(Kind kind, bool null, Pixel pixel) {
    const HGDIOBJ h = NewObject(kind, null, pixel);
    ObjectAt(h)->stock = true;
    // NewObject counted it; taking it out again leaves liveObjects_ to the objects that callers
    // create.
    --liveObjects_;
    return h;
}

HGDIOBJ Gdi::GetStockObject(int which) const {
    if (which < 0 || which > NULL_PEN) {
        return HGDIOBJ{};
    }
    return stock_[which];
}

HGDIOBJ Gdi::NewObject(Kind kind, bool null, Pixel pixel) {
    std::uint32_t index = freeObjects_;
    if (index != 0) {
        freeObjects_ = objects_[index].nextFree;
    } else {
        index = static_cast<std::uint32_t>(objects_.size());
        assert(index <= kIndexMask && "too many live GDI objects");
        objects_.emplace_back();
    }
    // The generation stays as DeleteObject left it, and stock needs no reset because stock slots
    // are never freed. Growing the table may move it, so no Object pointer may be kept across this
    // method.
    Object& o = objects_[index];
    o.kind = kind;
    o.null = null;
    o.pixel = pixel;
    o.selections = 0;
    ++liveObjects_;
    return HGDIOBJ{Encode(index, o.generation)};
}

HBRUSH Gdi::CreateSolidBrush(COLORREF colour) {
    return HBRUSH{NewObject(Kind::Brush, false, PixelOf(colour))};
}

HPEN Gdi::CreatePen(int style, int width, COLORREF colour) {
    // Only solid pens one pixel wide are drawn; a null style makes a null pen.
    (void)width;
    return HPEN{NewObject(Kind::Pen, style == PS_NULL, PixelOf(colour))};
}

HGDIOBJ Gdi::SelectObject(HDC dc, HGDIOBJ object) {
    Context* c = ContextAt(dc);
    Object* o = ObjectAt(object);
    if (c == nullptr || o == nullptr) {
        return HGDIOBJ{};
    }
    const std::uint32_t index = object.value & kIndexMask;
    std::uint32_t& slot = o->kind == Kind::Brush ? c->brush : c->pen;
    // The object's kind picks the slot, so a brush replaces only a brush. Selecting the object
    // already held lowers and raises the same count, which ends unchanged.
    const std::uint32_t previous = std::exchange(slot, index);
    Object& old = objects_[previous];
    --old.selections;
    ++o->selections;
    return HGDIOBJ{Encode(previous, old.generation)};
}

bool Gdi::DeleteObject(HGDIOBJ object) {
    Object* o = ObjectAt(object);
    if (o == nullptr) {
        return false;
    }
    if (o->stock) {
        return true;  // stock objects stay; deleting one is harmless
    }
    // The object must be selected out of every context first, or a context would hold the index of
    // a freed slot.
    if (o->selections != 0) {
        return false;
    }
    const std::uint32_t index = object.value & kIndexMask;
    o->kind = Kind::Free;
    // Generations run from 1 to 0xFFF: after 0xFFF the mask gives 0, which is skipped.
    o->generation = static_cast<std::uint16_t>((o->generation + 1) & 0xFFF);
    if (o->generation == 0) {
        o->generation = 1;
    }
    o->nextFree = freeObjects_;
    freeObjects_ = index;
    --liveObjects_;
    return true;
}

void Gdi::FillClipped(const DrawTarget& target, RECT r, Pixel pixel) {
    // The rectangle moves from context to buffer coordinates before it is clipped: with origin x
    // 10 and clip left 12, a left of 0 becomes 12. The clip must lie inside the buffer, as the row
    // writes check no bounds.
    r.left = std::max(r.left + target.origin.x, target.clip.left);
    r.top = std::max(r.top + target.origin.y, target.clip.top);
    r.right = std::min(r.right + target.origin.x, target.clip.right);
    r.bottom = std::min(r.bottom + target.origin.y, target.clip.bottom);
    if (r.empty()) {
        return;
    }
    Framebuffer& fb = *target.pixels;
    for (int y = r.top; y < r.bottom; ++y) {
        Pixel* row = fb.row(y);
        for (int x = r.left; x < r.right; ++x) {
            row[x] = pixel;
        }
    }
    fb.MarkChanged(r);
}

bool Gdi::Rectangle(HDC dc, int left, int top, int right, int bottom) {
    const Context* c = ContextAt(dc);
    if (c == nullptr) {
        return false;
    }
    // A context whose target was detached still succeeds but draws nothing.
    if (c->target == nullptr) {
        return true;
    }
    if (left > right) {
        std::swap(left, right);
    }
    if (top > bottom) {
        std::swap(top, bottom);
    }
    const DrawTarget& target = *c->target;
    const Object& brush = objects_[c->brush];
    const Object& pen = objects_[c->pen];
    if (pen.null) {
        if (!brush.null) {
            // Right and bottom are exclusive, and a null pen takes off one more pixel: 0 to 10
            // fills 0 to 8.
            FillClipped(target, RECT{left, top, right - 1, bottom - 1}, brush.pixel);
        }
        return true;
    }
    if (!brush.null) {
        FillClipped(target, RECT{left + 1, top + 1, right - 1, bottom - 1}, brush.pixel);
    }
    // At zero width or height the edges below would still paint a line, since each is made one
    // pixel thick.
    if (right - left >= 1 && bottom - top >= 1) {
        FillClipped(target, RECT{left, top, right, top + 1}, pen.pixel);
        FillClipped(target, RECT{left, bottom - 1, right, bottom}, pen.pixel);
        FillClipped(target, RECT{left, top, left + 1, bottom}, pen.pixel);
        FillClipped(target, RECT{right - 1, top, right, bottom}, pen.pixel);
    }
    return true;
}

// On failure, which includes a pen or a null brush, pixel is left untouched.
bool Gdi::BrushPixel(HGDIOBJ brush, Pixel& pixel) const {
    const Object* o = ObjectAt(brush);
    if (o == nullptr || o->kind != Kind::Brush || o->null) {
        return false;
    }
    pixel = o->pixel;
    return true;
}

HDC Gdi::OpenContext(const DrawTarget* target) {
    std::uint32_t index = freeContexts_;
    if (index != 0) {
        freeContexts_ = contexts_[index].nextFree;
    } else {
        index = static_cast<std::uint32_t>(contexts_.size());
        assert(index <= kIndexMask && "too many device contexts");
        contexts_.emplace_back();
    }
    Context& c = contexts_[index];
    c.live = true;
    c.target = target;
    // A fresh context draws with the white brush and the black pen.
    c.brush = stock_[WHITE_BRUSH].value & kIndexMask;
    c.pen = stock_[BLACK_PEN].value & kIndexMask;
    // SelectObject and CloseContext lower these counts later, so the defaults must be counted too.
    ++objects_[c.brush].selections;
    ++objects_[c.pen].selections;
    ++liveContexts_;
    return HDC{Encode(index, c.generation)};
}

bool Gdi::CloseContext(HDC dc) {
    Context* c = ContextAt(dc);
    if (c == nullptr) {
        return false;
    }
    // Objects still selected are released with the context, as if selected out.
    --objects_[c->brush].selections;
    --objects_[c->pen].selections;
    c->live = false;
    c->target = nullptr;
    c->generation = static_cast<std::uint16_t>((c->generation + 1) & 0xFFF);
    if (c->generation == 0) {
        c->generation = 1;
    }
    c->nextFree = freeContexts_;
    freeContexts_ = dc.value & kIndexMask;
    --liveContexts_;
    return true;
}

bool Gdi::IsContextOf(HDC dc, const DrawTarget* target) const {
    const Context* c = ContextAt(dc);
    return c != nullptr && c->target == target;
}

// The contexts stay open with their selections and still need CloseContext. As they hold only a
// pointer, this must run before a target goes away under them.
void Gdi::DetachTarget(const DrawTarget* target) {
    for (Context& c : contexts_) {
        if (c.live && c.target == target) {
            c.target = nullptr;
        }
    }
}

}  // namespace terrix::platform
