#pragma once

// The pixels of a top-level window's client area, 32 bits each, and what changed since they
// were last presented.

#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

#include "platform/base/Types.h"

namespace terrix::platform {

// A pixel is 0x00RRGGBB, the layout of the desktop's window surfaces, so presenting is a copy.
using Pixel = std::uint32_t;

constexpr Pixel PixelOf(COLORREF c) {
    return ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}
constexpr COLORREF ColourOfPixel(Pixel p) {
    return ((p >> 16) & 0xFFu) | (p & 0xFF00u) | ((p & 0xFFu) << 16);
}
// `over` laid on `under` with coverage `alpha` (0 to 255), each channel rounded.
constexpr Pixel Blend(Pixel under, Pixel over, std::uint32_t alpha) {
    Pixel out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const std::uint32_t u = (under >> shift) & 0xFFu;
        const std::uint32_t o = (over >> shift) & 0xFFu;
        out |= ((o * alpha + u * (255 - alpha) + 127) / 255) << shift;
    }
    return out;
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
    const Pixel* row(int y) const {
        return pixels_.data() + static_cast<std::size_t>(y) * Stride();
    }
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

    RECT Clip(RECT r) const { return Intersect(r, RECT{0, 0, width_, height_}); }

    // What changed is kept as a range of rows, which is what presenting copies; marking one
    // pixel is two comparisons.
    void MarkChanged(const RECT& r) {
        if (!r.empty()) {
            MarkChangedRows(r.top, r.bottom);
        }
    }
    void MarkChangedRows(int top, int bottom) {
        changedTop_ = std::min(changedTop_, top);
        changedBottom_ = std::max(changedBottom_, bottom);
    }
    void MarkAllChanged() { MarkChangedRows(0, height_); }
    bool changed() const { return changedTop_ < changedBottom_; }
    // Whole rows, from the first changed one to the last.
    RECT changedArea() const {
        return changed() ? RECT{0, changedTop_, width_, changedBottom_} : RECT{};
    }
    RECT TakeChanged() {
        const RECT r = changedArea();
        changedTop_ = INT_MAX;
        changedBottom_ = INT_MIN;
        return r;
    }

  private:
    std::size_t Stride() const { return static_cast<std::size_t>(width_); }

    int width_ = 0;
    int height_ = 0;
    std::vector<Pixel> pixels_;
    int changedTop_ = INT_MAX;
    int changedBottom_ = INT_MIN;
};

}  // namespace terrix::platform
