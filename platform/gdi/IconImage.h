#pragma once

// A small picture with transparency, as Painter::Icon draws it: the message boxes' icons and
// the programs' own.

#include <cstdint>
#include <vector>

#include "platform/gdi/Framebuffer.h"

namespace terrix::platform {

struct IconImage {
    int width = 0;
    int height = 0;
    // Row by row, 0xAARRGGBB: alpha 0 lets what is beneath show, 255 covers it, and what lies
    // between blends the two.
    std::vector<std::uint32_t> pixels;

    IconImage() = default;
    IconImage(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w * h), 0) {}

    void Set(int x, int y, Pixel p) {
        pixels[static_cast<std::size_t>(y * width + x)] = 0xFF000000u | p;
    }
    std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

// The picture at another size: each new pixel the average of the old ones it covers, weighed
// by their coverage, so that transparent pixels lend no colour to their neighbours.
IconImage ScaledIcon(const IconImage& icon, int width, int height);

}  // namespace terrix::platform
