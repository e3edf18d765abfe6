/*
 * Feeds scripted messages straight to a ButtonBehaviour, with no control around it, and checks
 * after each step the outcome returned, the pushed state and who holds the mouse. Each case plays
 * its steps on a fresh ButtonBehaviour, but the windows and the window system are shared by all
 * cases, so the capture has to be let go between them.
 */
#include "platform/controls/ButtonBehaviour.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/testing/HeadlessFixture.h"

namespace terrix::platform::testing {
namespace {

using Outcome = ButtonBehaviour::Outcome;

// Stands for "another window takes the mouse" in a list of steps.
constexpr UINT kOtherTakesCapture = 0;

// One input and what must hold right after it. The defaults describe a step that changes nothing.
struct Step {
    UINT message;
    int x = 0;  // or the key, for key messages
    int y = 0;
    Outcome outcome = Outcome::None;
    bool pushed = false;
    bool captured = false;  // the button's window holds the mouse afterwards
};

struct Case {
    const char* name;
    std::vector<Step> steps;
};

// The first window stands for the button's own; the second is there to take the mouse away from
// it.
class ButtonBehaviourTest : public HeadlessTest {
  protected:
    ButtonBehaviourTest() {
        window = MakeWindow(WS_POPUP, RECT{0, 0, 100, 80});
        other = MakeWindow(WS_POPUP, RECT{200, 0, 240, 40});
        system.ShowWindow(window, SW_SHOWNORMAL);
    }
    HWND window;
    HWND other;
};

// The bottom edge of the area lies outside it: at y 29 the button is still pushed, at y 30 it is
// not. A move that leaves the pushed state as it was gives None, as from x 60 to 65. Space pushes
// without capturing the mouse. A lost capture is noticed only at the next mouse move, so the step
// that takes it away still expects the button pushed.
TEST_F(ButtonBehaviourTest, PressCaptureTrackAndClickAsEveryButtonDoes) {
    constexpr int in = 20;   // x inside the button's area, which is 10..50 by 10..30
    constexpr int out = 60;  // x beside it
    // No mouse step has a negative y, so this value marks the steps whose x goes into wParam.
    constexpr int key = -1;  // y of key messages
    const auto space = static_cast<int>(VK_SPACE);
    // clang-format off
    const Case cases[] = {
        {"a click", {
            {WM_LBUTTONDOWN, in, 20, Outcome::Redraw, true, true},
            {WM_LBUTTONUP, in, 20, Outcome::Clicked, false, false}}},
        {"a press beside it does nothing", {
            {WM_LBUTTONDOWN, out, 20, Outcome::None, false, false},
            {WM_MOUSEMOVE, in, 20, Outcome::None, false, false},
            {WM_LBUTTONUP, in, 20, Outcome::None, false, false}}},
        {"out and back in while held", {
            {WM_LBUTTONDOWN, in, 20, Outcome::Redraw, true, true},
            {WM_MOUSEMOVE, out, 20, Outcome::Redraw, false, true},
            {WM_MOUSEMOVE, out + 5, 20, Outcome::None, false, true},
            {WM_MOUSEMOVE, in, 29, Outcome::Redraw, true, true},
            {WM_LBUTTONUP, in, 29, Outcome::Clicked, false, false}}},
        {"released beside it", {
            {WM_LBUTTONDOWN, in, 20, Outcome::Redraw, true, true},
            {WM_MOUSEMOVE, in, 30, Outcome::Redraw, false, true},
            {WM_LBUTTONUP, in, 30, Outcome::None, false, false}}},
        {"space pushes, its release clicks", {
            {WM_KEYDOWN, space, key, Outcome::Redraw, true, false},
            {WM_KEYDOWN, space, key, Outcome::None, true, false},  // the key repeats
            {WM_KEYUP, space, key, Outcome::Clicked, false, false}}},
        {"other keys do nothing", {
            {WM_KEYDOWN, VK_RETURN, key, Outcome::None, false, false},
            {WM_KEYUP, space, key, Outcome::None, false, false}}},
        {"the focus lost while held", {
            {WM_LBUTTONDOWN, in, 20, Outcome::Redraw, true, true},
            {WM_KILLFOCUS, 0, key, Outcome::Redraw, false, false},
            {WM_LBUTTONUP, in, 20, Outcome::None, false, false},
            {WM_KEYDOWN, space, key, Outcome::Redraw, true, false},
            {WM_KILLFOCUS, 0, key, Outcome::Redraw, false, false},
            {WM_KEYUP, space, key, Outcome::None, false, false}}},
        {"the mouse taken away while held", {
            {WM_LBUTTONDOWN, in, 20, Outcome::Redraw, true, true},
            {kOtherTakesCapture, 0, key, Outcome::None, true, false},
            {WM_MOUSEMOVE, in, 20, Outcome::Redraw, false, false},
            {WM_LBUTTONUP, in, 20, Outcome::None, false, false}}},
        {"space while the mouse holds it", {
            {WM_LBUTTONDOWN, in, 20, Outcome::Redraw, true, true},
            {WM_KEYDOWN, space, key, Outcome::None, true, true},
            {WM_LBUTTONUP, in, 20, Outcome::Clicked, false, false}}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ButtonBehaviour button(system);
        button.SetArea(RECT{10, 10, 50, 30});
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            SCOPED_TRACE(i);
            const Step& s = c.steps[i];
            Outcome outcome = Outcome::None;
            // The button is handed no message here, so the outcome stays None and only the capture
            // changes.
            if (s.message == kOtherTakesCapture) {
                system.SetCapture(other);
            } else if (s.y == key) {
                outcome = button.OnMessage(window, s.message, static_cast<WPARAM>(s.x), 0);
            } else {
                const LPARAM where = MAKELPARAM(static_cast<WORD>(s.x), static_cast<WORD>(s.y));
                outcome = button.OnMessage(window, s.message, 0, where);
            }
            EXPECT_EQ(outcome, s.outcome);
            EXPECT_EQ(button.pushed(), s.pushed);
            EXPECT_EQ(system.GetCapture() == window, s.captured);
        }
        // The case that takes the mouse away gives it to the other window, and a failed case may
        // leave it held; the next one must start with neither window holding it.
        system.ReleaseCapture(window);
        system.ReleaseCapture(other);
    }
}

}  // namespace
}  // namespace terrix::platform::testing
