/*
 * Checks how a stream error reaches the user: a code and an info number become one line of text,
 * the text goes into a message box, and a reporter made from the window system does this for an
 * error met while reading a file. The headless backend records the boxes, so the tests can look at
 * the requests.
 */
#include "patterns/files/StreamErrorBox.h"

#include <gtest/gtest.h>

#include "patterns/files/PatternFile.h"
#include "platform/backends/headless/HeadlessBackend.h"

namespace terrix::editors {
namespace {

TEST(StreamErrorBoxTest, TextAlignsTheCodeInTwoAndTheInfoInSixCharacters) {
    struct Case {
        int code;
        int info;
        const char* text;
    };
    // The fields are padded but never cut: 0 gets a leading space, while -10 and 1234567 take the
    // room they need and make the line longer.
    const Case cases[] = {
        {-2, 5, "Error code = -2, ErrorInfo =      5"},
        {-3, 0, "Error code = -3, ErrorInfo =      0"},
        {-5, 65535, "Error code = -5, ErrorInfo =  65535"},
        {-8, -32768, "Error code = -8, ErrorInfo = -32768"},
        {-9, 1234567, "Error code = -9, ErrorInfo = 1234567"},
        {0, 0, "Error code =  0, ErrorInfo =      0"},
        {-10, 1, "Error code = -10, ErrorInfo =      1"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StreamErrorText(c.code, c.info), c.text);
    }
}

TEST(StreamErrorBoxTest, ShowsAnExclamationBoxWithoutOwner) {
    platform::HeadlessBackend backend;
    platform::WindowSystem system(backend);
    StreamErrorBox(system, -2, 2);
    ASSERT_EQ(backend.messageBoxes().size(), 1u);
    const platform::MessageBoxRequest& box = backend.messageBoxes()[0].request;
    EXPECT_EQ(box.owner, platform::HWND{});
    EXPECT_EQ(box.caption, "Stream Error");
    EXPECT_EQ(box.text, "Error code = -2, ErrorInfo =      2");
    EXPECT_EQ(box.style, platform::MB_OK | platform::MB_ICONEXCLAMATION);
}

TEST(StreamErrorBoxTest, AProgramsReporterShowsOneBoxForAMissingFile) {
    platform::HeadlessBackend backend;
    platform::WindowSystem system(backend);
    StreamTypeRegistry types;
    RegisterPatternTypes(types);
    // The folder is missing as well as the file, so the info is 3, not 2.
    const ItemCollection items =
        ReadPatternFile(types, "no such file.dat", StreamErrorBoxReporter(system), "/nonexistent");
    EXPECT_EQ(items.count(), 0);
    ASSERT_EQ(backend.messageBoxes().size(), 1u);
    EXPECT_EQ(backend.messageBoxes()[0].request.text, "Error code = -2, ErrorInfo =      3");
}

}  // namespace
}  // namespace terrix::editors
