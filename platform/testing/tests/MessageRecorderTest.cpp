/*
 * Sends four messages for two windows through a recording procedure, then checks that the wrapped
 * procedure saw them in order, that its results came back and that the recorder finds them again
 * by message and window.
 */
#include "platform/testing/MessageRecorder.h"

#include <gtest/gtest.h>

namespace terrix::platform::testing {
namespace {

TEST(MessageRecorder, RecordsInFrontOfAProcedureAndAnswersByMessageAndWindow) {
    constexpr HWND a{0x100001};
    constexpr HWND b{0x100002};
    MessageRecorder recorder;
    std::vector<UINT> handedOn;
    const WNDPROC proc = recorder.Recording([&](HWND, UINT message, WPARAM wParam, LPARAM) {
        handedOn.push_back(message);
        // The result depends on wParam, so an answer not taken from this procedure would show:
        // wParam 4 must return 5.
        return static_cast<LRESULT>(wParam + 1);
    });
    EXPECT_EQ(proc(a, WM_CREATE, 0, 0), 1);
    EXPECT_EQ(proc(b, WM_TIMER, 4, 9), 5);
    EXPECT_EQ(proc(a, WM_TIMER, 6, 0), 7);
    EXPECT_EQ(proc(a, WM_DESTROY, 0, 0), 1);
    EXPECT_EQ(handedOn, (std::vector<UINT>{WM_CREATE, WM_TIMER, WM_TIMER, WM_DESTROY}));
    ASSERT_EQ(recorder.size(), 4u);
    EXPECT_EQ(recorder[1].hwnd, b);
    EXPECT_EQ(recorder[1].lParam, 9);

    ASSERT_EQ(recorder.Of(WM_TIMER).size(), 2u);
    EXPECT_EQ(recorder.Of(WM_TIMER)[1].wParam, 6);
    // Each window had one timer message; asking for b leaves only the one with wParam 4.
    ASSERT_EQ(recorder.Of(WM_TIMER, b).size(), 1u);
    EXPECT_EQ(recorder.Of(WM_TIMER, b)[0].wParam, 4);
    EXPECT_EQ(recorder.Messages(a), (std::vector<UINT>{WM_CREATE, WM_TIMER, WM_DESTROY}));
    EXPECT_EQ(recorder.Messages().size(), 4u);
    recorder.clear();
    EXPECT_TRUE(recorder.empty());
    EXPECT_TRUE(recorder.Of(WM_TIMER).empty());
}

}  // namespace
}  // namespace terrix::platform::testing
