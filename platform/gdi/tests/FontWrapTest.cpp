#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/testing/BlockFont.h"

namespace terrix::platform::testing {
namespace {

// Wrapping as every font does it, measured here in cells of 6 pixels.
TEST(FontWrapTest, BreaksWhereTheNextWordWouldNotFit) {
    const BlockFont font(6, 10);
    struct Case {
        const char* text;
        int maxWidth;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"aa bb cc", 30, {"aa bb", "cc"}},  // "aa bb" is exactly 30
        {"aa bb cc", 29, {"aa", "bb", "cc"}},
        {"aa bb cc", 48, {"aa bb cc"}},
        {"\xC3\xA9\xC3\xA9 bb", 30, {"\xC3\xA9\xC3\xA9 bb"}},  // characters, not bytes
        {"long-word x", 12, {"long-word", "x"}},
        {"a\n\nb", 100, {"a", "", "b"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(font.Wrap(c.text, c.maxWidth), c.lines) << c.text << " at " << c.maxWidth;
    }
}

}  // namespace
}  // namespace terrix::platform::testing
