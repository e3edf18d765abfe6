/*
 * Runs real message boxes on the headless backend, with keys, clicks and an end time scripted
 * before MessageBox is called. The call does not return until the box is answered, so what happens
 * meanwhile is observed from the owner's timer, whose handler records the state and screen pixels.
 * Afterwards the tests compare the backend's clock with the scripted times to tell which event
 * gave the answer. The last test takes away the font or the box and expects the message on stderr
 * instead.
 */
#include "platform/dialogs/MessageBox.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/dialogs/MessageBoxLook.h"
#include "platform/fonts/TtfFontSource.h"
#include "platform/testing/HeadlessFixture.h"

namespace terrix::platform::testing {
namespace {

// The grey and white tell a pushed button from a raised one: the raised one has a white edge at
// its top left.
constexpr Pixel kFace = PixelOf(RGB(192, 192, 192));
constexpr Pixel kWhite = PixelOf(RGB(255, 255, 255));

// A program's message boxes, drawn in the real dialog font and answered by scripted input.
class MessageBoxTest : public HeadlessTest {
  protected:
    MessageBoxTest() {
        system.SetFontSource(&fonts_);
        InstallMessageBox(system);
        backend.LetMessageBoxesWaitForInput(true);
    }
    // fonts_ is destroyed before the base fixture, so the system must let go of its pointer here
    // first.
    ~MessageBoxTest() override { system.SetFontSource(nullptr); }

    // Where the OK button of a box of these texts lies on the screen.
    RECT OkOnScreen(const char* text, const char* caption, UINT style) {
        std::string error;
        const Font* font = system.DialogFont(error);
        // A gtest ASSERT cannot be used in a function that returns a value, so the failure is
        // recorded and an empty rectangle returned by hand.
        EXPECT_NE(font, nullptr) << error;
        if (font == nullptr) {
            return RECT{};
        }
        const MessageBoxLayout l = LayOutMessageBox(*font, caption, text, style);
        const RECT screen = backend.ScreenRect();
        // Repeats the centring of the box on the screen: a box 200 wide on a screen 640 wide
        // starts at 220. If boxes are to be placed differently, this has to follow, or the
        // scripted clicks miss.
        const int x = (screen.width() - l.width) / 2;
        const int y = (screen.height() - l.height) / 2;
        return RECT{x + l.okButton.left, y + l.okButton.top, x + l.okButton.right,
                    y + l.okButton.bottom};
    }

