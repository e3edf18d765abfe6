/*
 * Checks the conversion of framebuffer pixels, 0x00RRGGBB, into the bytes that a window's visual
 * expects. A layout of three channel masks, the bits per pixel and the byte order goes to
 * PixelConverter::For, which gives a converter only when it can serve that layout. The converter
 * then makes single pixel values or whole rows and tells how long a line must be.
 */
#include "platform/backends/x11/PixelLayout.h"

#include <gtest/gtest.h>

#include <vector>

namespace terrix::platform {
namespace {

// Two pixels, each channel told apart from the others.
constexpr Pixel kOrange = 0x00FF8000;
constexpr Pixel kTeal = 0x00123456;

// The last field of a layout puts the most significant byte first. In 5-6-5, orange is 31 << 11 |
// 32 << 5 = 0xFC00, written as 0x00 0xFC. Channels are scaled and rounded, not shifted: 0x34 in 10
// bits is 52 * 1023 / 255 = 208.6, so 209, where a shift would give 208.
TEST(PixelLayoutTest, RowsTakeTheBytesOfTheWindowsVisual) {
    struct Case {
        const char* name;
        PixelLayout layout;
        bool same;
        std::vector<std::uint8_t> bytes;  // of kOrange then kTeal
    };
    // clang-format off
    const Case cases[] = {
        {"24 bits in 32, least significant byte first",
         {0xFF0000, 0xFF00, 0xFF, 32, false}, true,
         {0x00, 0x80, 0xFF, 0x00, 0x56, 0x34, 0x12, 0x00}},
        {"24 bits in 32, most significant byte first",
         {0xFF0000, 0xFF00, 0xFF, 32, true}, false,
         {0x00, 0xFF, 0x80, 0x00, 0x00, 0x12, 0x34, 0x56}},
        {"blue in the high byte",
         {0xFF, 0xFF00, 0xFF0000, 32, false}, false,
         {0xFF, 0x80, 0x00, 0x00, 0x12, 0x34, 0x56, 0x00}},
        {"24 bits packed in 3 bytes",
         {0xFF0000, 0xFF00, 0xFF, 24, false}, false,
         {0x00, 0x80, 0xFF, 0x56, 0x34, 0x12}},
        // 5-6-5: 0xFF 0x80 0x00 become 31 32 0, and 0x12 0x34 0x56 become 2 13 10.
        {"16 bits, 5-6-5",
         {0xF800, 0x07E0, 0x001F, 16, false}, false,
         {0x00, 0xFC, 0xAA, 0x11}},
        // 10 bits each: 0xFF 0x80 0x00 become 1023 514 0, and 0x12 0x34 0x56 72 209 345.
        {"30 bits, 10 a channel",
         {0x3FF00000, 0xFFC00, 0x3FF, 32, false}, false,
         {0x00, 0x08, 0xF8, 0x3F, 0x59, 0x45, 0x83, 0x04}},
    };
    // clang-format on
    const Pixel row[] = {kOrange, kTeal};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<PixelConverter> converter = PixelConverter::For(c.layout);
        // Ends the test here on a refusal, since the lines below dereference the converter.
        ASSERT_TRUE(converter.has_value());
        // True only if the framebuffer's bytes could be used as they are; equal masks are not
        // enough, as the second case differs in byte order alone.
        EXPECT_EQ(converter->SameAsFramebuffer(), c.same);
        // The filler 0xEE shows up any byte left unwritten, such as the unused fourth one, which
        // must become 0.
        std::vector<std::uint8_t> out(static_cast<std::size_t>(converter->bytesPerPixel()) * 2,
                                      0xEE);
        converter->ConvertRow(row, 2, out.data());
        EXPECT_EQ(out, c.bytes);
        // Lines are padded to 4 bytes: three pixels of 3 bytes take 9, so the line needs at least
        // 12.
        EXPECT_EQ(converter->LineBytes(3) % 4, 0u);
        EXPECT_GE(converter->LineBytes(3),
                  static_cast<std::size_t>(converter->bytesPerPixel()) * 3);
    }
}

// A full channel must fill its mask and an empty one leave it clear, or white and black would be
// tinted. White in 5-6-5 is thus 0xFFFF. ValueOf gives the number before it is split into bytes.
TEST(PixelLayoutTest, AChannelAtFullOrNoStrengthStaysSoInEveryWidth) {
    for (const PixelLayout layout : {PixelLayout{0xF800, 0x07E0, 0x001F, 16, false},
                                     PixelLayout{0x3FF00000, 0xFFC00, 0x3FF, 32, false},
                                     PixelLayout{0xFF, 0xFF00, 0xFF0000, 24, true}}) {
        SCOPED_TRACE(testing::Message() << std::hex << layout.redMask);
        const std::optional<PixelConverter> converter = PixelConverter::For(layout);
        ASSERT_TRUE(converter.has_value());
        EXPECT_EQ(converter->ValueOf(0x00FFFFFF),
                  layout.redMask | layout.greenMask | layout.blueMask);
        EXPECT_EQ(converter->ValueOf(0x00FF0000), layout.redMask);
        EXPECT_EQ(converter->ValueOf(0x0000FF00), layout.greenMask);
        EXPECT_EQ(converter->ValueOf(0x000000FF), layout.blueMask);
        EXPECT_EQ(converter->ValueOf(0), 0u);
    }
}

TEST(PixelLayoutTest, LayoutsThatCannotHoldOurColoursAreRefused) {
    struct Case {
        const char* name;
        PixelLayout layout;
    };
    // Each layout breaks one rule: 0x1FF00 shares bit 16 with red, 0xF00F has a hole between its
    // bits, and a red mask in bits 16 to 23 lies outside a 16-bit pixel.
    const Case cases[] = {
        {"8 bits a pixel", {0xE0, 0x1C, 0x03, 8, false}},
        {"no blue", {0xFF0000, 0xFF00, 0, 32, false}},
        {"red and green overlap", {0xFF0000, 0x1FF00, 0xFF, 32, false}},
        {"a channel in two pieces", {0xFF0000, 0xF00F, 0xF0, 32, false}},
        {"a channel beyond the pixel", {0xFF0000, 0xFF00, 0xFF, 16, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(PixelConverter::For(c.layout).has_value());
    }
}

}  // namespace
}  // namespace terrix::platform
