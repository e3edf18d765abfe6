// The default processing of system commands and of the mouse on an icon, with a menu runner
// that answers from the test instead of showing a popup.

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "platform/testing/HeadlessFixture.h"

namespace terrix::platform::testing {
namespace {

// 200 wide and 150 high, and clear of the origin, so that screen coordinates and window
// coordinates cannot be mistaken for each other.
constexpr RECT kNormal{100, 100, 300, 250};

// Each menu the system wants to show is logged in menus and takes one entry from the front of
// answers. With no answer left the runner returns 0, which stands for nothing chosen.
class SystemCommandTest : public HeadlessTest {
  protected:
    SystemCommandTest() {
        system.SetMenuRunner([this](WindowSystem& s, const MenuRequest& request) {
            Shown shown{request, {}, {}};
            // The texts and states are copied while the menu exists; the task list's menu is
            // already gone when a test looks at them.
            for (const MenuItem& item : *s.GetMenuItems(request.menu)) {
                shown.texts.push_back(item.text);
                shown.enabled.push_back(item.enabled());
            }
            menus.push_back(shown);
            const WPARAM answer = answers.empty() ? 0 : answers.front();
            if (!answers.empty()) {
                answers.pop_front();
            }
            return answer;
        });
        // Answered here so that the default processing does not destroy the window, which the
        // tests go on using after a close.
        handlers[WM_CLOSE] = [](HWND, WPARAM, LPARAM) { return LRESULT{0}; };
        // Reads the member at each call, so a test can change the answer between cases. 0 refuses
        // to open the icon.
        handlers[WM_QUERYOPEN] = [this](HWND, WPARAM, LPARAM) { return queryOpenAnswer; };
    }