    TtfFontSource fonts_;
};

TEST_F(MessageBoxTest, RunsModallyUntilEnterOrEscape) {
    backend.LetMessageBoxesWaitForInput(true);
    const HWND owner = MakeWindow(WS_POPUP, RECT{0, 0, 640, 480});
    system.ShowWindow(owner, SW_SHOWNORMAL);
    struct Seen {
        bool ownerEnabled;
        Pixel centre;
    };
    std::vector<Seen> seen;
    handlers[WM_TIMER] = [&](HWND, WPARAM, LPARAM) {
        // The centre of the 640 by 480 owner lies under the box, so its colour shows whether the
        // box has been painted above the owner.
        seen.push_back(Seen{system.IsWindowEnabled(owner), backend.Screen().at(320, 240)});
        return LRESULT{0};
    };
    system.SetTimer(owner, 1, 50);
    backend.Click(60, MouseButton::Left, 5, 5);  // beside the box: no answer
    // Enter is meant for the first box and Escape for the second. The timer fires at 50 and 100
    // before Enter, which gives the two records asked for below.
    backend.KeyPress(120, VK_RETURN);
    backend.KeyPress(300, VK_ESCAPE);
    backend.EndAt(1000);
    EXPECT_EQ(system.MessageBox(owner, "Invalid value, please try again.", "ERROR",
                                MB_OK | MB_ICONEXCLAMATION),
              IDOK);
    // The bounds show that Enter at 120 gave the answer: the click at 60 would end too early,
    // Escape at 300 too late.
    EXPECT_GE(backend.ClockMs(), 120);
    EXPECT_LT(backend.ClockMs(), 150);
    EXPECT_TRUE(system.IsWindowEnabled(owner));
    EXPECT_EQ(system.GetActiveWindow(), owner);
    ASSERT_GE(seen.size(), 2u);
    EXPECT_FALSE(seen[0].ownerEnabled);
    EXPECT_EQ(seen[0].centre, PixelOf(RGB(192, 192, 192)));  // the face of the box
    EXPECT_TRUE(Of(WM_LBUTTONDOWN).empty());                 // the owner got no click
    // No owner this time. Escape gives IDOK as well, since OK is the box's one button.
    EXPECT_EQ(system.MessageBox(HWND{}, "Second", "WARNING", MB_OK), IDOK);
    EXPECT_GE(backend.ClockMs(), 300);
    EXPECT_EQ(backend.messageBoxes().size(), 2u);
    EXPECT_FALSE(system.FindWindow("#MessageBox"));
}

TEST_F(MessageBoxTest, SpaceAndAClickOnOkAnswerItAndNothingElseOfTheMouseDoes) {
    const RECT ok = OkOnScreen("Disk full.", "ERROR", MB_OK | MB_ICONSTOP);
    const int cx = (ok.left + ok.right) / 2;
    const int cy = (ok.top + ok.bottom) / 2;
    struct Case {
        const char* name;
        // The script, at milliseconds from the case's start.
        std::function<void(std::int64_t start)> script;
        std::int64_t answeredAtMs;
    };
    const Case cases[] = {
        {"space, answered on its release",
         [&](std::int64_t t) {
             backend.KeyDown(t + 100, VK_SPACE);
             backend.KeyUp(t + 200, VK_SPACE);
         },
         200},
        {"a click on OK",
         [&](std::int64_t t) { backend.Click(t + 100, MouseButton::Left, cx, cy); }, 101},
        {"pressed on OK, released beside it: Enter answers",
         [&](std::int64_t t) {
             backend.ButtonDown(t + 100, MouseButton::Left, cx, cy);
             backend.MouseMove(t + 110, ok.right + 5, cy);
             // If this release answered, the box would end at 120 and miss the lower bound of 300,
             // so the later Enter proves that it did not.
             backend.ButtonUp(t + 120, MouseButton::Left, ok.right + 5, cy);
             backend.KeyPress(t + 300, VK_RETURN);
         },
         300},
        {"pressed beside OK, released on it: Escape answers",
         [&](std::int64_t t) {
             // Starts three pixels left of the button. Releasing on OK counts just when the press
             // began there too.
             backend.ButtonDown(t + 100, MouseButton::Left, ok.left - 3, cy);
             backend.MouseMove(t + 110, cx, cy);
             backend.ButtonUp(t + 120, MouseButton::Left, cx, cy);
             backend.KeyPress(t + 300, VK_ESCAPE);
         },
         300},
        {"dragged out and back in before the release",
         [&](std::int64_t t) {
             backend.ButtonDown(t + 100, MouseButton::Left, cx, cy);
             backend.MouseMove(t + 110, cx, ok.bottom + 20);
             backend.MouseMove(t + 120, cx, cy);
             backend.ButtonUp(t + 130, MouseButton::Left, cx, cy);
         },
         130},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The clock runs on from one case to the next, so each script and its end are set relative
        // to the present time.
        const std::int64_t start = backend.ClockMs();
        c.script(start);
        backend.EndAt(start + 5000);
        EXPECT_EQ(system.MessageBox(HWND{}, "Disk full.", "ERROR", MB_OK | MB_ICONSTOP), IDOK);
        EXPECT_GE(backend.ClockMs() - start, c.answeredAtMs);
        // Twenty milliseconds of slack; the other events of a script lie further from the expected
        // one or before it.
        EXPECT_LT(backend.ClockMs() - start, c.answeredAtMs + 20);
        EXPECT_FALSE(system.FindWindow("#MessageBox"));
        // The mouse capture must be released too, or later mouse input would still go to the
        // closed box.
        EXPECT_FALSE(system.GetCapture());
    }
}

TEST_F(MessageBoxTest, OkLooksPushedWhileTheButtonIsHeldOnIt) {
    const RECT ok = OkOnScreen("Disk full.", "ERROR", MB_OK);
    const int cx = (ok.left + ok.right) / 2;
    const int cy = (ok.top + ok.bottom) / 2;
    const HWND owner = MakeWindow(WS_POPUP, RECT{0, 0, 640, 480});
    system.ShowWindow(owner, SW_SHOWNORMAL);
    std::vector<Pixel> lit;  // the button's lit top left edge, every 50 ms
    handlers[WM_TIMER] = [&](HWND, WPARAM, LPARAM) {
        // One pixel inside the frame, on the edge that is white when raised and loses its white
        // when pushed.
        lit.push_back(backend.Screen().at(ok.left + 1, ok.top + 1));
        return LRESULT{0};
    };
    system.SetTimer(owner, 1, 50);
    // The mouse events fall 20 ms after a tick, so no sample coincides with a change and its order
    // does not matter.
    backend.ButtonDown(120, MouseButton::Left, cx, cy);
    backend.MouseMove(220, ok.right + 10, cy);  // out: raised again
    backend.MouseMove(320, cx, cy);             // in: pushed
    backend.ButtonUp(420, MouseButton::Left, cx, cy);
    backend.EndAt(2000);
    EXPECT_EQ(system.MessageBox(owner, "Disk full.", "ERROR", MB_OK), IDOK);
    // Ticks at 50 to 350 make seven. The one at 400 may follow before the release at 420 and is
    // not examined.
    ASSERT_GE(lit.size(), 7u);
    const std::vector<Pixel> expected = {kWhite, kWhite, kFace, kFace, kWhite, kWhite, kFace};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // At 50 and 100 ms raised, 150 and 200 pushed, 250 and 300 out again, 350 pushed.
        if (expected[i] == kWhite) {
            EXPECT_EQ(lit[i], kWhite) << i;
        } else {
            // kFace in the table just means "not lit"; the exact colour of a pushed edge is left
            // open.
            EXPECT_NE(lit[i], kWhite) << i;
        }
    }
}

TEST_F(MessageBoxTest, WithoutAFontOrWithoutTheBoxItIsWrittenToStderr) {
    const HWND owner = MakeWindow(WS_POPUP, RECT{0, 0, 640, 480});
    system.ShowWindow(owner, SW_SHOWNORMAL);
    // This key must stay unused. If a box waited for it, the clock would read 100 and not 0.
    backend.KeyPress(100, VK_RETURN);
    backend.EndAt(1000);
    struct Case {
        const char* name;
        bool font;
        bool box;
        const char* says;
    };
    const Case cases[] = {
        {"no font installed", false, true, "Stream Error: Caf\xC3\xA9 (no font is installed"},
        {"no message box installed", true, false, "Stream Error: Caf\xC3\xA9\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        system.SetFontSource(c.font ? &fonts_ : nullptr);
        system.SetMessageBoxRunner(c.box ? &RunMessageBox : nullptr);
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(system.MessageBox(owner, "Caf\xE9", "Stream Error", MB_OK), IDOK);
        const std::string said = ::testing::internal::GetCapturedStderr();
        // rfind with position 0 can match just at the start, so this asks whether the output
        // begins with the expected words.
        EXPECT_EQ(said.rfind(c.says, 0), 0u) << said;
        // Answered at once, and the program goes on as before.
        EXPECT_EQ(backend.ClockMs(), 0);
        EXPECT_TRUE(system.IsWindowEnabled(owner));
        EXPECT_FALSE(system.FindWindow("#MessageBox"));
    }
}

}  // namespace
}  // namespace terrix::platform::testing
