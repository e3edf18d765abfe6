/*
 * Checks the code page conversion in both directions. One table of pairs must convert each way, a
 * second must be refused with the exact problem text, and a sweep over single bytes covers the
 * whole page except NUL. The expected texts are spelled as byte escapes, so the results do not
 * depend on the source file's encoding.
 */
#include "platform/base/CodePage.h"

#include <gtest/gtest.h>

namespace terrix::platform {
namespace {

TEST(CodePage, ConvertsUtf8ToWindows1252Bytes) {
    const std::pair<const char*, const char*> cases[] = {
        {"TryThis452", "TryThis452"},
        {"\xC3\xA9", "\xE9"},      // é
        {"\xC3\xBF", "\xFF"},      // ÿ
        {"\xC2\xA0", "\xA0"},      // no-break space
        {"\xE2\x82\xAC", "\x80"},  // euro sign
        {"\xC5\xB8", "\x9F"},      // Ÿ
        {"\xE2\x84\xA2", "\x99"},  // trade mark
        {"", ""},
    };
    for (auto [utf8, ansi] : cases) {
        const AnsiText t = Utf8ToAnsi(utf8);
        EXPECT_TRUE(t.ok) << utf8 << ": " << t.problem;
        EXPECT_EQ(t.bytes, ansi);
        EXPECT_EQ(AnsiToUtf8(ansi), utf8);
    }
}

TEST(CodePage, RefusesWhatThePageCannotHoldAndBrokenUtf8) {
    // The first three decode well and fail only at the byte lookup; the rest fail in decoding. In
    // the Latin-1 case, E9 announces two continuation bytes and 't' is not one.
    const std::pair<const char*, const char*> cases[] = {
        {"\xE4\xB8\xAD", "U+4E2D is not in the Windows-1252 code page"},
        {"a\xC2\x81", "U+0081 is not in the Windows-1252 code page"},  // a hole of the page
        {"\xF0\x9F\x98\x80", "U+1F600 is not in the Windows-1252 code page"},
        {"\xC3", "the text is not valid UTF-8"},
        {"\xE9t\xE9", "the text is not valid UTF-8"},     // Latin-1 bytes, not UTF-8
        {"\xC0\xAF", "the text is not valid UTF-8"},      // overlong
        {"\xED\xA0\x80", "the text is not valid UTF-8"},  // surrogate
    };
    for (auto [utf8, problem] : cases) {
        const AnsiText t = Utf8ToAnsi(utf8);
        EXPECT_FALSE(t.ok);
        EXPECT_EQ(t.problem, problem);
    }
}

TEST(CodePage, EveryAssignedByteSurvivesTheRoundTrip) {
    for (int b = 1; b < 256; ++b) {
        const std::string ansi(1, static_cast<char>(b));
        const std::string utf8 = AnsiToUtf8(ansi);
        const bool hole = b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D;
        if (hole) {
            // These are the UTF-8 bytes of U+FFFD; all five holes share it, so the original byte
            // cannot be recovered.
            EXPECT_EQ(utf8, "\xEF\xBF\xBD") << b;
        } else {
            EXPECT_EQ(Utf8ToAnsi(utf8).bytes, ansi) << b;
        }
    }
}

}  // namespace
}  // namespace terrix::platform
