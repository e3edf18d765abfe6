#include <gtest/gtest.h>

#include "platform/backends/x11/ScreenCapture.h"

namespace terrix::platform {
namespace {

TEST(ScreenCaptureTest, ChannelsOfAnyWidthBecomeEightBits) {
    struct Case {
        unsigned long value;
        unsigned long mask;
        Pixel channel;
    };
    // clang-format off
    const Case cases[] = {
        {0x00FF0000, 0x00FF0000, 0xFF},
        {0x00123456, 0x00FF0000, 0x12},
        {0x00123456, 0x000000FF, 0x56},
        {0xF800,     0xF800,     0xFF},  // 5 bits at the top of 16
        {0x0800,     0xF800,     8},     // 1 of 31 is 8 of 255, rounded
        {0x07E0,     0x07E0,     0xFF},  // 6 bits
        {0x0020,     0x07E0,     4},     // 1 of 63
        {0x3FF,      0x3FF,      0xFF},  // 10 bits keep their top 8
        {0x200,      0x3FF,      0x80},
        {0xFFFFFFFF, 0,          0},     // no such channel
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.value << " under " << c.mask);
        EXPECT_EQ(ScreenCapture::ChannelOf(c.value, c.mask), c.channel);
    }
}

}  // namespace
}  // namespace terrix::platform
