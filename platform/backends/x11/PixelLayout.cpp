/*
 * Checks an image layout once, in For, and keeps each channel as a shift and a largest value, so
 * that converting a pixel needs only arithmetic. ConvertRow passes each pixel through ValueOf and
 * then writes the value out byte by byte in the image's order. The constructor is private, so a
 * converter from For has channels that are not empty and do not overlap.
 */
#include "platform/backends/x11/PixelLayout.h"

#include <bit>

namespace terrix::platform {

std::optional<PixelConverter> PixelConverter::For(const PixelLayout& layout) {
    if (layout.bitsPerPixel != 16 && layout.bitsPerPixel != 24 && layout.bitsPerPixel != 32) {
        return std::nullopt;
    }
    const std::uint64_t room =
        layout.bitsPerPixel == 32 ? 0xFFFFFFFFull : (1ull << layout.bitsPerPixel) - 1;
    const std::uint32_t masks[3] = {layout.redMask, layout.greenMask, layout.blueMask};
    std::uint32_t seen = 0;
    PixelConverter converter;
    Channel* channels[3] = {&converter.red_, &converter.green_, &converter.blue_};
    for (int i = 0; i < 3; ++i) {
        const std::uint32_t mask = masks[i];
        // Zeros below, ones and zeros above add up to 32 only when the ones are unbroken: 0x07E0
        // gives 5 + 6 + 21 = 32, but 0x05 gives 0 + 2 + 29 = 31 and is refused.
        const int shift = mask == 0 ? 0 : std::countr_zero(mask);
        // One run of bits each, apart from the others, inside the pixel.
        if (mask == 0 || (mask & seen) != 0 || mask > room ||
            std::popcount(mask) + shift + std::countl_zero(mask) != 32) {
            return std::nullopt;
        }
        seen |= mask;
        *channels[i] = Channel{shift, mask >> shift};
    }
    converter.bytesPerPixel_ = layout.bitsPerPixel / 8;
    converter.mostSignificantFirst_ = layout.mostSignificantFirst;
    const bool hostLittle = std::endian::native == std::endian::little;
    // The last comparison holds when image and host agree on byte order: a little-endian host
    // needs the least significant byte first.
    converter.same_ = layout.bitsPerPixel == 32 && layout.redMask == 0xFF0000u &&
                      layout.greenMask == 0xFF00u && layout.blueMask == 0xFFu &&
                      layout.mostSignificantFirst != hostLittle;
    return converter;
}

std::size_t PixelConverter::LineBytes(int width) const {
    const std::size_t bytes =
        static_cast<std::size_t>(width > 0 ? width : 0) * static_cast<std::size_t>(bytesPerPixel_);
    // Three pixels of 16 bits take 6 bytes and are padded to 8. A width of zero or less gives 0.
    return (bytes + 3) / 4 * 4;
}

std::uint32_t PixelConverter::ValueOf(Pixel p) const {
    // Each 8-bit channel scaled to the channel's own width, rounded.
    const auto scaled = [](std::uint32_t c8, const Channel& channel) {
        // Adding 127 before dividing by 255 rounds to the nearest: 128 in a 5-bit channel gives
        // (3968 + 127) / 255 = 16, and 255 gives exactly 31. The product is taken in 64 bits
        // because a wide channel would overflow 32.
        const std::uint32_t value =
            channel.top == 0xFF ? c8
                                : static_cast<std::uint32_t>(
                                      (static_cast<std::uint64_t>(c8) * channel.top + 127) / 255);
        return value << channel.shift;
    };
    return scaled((p >> 16) & 0xFFu, red_) | scaled((p >> 8) & 0xFFu, green_) |
           scaled(p & 0xFFu, blue_);
}

void PixelConverter::ConvertRow(const Pixel* in, int count, std::uint8_t* out) const {
    const int bytes = bytesPerPixel_;
    for (int x = 0; x < count; ++x) {
        const std::uint32_t v = ValueOf(in[x]);
        for (int b = 0; b < bytes; ++b) {
            // With the most significant byte first, the 24-bit value 0x123456 is written as 12 34
            // 56, otherwise as 56 34 12. Line padding is not written.
            const int shift = 8 * (mostSignificantFirst_ ? bytes - 1 - b : b);
            out[b] = static_cast<std::uint8_t>(v >> shift);
        }
        out += bytes;
    }
}

}  // namespace terrix::platform
