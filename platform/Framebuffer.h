#pragma once

// The pixels of a top-level window's client area, 32 bits each, and what changed since they
// were last presented.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/Types.h"

namespace terrix::platform {

// A pixel is 0x00RRGGBB, the layout of the desktop's window surfaces, so presenting is a copy.
using Pixel = std::uint32_t;

constexpr Pixel PixelOf(COLORREF c) {
    return ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}
constexpr COLORREF ColourOfPixel(Pixel p) {
    return ((p >> 16) & 0xFFu) | (p & 0xFF00u) | ((p & 0xFFu) << 16);
}

class Framebuffer {
public:
    Framebuffer() = default;
    Framebuffer(int width, int height, Pixel fill = 0) { Resize(width, height, fill); }

    int width() const { return width_; }
    int height() const { return height_; }
    Pixel* data() { return pixels_.data(); }
    const Pixel* data() const { return pixels_.data(); }
    Pixel* row(int y) { return pixels_.data() + static_cast<std::size_t>(y) * Stride(); }
    const Pixel* row(int y) const { return pixels_.data() + static_cast<std::size_t>(y) * Stride(); }
    Pixel at(int x, int y) const { return row(y)[x]; }

    // Resizing keeps no old contents; the whole new area is marked changed.
    void Resize(int width, int height, Pixel fill = 0) {
        width_ = std::max(width, 0);
        height_ = std::max(height, 0);
        pixels_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), fill);
        MarkAllChanged();
    }

    // Fills r, clipped to the buffer, and marks it changed.
    void Fill(RECT r, Pixel p) {
        r = Clip(r);
        if (r.empty()) {
            return;
        }
        for (int y = r.top; y < r.bottom; ++y) {
            std::fill(row(y) + r.left, row(y) + r.right, p);
        }
        MarkChanged(r);
    }

    RECT Clip(RECT r) const {
        return RECT{std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, width_),
                    std::min(r.bottom, height_)};
    }

    // The changed area is one bounding rectangle: drawing goes row by row, so the bound of a
    // frame's changes is what has to be shown.
    void MarkChanged(const RECT& r) {
        if (r.empty()) {
            return;
        }
        if (changed_.empty()) {
            changed_ = r;
            return;
        }
        changed_.left = std::min(changed_.left, r.left);
        changed_.top = std::min(changed_.top, r.top);
        changed_.right = std::max(changed_.right, r.right);
        changed_.bottom = std::max(changed_.bottom, r.bottom);
    }
    void MarkAllChanged() { changed_ = RECT{0, 0, width_, height_}; }
    bool changed() const { return !changed_.empty(); }
    const RECT& changedArea() const { return changed_; }
    RECT TakeChanged() {
        RECT r = changed_;
        changed_ = RECT{};
        return r;
    }

private:
    std::size_t Stride() const { return static_cast<std::size_t>(width_); }

    int width_ = 0;
    int height_ = 0;
    std::vector<Pixel> pixels_;
    RECT changed_{};
};

}  // namespace terrix::platform