    // The window goes straight to an icon, with kNormal as the place it returns to when restored.
    HWND MakeIcon() {
        const HWND icon = MakeWindow(WS_OVERLAPPEDWINDOW, kNormal);
        system.ShowWindow(icon, SW_SHOWMINIMIZED);
        return icon;
    }
    RECT RectOf(HWND hwnd) const {
        RECT r;
        system.GetWindowRect(hwnd, r);
        return r;
    }
    static POINT Centre(const RECT& r) {
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    // Runs the script from now on for `ms`.
    void RunFor(std::int64_t ms) {
        // The end is counted from the present clock, so several runs in one test follow on from
        // each other. Input has to be scheduled before the call, at absolute times.
        backend.EndAt(backend.ClockMs() + ms);
        RunLoop();
    }

    // One menu as it was at the moment it was to be shown, with one text and one enabled state for
    // each item in order.
    struct Shown {
        MenuRequest request;
        std::vector<std::string> texts;
        std::vector<bool> enabled;
    };
    std::vector<Shown> menus;
    std::deque<WPARAM> answers;
    // By default an icon refuses to be restored, so tests that need it open set 1.
    LRESULT queryOpenAnswer = 0;
};

TEST_F(SystemCommandTest, AClickOnAnIconOpensItsSystemMenuBesideItAndTheChoiceIsCarriedOut) {
    const HWND icon = MakeIcon();
    const RECT place = RectOf(icon);
    EXPECT_EQ(place.bottom, 480);  // along the bottom of the screen
    // The runner hands this back as the user's choice, which must then arrive as a WM_SYSCOMMAND
    // and lead to a WM_CLOSE.
    answers = {SC_CLOSE};
    const POINT c = Centre(place);
    backend.Click(backend.ClockMs() + 10, MouseButton::Left, c.x, c.y);
    RunFor(100);
    ASSERT_EQ(menus.size(), 1u);
    const MenuRequest& r = menus[0].request;
    EXPECT_EQ(r.menu, system.GetSystemMenu(icon, FALSE));
    EXPECT_EQ(r.owner, icon);
    EXPECT_EQ(r.anchor, place);
    // The menu hangs from the lower left corner of the icon, while the anchor is the icon's whole
    // rectangle.
    EXPECT_EQ(r.at, (POINT{place.left, place.bottom}));
    EXPECT_EQ(r.flags, 0u);
    // What an icon can do: be restored, moved, maximised, closed; not sized or minimised.
    EXPECT_EQ(menus[0].enabled,
              (std::vector<bool>{true, true, false, false, true, false, true, false, true}));
    ASSERT_EQ(Of(WM_SYSCOMMAND).size(), 1u);
    EXPECT_EQ(Of(WM_SYSCOMMAND)[0].wParam, SC_CLOSE);
    EXPECT_EQ(Of(WM_CLOSE).size(), 1u);
    // A capture left behind would keep sending later mouse input to the icon.
    EXPECT_FALSE(system.GetCapture());
}

TEST_F(SystemCommandTest, APressDraggedAwayMovesTheIconInsteadOfOpeningTheMenu) {
    const HWND icon = MakeIcon();
    const RECT place = RectOf(icon);
    const POINT c = Centre(place);
    const std::int64_t t = backend.ClockMs();
    backend.ButtonDown(t + 10, MouseButton::Left, c.x, c.y);
    backend.MouseMove(t + 20, c.x + 2, c.y - 2);  // within a click's slop: not yet
    backend.MouseMove(t + 30, c.x + 40, c.y - 30);
    backend.ButtonUp(t + 40, MouseButton::Left, c.x + 40, c.y - 30);
    RunFor(100);
    EXPECT_TRUE(menus.empty());
    // The icon moves by the whole way from the press, 40 right and 30 up; the first 2 pixels are
    // not lost to the slop.
    EXPECT_EQ(RectOf(icon), Offset(place, 40, -30));
    // The display's view has to agree with the window system's own rectangle, which the line
    // before checks.
    EXPECT_EQ(backend.ViewOf(icon)->screenRect, Offset(place, 40, -30));
    EXPECT_TRUE(system.IsIconic(icon));
}

TEST_F(SystemCommandTest, AWindowIsWhereTheDisplayShowsItForClicksAndMenus) {
    // A window manager lifts a window and an icon out of a panel's way.
    const HWND window = MakeWindow(WS_OVERLAPPEDWINDOW, kNormal);
    system.ShowWindow(window, SW_SHOWNORMAL);
    const HWND icon = MakeIcon();
    const RECT iconPlace = RectOf(icon);
    const std::int64_t t = backend.ClockMs();
    // The request carries only the new corner. From (100, 100) to (100, 70) is 30 up, and the size
    // stays as it was.
    backend.Request(t + 10, SystemRequest{RequestKind::Moved, window, POINT{100, 70}});
    backend.Request(t + 10, SystemRequest{RequestKind::Moved, icon,
                                          POINT{iconPlace.left + 40, iconPlace.top - 30}});
    RunFor(50);
    EXPECT_EQ(RectOf(window), Offset(kNormal, 0, -30));
    EXPECT_EQ(RectOf(icon), Offset(iconPlace, 40, -30));
    // Above where the window was put: the click is the window's, in its own coordinates.
    backend.Click(backend.ClockMs() + 10, MouseButton::Left, 150, 75);
    RunFor(50);
    const std::vector<Received> presses = Of(WM_LBUTTONDOWN);
    ASSERT_EQ(presses.size(), 1u);
    EXPECT_EQ(presses[0].hwnd, window);
    // The corner is now at (100, 70), so the click at (150, 75) is (50, 5) in the window. Against
    // the old top of 100 it would have missed.
    EXPECT_EQ(LOWORD(presses[0].lParam), 50);
    EXPECT_EQ(HIWORD(presses[0].lParam), 5);
    // The icon's menu opens beside where it shows.
    const POINT c = Centre(RectOf(icon));
    backend.Click(backend.ClockMs() + 10, MouseButton::Left, c.x, c.y);
    RunFor(100);
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_EQ(menus[0].request.anchor, Offset(iconPlace, 40, -30));
}

TEST_F(SystemCommandTest, ADoubleClickOrTheDisplaysRestoreAsksTheWindowFirst) {
    struct Case {
        const char* name;
        bool doubleClick;  // else the display's restore request
        LRESULT answer;
        bool restored;
    };
    // Both ways of restoring are tried with both answers, and the icon may open only when the
    // answer is 1.
    const Case cases[] = {
        {"double click, answered 0", true, 0, false},
        {"double click, answered 1", true, 1, true},
        {"restore request, answered 0", false, 0, false},
        {"restore request, answered 1", false, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The logs belong to the fixture and outlast a case, so they are emptied before each one
        // for the counts below to hold.
        received.clear();
        menus.clear();
        queryOpenAnswer = c.answer;
        const HWND icon = MakeIcon();
        const POINT at = Centre(RectOf(icon));
        const std::int64_t t = backend.ClockMs();
        if (c.doubleClick) {
            backend.Click(t + 10, MouseButton::Left, at.x, at.y);
            // 290 ms after the first click and 3 pixels off in each direction, which still makes a
            // double click. The first click's menu gets the answer 0, so the icon is still there
            // to be hit.
            backend.Click(t + 300, MouseButton::Left, at.x + 3, at.y - 3);
        } else {
            backend.Request(t + 10, SystemRequest{RequestKind::Restore, icon});
        }
        RunFor(1000);
        // The window is asked exactly once, whichever way the request came and whatever it
        // answers.
        EXPECT_EQ(Of(WM_QUERYOPEN).size(), 1u);
        EXPECT_EQ(system.IsIconic(icon), !c.restored);
        if (c.restored) {
            EXPECT_EQ(RectOf(icon), kNormal);
            EXPECT_EQ(backend.ViewOf(icon)->state, ShowState::Normal);
        }
        // The first click of the two opened the menu; the release of the second did not.
        EXPECT_EQ(menus.size(), c.doubleClick ? 1u : 0u);
        // Removed so that the next case starts with no icon from this one.
        system.DestroyWindow(icon);
    }
}

TEST_F(SystemCommandTest, TwoClicksTooSlowOrTooFarApartAreTwoClicks) {
    struct Case {
        const char* name;
        int dx;
        std::int64_t gapMs;
    };
    // Each case breaks one condition alone: 600 ms apart at the same point, or 6 pixels apart
    // within 100 ms.
    for (const Case c : {Case{"too slow", 0, 600}, Case{"too far", 6, 100}}) {
        SCOPED_TRACE(c.name);
        received.clear();
        menus.clear();
        // With 1 a double click taken by mistake would really open the icon instead of being
        // refused.
        queryOpenAnswer = 1;
        const HWND icon = MakeIcon();
        const POINT at = Centre(RectOf(icon));
        const std::int64_t t = backend.ClockMs();
        backend.Click(t + 10, MouseButton::Left, at.x, at.y);
        backend.Click(t + 10 + c.gapMs, MouseButton::Left, at.x + c.dx, at.y);
        // The run grows with the gap: for 600 ms it lasts 800, well past the second click at 610.
        RunFor(c.gapMs + 200);
        EXPECT_TRUE(Of(WM_QUERYOPEN).empty());
        EXPECT_TRUE(Of(WM_LBUTTONDBLCLK).empty());
        EXPECT_EQ(menus.size(), 2u);
        system.DestroyWindow(icon);
    }
}

TEST_F(SystemCommandTest, OnlyClassesThatAskForThemGetDoubleClicksOutsideIcons) {
    // The class behind MakeWindow does not ask for double clicks, so two quick clicks at one point
    // must arrive as two plain presses.
    const HWND plain = MakeWindow(WS_POPUP, RECT{0, 0, 100, 100});
    system.ShowWindow(plain, SW_SHOWNORMAL);
    backend.Click(10, MouseButton::Left, 50, 50);
    backend.Click(100, MouseButton::Left, 50, 50);
    RunFor(300);
    EXPECT_EQ(Of(WM_LBUTTONDOWN).size(), 2u);
    EXPECT_TRUE(Of(WM_LBUTTONDBLCLK).empty());

    WNDCLASS wc;
    wc.lpszClassName = "Clicky";
    // Wraps the default processing so that the messages of this second class land in the same log
    // as the others.
    wc.lpfnWndProc = received.Recording(
        [this](HWND h, UINT m, WPARAM w, LPARAM l) { return system.DefWindowProc(h, m, w, l); });
    wc.style = CS_DBLCLKS;
    ASSERT_TRUE(system.RegisterClass(wc));
    const HWND clicky = system.CreateWindow("Clicky", "", WS_POPUP, 0, 0, 100, 100, HWND{});
    system.ShowWindow(clicky, SW_SHOWNORMAL);
    received.clear();
    const std::int64_t t = backend.ClockMs();
    backend.Click(t + 10, MouseButton::Left, 20, 30);
    backend.Click(t + 100, MouseButton::Left, 21, 30);
    backend.Click(t + 200, MouseButton::Left, 21, 30);  // a third starts again
    RunFor(400);
    // Three clicks arrive as press, double click, press, which makes two plain presses and one
    // double click.
    EXPECT_EQ(received.Of(WM_LBUTTONDOWN, clicky).size(), 2u);
    ASSERT_EQ(received.Of(WM_LBUTTONDBLCLK, clicky).size(), 1u);
    // The window's corner is at the screen's origin, so the point in the message equals the point
    // clicked.
    EXPECT_EQ(received.Of(WM_LBUTTONDBLCLK, clicky)[0].lParam, MAKELPARAM(21, 30));
}

TEST_F(SystemCommandTest, CloseSendsWmCloseAndAltSpaceOpensTheMenuWithItsFirstItemLit) {
    const HWND icon = MakeIcon();
    // Sent rather than posted, so the WM_CLOSE has been delivered by the next line without running
    // the loop.
    system.SendMessage(icon, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_EQ(Of(WM_CLOSE).size(), 1u);

    // The key has no target of its own and goes to the active window, here the icon made above.
    backend.KeyPress(backend.ClockMs() + 10, VK_SPACE, ' ', KeyModifiers{.alt = true});
    RunFor(100);
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_EQ(menus[0].request.owner, icon);
    EXPECT_EQ(menus[0].request.flags, TPM_SELECTFIRST);

    // A window without a system menu has none to open, unless it is an icon.
    const HWND bare = MakeWindow(WS_POPUP, RECT{0, 0, 50, 50});
    system.ShowWindow(bare, SW_SHOWNORMAL);
    backend.KeyPress(backend.ClockMs() + 10, VK_SPACE, ' ', KeyModifiers{.alt = true});
    RunFor(100);
    // Still the one menu from before: the second Alt+Space added none.
    EXPECT_EQ(menus.size(), 1u);
}

TEST_F(SystemCommandTest, MoveFollowsTheArrowKeysOrThePointerUntilEnterOrAClick) {
    // The script schedules its input from time t on, with the icon's centre given as `at`; `by` is
    // how far the icon must have moved in the end.
    struct Case {
        const char* name;
        std::function<void(std::int64_t t, POINT at)> script;
        POINT by;
    };
    // Pixels per arrow key. Two to the right and one up make (16, -8).
    const int step = 8;
    const Case cases[] = {
        {"arrow keys, Enter",
         [&](std::int64_t t, POINT) {
             backend.KeyPress(t + 10, VK_RIGHT);
             backend.KeyPress(t + 20, VK_RIGHT);
             backend.KeyPress(t + 30, VK_UP);
             backend.KeyPress(t + 40, VK_RETURN);
             backend.KeyPress(t + 50, VK_RIGHT);  // after the move: the icon's own again
         },
         POINT{2 * step, -step}},
        {"arrow keys, Escape puts it back",
         [&](std::int64_t t, POINT) {
             backend.KeyPress(t + 10, VK_LEFT);
             backend.KeyPress(t + 20, VK_UP);
             backend.KeyPress(t + 30, VK_ESCAPE);
         },
         POINT{0, 0}},
        {"the pointer, then a click",
         [&](std::int64_t t, POINT at) {
             // The pointer starts at the icon's centre, so the later points are measured from
             // there: the click 50 to the right and 25 up leaves the icon at (50, -25).
             backend.MouseMove(t + 10, at.x, at.y);
             backend.MouseMove(t + 20, at.x + 30, at.y - 20);
             backend.MouseMove(t + 30, at.x + 50, at.y - 25);
             backend.Click(t + 40, MouseButton::Left, at.x + 50, at.y - 25);
             // Comes after the click that ended the move, so the icon must not follow to 90.
             backend.MouseMove(t + 60, at.x + 90, at.y - 25);
         },
         POINT{50, -25}},
        {"the pointer, then Escape during the drag",
         [&](std::int64_t t, POINT at) {
             backend.MouseMove(t + 10, at.x, at.y);
             backend.MouseMove(t + 20, at.x + 30, at.y - 20);
             // The icon has followed the pointer by (30, -20) at this point, and Escape has to
             // take all of that back.
             backend.KeyPress(t + 30, VK_ESCAPE);
         },
         POINT{0, 0}},
        {"off the screen's bottom: kept on it",
         [&](std::int64_t t, POINT) {
             // The icon already stands on the bottom edge, so a step of 8 down would take it off
             // the screen and is held back to nothing.
             backend.KeyPress(t + 10, VK_DOWN);
             backend.KeyPress(t + 20, VK_RETURN);
         },
         POINT{0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const HWND icon = MakeIcon();
        const RECT start = RectOf(icon);
        // Posted, so that the move begins inside RunFor, after the script has been scheduled.
        // Sent, it would start at once with no input waiting to end it.
        system.PostMessage(icon, WM_SYSCOMMAND, SC_MOVE, 0);
        c.script(backend.ClockMs(), Centre(start));
        RunFor(200);
        EXPECT_EQ(RectOf(icon), Offset(start, c.by.x, c.by.y));
        // Checked on the display as well, since an abandoned move has to be undone there too.
        EXPECT_EQ(backend.ViewOf(icon)->screenRect, Offset(start, c.by.x, c.by.y));
        EXPECT_TRUE(system.IsIconic(icon));
        EXPECT_FALSE(system.GetCapture());
        EXPECT_TRUE(menus.empty());  // the click that ended the move opened nothing
        system.DestroyWindow(icon);
    }
}

TEST_F(SystemCommandTest, TheTaskListListsTheDisplaysWindowsAndActivatesTheChosenOne) {
    const HWND main = MakeIcon();
    system.SetWindowText(main, "Main");
    const HWND editor = MakeWindow(WS_OVERLAPPEDWINDOW, RECT{10, 10, 200, 200});
    system.SetWindowText(editor, "Black & White");
    system.ShowWindow(editor, SW_SHOWNORMAL);
    // Never shown, so it must be missing from each expected list.
    const HWND hidden = MakeWindow(WS_OVERLAPPEDWINDOW);
    system.SetWindowText(hidden, "Hidden");
    backend.SetForeignWindows(
        {{7, "XTerm", "Terminal"}, {9, "Viewer", "\xE6\x97\xA5\xE6\x9C\xAC"}});

    // Ours from the top down, then the others; a title the code page lacks gives way to the
    // class name.
    const std::vector<std::string> editorFirst = {"Black && White", "Main", "Terminal", "Viewer"};
    const std::vector<std::string> mainFirst = {"Main", "Black && White", "Terminal", "Viewer"};
    struct Case {
        std::vector<std::string> listed;
        WPARAM answer;
        HWND active;
        std::vector<std::uint64_t> foreign;
    };
    // The cases build on each other. Answers count from 1: 2 picks Main, which comes to the top
    // and so heads the second list; 2 then picks the editor; 4 picks the foreign window 9 and
    // leaves our active window alone; 0 picks nothing, and the 9 is still there from the case
    // before.
    const Case cases[] = {
        {editorFirst, 2, main, {}},
        {mainFirst, 2, editor, {}},
        {editorFirst, 4, editor, {9}},
        {editorFirst, 0, editor, {9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        menus.clear();
        answers = {c.answer};
        system.SendMessage(main, WM_SYSCOMMAND, SC_TASKLIST, 0);
        ASSERT_EQ(menus.size(), 1u);
        EXPECT_EQ(menus[0].texts, c.listed);
        EXPECT_EQ(menus[0].request.flags, TPM_SELECTFIRST);
        EXPECT_EQ(system.GetActiveWindow(), c.active);
        // The order runs from the bottom up, so the chosen window has to be last.
        EXPECT_EQ(system.TopLevelOrder().back(), c.active);
        EXPECT_EQ(backend.activatedForeign(), c.foreign);
        // The list is a menu of its own, gone once it has answered.
        EXPECT_EQ(system.GetMenuItemCount(menus[0].request.menu), -1);
    }
}

TEST_F(SystemCommandTest, RestoreMinimizeAndMaximizeChangeTheShowState) {
    // Lets the icon open; the fixture's 0 would make the first SC_RESTORE fail.
    queryOpenAnswer = 1;
    const HWND window = MakeWindow(WS_OVERLAPPEDWINDOW, kNormal);
    system.ShowWindow(window, SW_SHOWNORMAL);
    system.SendMessage(window, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_TRUE(system.IsIconic(window));
    EXPECT_EQ(backend.ViewOf(window)->role, WindowRole::Icon);
    system.SendMessage(window, WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_FALSE(system.IsIconic(window));
    EXPECT_EQ(Of(WM_QUERYOPEN).size(), 1u);
    system.SendMessage(window, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    EXPECT_EQ(RectOf(window), backend.ScreenRect());
    system.SendMessage(window, WM_SYSCOMMAND, SC_RESTORE, 0);
    // Restoring from maximised returns to the place from before both changes, so minimising must
    // not have overwritten it.
    EXPECT_EQ(RectOf(window), kNormal);
    EXPECT_EQ(Of(WM_QUERYOPEN).size(), 1u);  // only an icon asks
}

TEST_F(SystemCommandTest, TheClassCursorReachesTheDisplay) {
    WNDCLASS wc;
    wc.lpszClassName = "Pointed";
    wc.lpfnWndProc = [this](HWND h, UINT m, WPARAM w, LPARAM l) {
        return system.DefWindowProc(h, m, w, l);
    };
    // Any value but the null handle will do, since only the presence of a cursor is checked.
    wc.hCursor = HCURSOR{1};
    ASSERT_TRUE(system.RegisterClass(wc));
    const HWND pointed = system.CreateWindow("Pointed", "", WS_POPUP, 0, 0, 10, 10, HWND{});
    const HWND bare = MakeWindow();  // the recorder's class has no cursor
    system.ShowWindow(pointed, SW_SHOWNORMAL);
    system.ShowWindow(bare, SW_SHOWNORMAL);
    EXPECT_TRUE(backend.ViewOf(pointed)->hasCursor);
    EXPECT_FALSE(backend.ViewOf(bare)->hasCursor);
    EXPECT_EQ(std::string(backend.ViewOf(pointed)->className), "Pointed");
}

}  // namespace
}  // namespace terrix::platform::testing
