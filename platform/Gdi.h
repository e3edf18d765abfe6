#pragma once

// Brushes, pens and device contexts, drawing into window framebuffers. Objects live in slot
// tables with free lists, so the renderer's brush-per-pixel pattern allocates nothing.

#include <cassert>
#include <cstdint>
#include <vector>

#include "platform/Framebuffer.h"
#include "platform/Types.h"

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
    // Refuses stale handles and objects still selected into a context.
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

    GdiCounts Live() const { return GdiCounts{liveObjects_, liveContexts_}; }

private:
    enum class Kind : std::uint8_t { Free, Brush, Pen };
    struct Object {
        Kind kind = Kind::Free;
        bool stock = false;
        bool null = false;  // the null brush or pen draws nothing
        std::uint16_t generation = 1;
        std::uint32_t selections = 0;  // contexts it is selected into
        std::uint32_t nextFree = 0;
        Pixel pixel = 0;
    };
    struct Context {
        bool live = false;
        std::uint16_t generation = 1;
        std::uint32_t nextFree = 0;
        const DrawTarget* target = nullptr;
        std::uint32_t brush = 0;
        std::uint32_t pen = 0;
    };

    static constexpr std::uint32_t kIndexBits = 20;
    static constexpr std::uint32_t kIndexMask = (1u << kIndexBits) - 1;
    static constexpr std::uint32_t Encode(std::uint32_t index, std::uint16_t generation) {
        return (static_cast<std::uint32_t>(generation & 0xFFF) << kIndexBits) | index;
    }

    Object* ObjectAt(HGDIOBJ h) {
        const std::uint32_t index = h.value & kIndexMask;
        if (index == 0 || index >= objects_.size()) {
            return nullptr;
        }
        Object& o = objects_[index];
        if (o.kind == Kind::Free || Encode(index, o.generation) != h.value) {
            return nullptr;
        }
        return &o;
    }
    Context* ContextAt(HDC h) {
        const std::uint32_t index = h.value & kIndexMask;
        if (index == 0 || index >= contexts_.size()) {
            return nullptr;
        }
        Context& c = contexts_[index];
        if (!c.live || Encode(index, c.generation) != h.value) {
            return nullptr;
        }
        return &c;
    }
    const Context* ContextAt(HDC h) const { return const_cast<Gdi*>(this)->ContextAt(h); }
    const Object* ObjectAt(HGDIOBJ h) const { return const_cast<Gdi*>(this)->ObjectAt(h); }

    HGDIOBJ NewObject(Kind kind, bool null, Pixel pixel);
    HGDIOBJ StockObject(Kind kind, bool null, Pixel pixel);
    static void FillClipped(const DrawTarget& target, RECT r, Pixel pixel);

    std::vector<Object> objects_;
    std::uint32_t freeObjects_ = 0;
    std::vector<Context> contexts_;
    std::uint32_t freeContexts_ = 0;
    HGDIOBJ stock_[NULL_PEN + 1];
    int liveObjects_ = 0;
    int liveContexts_ = 0;
};

// The standard 16-colour palette, in the order of the system palette's first 16 entries.
extern const PALETTEENTRY kStandardPalette[16];

}  // namespace terrix::platform
