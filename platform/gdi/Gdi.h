#pragma once

// Brushes, pens and device contexts, drawing into window framebuffers. Each kind lives in a
// handle table of its own, so a deleted object, a value never handed out and a handle of
// another kind are refused. The renderer paints every pixel with a brush of its own, so that
// path is inline and allocates nothing: the tables reuse freed slots, and a context keeps what
// it draws with beside the handles selected into it.

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/base/Types.h"
#include "platform/gdi/Framebuffer.h"
#include "platform/gdi/HandleTable.h"

namespace terrix::platform {

// Where a device context draws: a framebuffer, the offset of the client area in it and the
// part of it the client area may touch. Owned by the window; the window keeps it current.
struct DrawTarget {
    Framebuffer* pixels = nullptr;
    POINT origin;
    RECT clip;
};

struct GdiCounts {
    int objects = 0;  // brushes and pens created and not deleted
    int deviceContexts = 0;
    constexpr bool operator==(const GdiCounts&) const = default;
};

class Gdi {
  public:
    Gdi();

    HGDIOBJ GetStockObject(int which) const;
    // A new brush or pen, or 0 when the table of its kind is full.
    HBRUSH CreateSolidBrush(COLORREF colour);
    HPEN CreatePen(int style, int width, COLORREF colour);
    // Returns the object it replaced, or 0 when the context or the object is not valid.
    HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
    // Deleting a stock object does nothing and succeeds. A pen still selected into a context
    // and a stale pen are refused; a brush already selected keeps painting its colour.
    bool DeleteObject(HGDIOBJ object);

    // Outline in the pen, inside in the brush. With the null pen the brush fills from left to
    // right - 2 and from top to bottom - 2, so (x, y, x + 2, y + 2) paints exactly (x, y).
    bool Rectangle(HDC dc, int left, int top, int right, int bottom);

    // The pixel a brush paints; false for the null brush and for what is not a brush.
    bool BrushPixel(HGDIOBJ brush, Pixel& pixel) const;

    HDC OpenContext(const DrawTarget* target);
    bool CloseContext(HDC dc);
    bool IsContextOf(HDC dc, const DrawTarget* target) const;
    // Where a context draws; null when it is not valid or its window has gone.
    const DrawTarget* TargetOf(HDC dc) const;
    // A window that goes away leaves its contexts drawing nowhere until they are released.
    void DetachTarget(const DrawTarget* target);

    GdiCounts Live() const;

  private:
    // The kinds in the top bits of a handle.
    static constexpr std::uint32_t kBrushKind = 1;
    static constexpr std::uint32_t kPenKind = 2;
    static constexpr std::uint32_t kContextKind = 3;

    // A brush is its pixel and two flags in one word: creating one is one store.
    struct Brush {
        std::uint64_t bits = 0;
    };
    static constexpr std::uint64_t kPixelBits = 0xFFFFFF;
    static constexpr std::uint64_t kNullBrush = 1u << 24;
    static constexpr std::uint64_t kStockBrush = 1u << 25;
    struct Pen {
        Pixel pixel = 0;
        bool null = false;
        bool stock = false;
        std::uint32_t selections = 0;  // contexts it is selected into
    };
    // The handles selected, and what they draw with: a brush deleted while selected goes on
    // painting, and Rectangle reads nothing but the context.
    struct Context {
        const DrawTarget* target = nullptr;
        // The brush's handle in the high half, its bits in the low half: one word, written and
        // read whole, so the store of SelectObject reaches Rectangle's load directly.
        std::uint64_t brush = 0;
        std::uint32_t pen = 0;
        Pixel penPixel = 0;
        bool penNull = false;
    };

    static void FillClipped(const DrawTarget& target, RECT r, Pixel pixel);

