#pragma once

// How an X image lays out its pixels (the visual's channel masks, the bits a pixel takes, the
// byte order), and the framebuffer's rows put into that layout. Our pixels are 0x00RRGGBB in
// 32 bits; a window of another visual (16 bits, blue first, 10 bits a channel) needs them
// converted before they are sent. No Xlib here, so it can be tested without a display.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "platform/gdi/Framebuffer.h"

namespace terrix::platform {

struct PixelLayout {
    std::uint32_t redMask = 0;
    std::uint32_t greenMask = 0;
    std::uint32_t blueMask = 0;
    int bitsPerPixel = 32;  // 16, 24 or 32 are converted
    bool mostSignificantFirst = false;
};

class PixelConverter {
  public:
    // Nothing when the layout cannot be drawn in: another pixel size, a channel without bits,
    // channels that overlap or do not fit the pixel.
    static std::optional<PixelConverter> For(const PixelLayout& layout);

    // Whether the image's bytes are our pixels as they lie in memory, which are then sent as
    // they are.
    bool SameAsFramebuffer() const { return same_; }
    int bytesPerPixel() const { return bytesPerPixel_; }
    // The bytes of a line of `width` pixels, padded to 32 bits as X images are.
    std::size_t LineBytes(int width) const;
    // Puts `count` pixels into `out`, bytesPerPixel() bytes each.
    void ConvertRow(const Pixel* in, int count, std::uint8_t* out) const;
    // One pixel in the layout, as a value of up to 32 bits.
    std::uint32_t ValueOf(Pixel p) const;

  private:
    struct Channel {
        int shift = 0;          // of the mask's lowest bit
        std::uint32_t top = 0;  // the largest value the channel holds
    };
    PixelConverter() = default;

    Channel red_;
    Channel green_;
    Channel blue_;
    int bytesPerPixel_ = 4;
    bool mostSignificantFirst_ = false;
    bool same_ = false;
};

}  // namespace terrix::platform
