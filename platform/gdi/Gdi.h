#pragma once

// Brushes, pens and device contexts, drawing into window framebuffers. The renderer paints
// every pixel with a brush of its own, so that path is inline and allocates nothing: a solid
// brush is a value (its colour is in its handle) and only its count is kept; pens and
// contexts live in slot tables with free lists.

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/base/Types.h"
#include "platform/gdi/Framebuffer.h"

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
    // A window that goes away leaves its contexts drawing nowhere until they are released.
    void DetachTarget(const DrawTarget* target);

    GdiCounts Live() const;

  private:
    // Handles of table entries are a generation above a slot index; brush handles have the
    // top bit set, a flag for stock and for null brushes, and the pixel in the low 24 bits.
    static constexpr std::uint32_t kIndexBits = 24;
    static constexpr std::uint32_t kIndexMask = (1u << kIndexBits) - 1;
    static constexpr std::uint32_t kBrushBit = 1u << 31;
    static constexpr std::uint32_t kNullBrushBit = 1u << 30;
    static constexpr std::uint32_t kStockBrushBit = 1u << 29;
    static constexpr std::uint32_t kBrushFlags = kBrushBit | kNullBrushBit | kStockBrushBit;
    static constexpr std::uint32_t kNoHandle = 0xFFFFFFFF;  // held by slot 0, never handed out

    static constexpr bool IsBrush(std::uint32_t h) { return (h & kBrushBit) != 0; }
    static constexpr bool IsValidBrush(std::uint32_t h) {
        return IsBrush(h) && (h & ~(kBrushFlags | kIndexMask)) == 0;
    }

    // A slot holds the handle that names it, 0 while free; its generation goes into the next
    // handle, so a stale handle never matches.
    struct Pen {
        std::uint32_t handle = 0;
        Pixel pixel = 0;
        std::uint32_t nextFree = 0;
        std::uint32_t selections = 0;  // contexts it is selected into
        std::uint32_t generation = 0;
        bool stock = false;
        bool null = false;
    };
    struct Context {
        std::uint32_t handle = 0;
        std::uint32_t brush = 0;  // the brush's handle
        std::uint32_t pen = 0;    // the pen's slot
        std::uint32_t nextFree = 0;
        std::uint32_t generation = 0;
        const DrawTarget* target = nullptr;
    };

    template <typename Slot>
    static Slot* SlotAt(std::vector<Slot>& slots, std::uint32_t handle) {
        const std::uint32_t index = handle & kIndexMask;
        if (index >= slots.size() || slots[index].handle != handle) {
            return nullptr;
        }
        return &slots[index];
    }
    template <typename Slot>
    static std::uint32_t TakeSlot(std::vector<Slot>& slots, std::uint32_t& freeList);
    template <typename Slot>
    static void FreeSlot(std::vector<Slot>& slots, std::uint32_t& freeList, Slot& slot);

    Pen* PenAt(std::uint32_t h) { return SlotAt(pens_, h); }
    const Pen* PenAt(std::uint32_t h) const { return const_cast<Gdi*>(this)->PenAt(h); }
    Context* ContextAt(HDC h) { return SlotAt(contexts_, h.value); }
    const Context* ContextAt(HDC h) const { return const_cast<Gdi*>(this)->ContextAt(h); }

    HGDIOBJ NewPen(bool null, Pixel pixel, bool stock);
    static void FillClipped(const DrawTarget& target, RECT r, Pixel pixel);

    std::vector<Pen> pens_;
    std::uint32_t freePens_ = 0;
    std::vector<Context> contexts_;
    std::uint32_t freeContexts_ = 0;
    // Not an int: stores of pixels must not be thought to touch it.
    std::int64_t liveBrushes_ = 0;
    HGDIOBJ stock_[NULL_PEN + 1];
};

inline HBRUSH Gdi::CreateSolidBrush(COLORREF colour) {
    ++liveBrushes_;
    return HBRUSH{HGDIOBJ{kBrushBit | PixelOf(colour & 0xFFFFFF)}};
}

inline HGDIOBJ Gdi::SelectObject(HDC dc, HGDIOBJ object) {
    Context* c = ContextAt(dc);
    if (c == nullptr) {
        return HGDIOBJ{};
    }
    if (IsBrush(object.value)) {
        if (!IsValidBrush(object.value)) {
            return HGDIOBJ{};
        }
        return HGDIOBJ{std::exchange(c->brush, object.value)};
    }
    Pen* pen = PenAt(object.value);
    if (pen == nullptr) {
        return HGDIOBJ{};
    }
    Pen& previous = pens_[c->pen];
    --previous.selections;
    ++pen->selections;
    c->pen = object.value & kIndexMask;
    return HGDIOBJ{previous.handle};
}

inline bool Gdi::DeleteObject(HGDIOBJ object) {
    const std::uint32_t h = object.value;
    if (IsBrush(h)) {
        if (!IsValidBrush(h)) {
            return false;
        }
        if ((h & kStockBrushBit) != 0) {
            return true;  // stock objects stay; deleting one is harmless
        }
        if (liveBrushes_ == 0) {
            return false;
        }
        --liveBrushes_;
        return true;
    }
    Pen* pen = PenAt(h);
    if (pen == nullptr) {
        return false;
    }
    if (pen->stock) {
        return true;
    }
    if (pen->selections != 0) {
        return false;
    }
    FreeSlot(pens_, freePens_, *pen);
    return true;
}

inline bool Gdi::Rectangle(HDC dc, int left, int top, int right, int bottom) {
    const Context* c = ContextAt(dc);
    if (c == nullptr) {
        return false;
    }
    if (c->target == nullptr) {
        return true;
    }
    const DrawTarget& target = *c->target;
    const bool brushNull = (c->brush & kNullBrushBit) != 0;
    const Pixel brushPixel = c->brush & kIndexMask;
    const Pen& pen = pens_[c->pen];
    if (pen.null && right - left == 2 && bottom - top == 2) {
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
    if (pen.null) {
        if (!brushNull) {
            FillClipped(target, RECT{left, top, right - 1, bottom - 1}, brushPixel);
        }
        return true;
    }
    if (!brushNull) {
        FillClipped(target, RECT{left + 1, top + 1, right - 1, bottom - 1}, brushPixel);
    }
    FillClipped(target, RECT{left, top, right, top + 1}, pen.pixel);
    FillClipped(target, RECT{left, bottom - 1, right, bottom}, pen.pixel);
    FillClipped(target, RECT{left, top, left + 1, bottom}, pen.pixel);
    FillClipped(target, RECT{right - 1, top, right, bottom}, pen.pixel);
    return true;
}

template <typename Slot>
void Gdi::FreeSlot(std::vector<Slot>& slots, std::uint32_t& freeList, Slot& slot) {
    const auto index = static_cast<std::uint32_t>(&slot - slots.data());
    slot.handle = 0;
    slot.generation = (slot.generation + 1) & 0x7F;
    slot.nextFree = freeList;
    freeList = index;
}

// The standard 16-colour palette, in the order of the system palette's first 16 entries.
extern const PALETTEENTRY kStandardPalette[16];

}  // namespace terrix::platform