    HandleTable<Brush, kBrushKind> brushes_{16};
    HandleTable<Pen, kPenKind> pens_{16};
    HandleTable<Context, kContextKind> contexts_{16};
    HGDIOBJ stock_[NULL_PEN + 1];
    int stockCount_ = 0;
};

inline HBRUSH Gdi::CreateSolidBrush(COLORREF colour) {
    return HBRUSH{HGDIOBJ{brushes_.Add(Brush{PixelOf(colour & 0xFFFFFF)})}};
}

inline HGDIOBJ Gdi::SelectObject(HDC dc, HGDIOBJ object) {
    Context* c = contexts_.Find(dc.value);
    if (c == nullptr) {
        return HGDIOBJ{};
    }
    const std::uint32_t h = object.value;
    if (HandleTable<Brush, kBrushKind>::KindOf(h) == kBrushKind) {
        const Brush* brush = brushes_.Find(h);
        if (brush == nullptr) {
            return HGDIOBJ{};
        }
        const std::uint64_t previous =
            std::exchange(c->brush, std::uint64_t{h} << 32 | brush->bits);
        return HGDIOBJ{static_cast<std::uint32_t>(previous >> 32)};
    }
    Pen* pen = pens_.Find(h);
    if (pen == nullptr) {
        return HGDIOBJ{};
    }
    // The selected pen cannot have been deleted: deletion refuses it.
    Pen* previous = pens_.Find(c->pen);
    assert(previous != nullptr);
    --previous->selections;
    ++pen->selections;
    c->penPixel = pen->pixel;
    c->penNull = pen->null;
    return HGDIOBJ{std::exchange(c->pen, h)};
}

inline bool Gdi::DeleteObject(HGDIOBJ object) {
    const std::uint32_t h = object.value;
    if (HandleTable<Brush, kBrushKind>::KindOf(h) == kBrushKind) {
        const Brush* brush = brushes_.Find(h);
        if (brush == nullptr) {
            return false;
        }
        // Stock objects stay; deleting one is harmless.
        if ((brush->bits & kStockBrush) == 0) {
            brushes_.Remove(h);
        }
        return true;
    }
    const Pen* pen = pens_.Find(h);
    if (pen == nullptr) {
        return false;
    }
    if (pen->stock) {
        return true;
    }
    if (pen->selections != 0) {
        return false;
    }
    pens_.Remove(h);
    return true;
}

inline bool Gdi::Rectangle(HDC dc, int left, int top, int right, int bottom) {
    const Context* c = contexts_.Find(dc.value);
    if (c == nullptr) {
        return false;
    }
    if (c->target == nullptr) {
        return true;
    }
    const DrawTarget& target = *c->target;
    const bool brushNull = (c->brush & kNullBrush) != 0;
    const auto brushPixel = static_cast<Pixel>(c->brush & kPixelBits);
    if (c->penNull && right - left == 2 && bottom - top == 2) {
        // One pixel: the renderer's case.
        const int x = left + target.origin.x;
        const int y = top + target.origin.y;
        if (!brushNull && x >= target.clip.left && x < target.clip.right && y >= target.clip.top &&
            y < target.clip.bottom) {
            target.pixels->row(y)[x] = brushPixel;
            target.pixels->MarkChangedRows(y, y + 1);
        }
        return true;
    }
    if (left > right) {
        std::swap(left, right);
    }
    if (top > bottom) {
        std::swap(top, bottom);
    }
    if (c->penNull) {
        if (!brushNull) {
            FillClipped(target, RECT{left, top, right - 1, bottom - 1}, brushPixel);
        }
        return true;
    }
    if (!brushNull) {
        FillClipped(target, RECT{left + 1, top + 1, right - 1, bottom - 1}, brushPixel);
    }
    FillClipped(target, RECT{left, top, right, top + 1}, c->penPixel);
    FillClipped(target, RECT{left, bottom - 1, right, bottom}, c->penPixel);
    FillClipped(target, RECT{left, top, left + 1, bottom}, c->penPixel);
    FillClipped(target, RECT{right - 1, top, right, bottom}, c->penPixel);
    return true;
}

// The standard 16-colour palette, in the order of the system palette's first 16 entries.
extern const PALETTEENTRY kStandardPalette[16];

}  // namespace terrix::platform
