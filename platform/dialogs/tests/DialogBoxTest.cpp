/*
 * Runs the demo dialog on the headless backend and checks its size and place, the ways it ends,
 * what can open over it and what it leaves behind. A test that runs it first queues input and
 * probes at times of the backend's clock, then calls Run, which returns once the dialog has ended.
 * The probes are callbacks that run inside the modal loop, while the dialog's window still exists,
 * and they leave what they saw in locals of the test. The expectations after Run compare those
 * locals, the returned code and the command ids that the fixture gathers in `commands`.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/dialogs/DialogUnits.h"
#include "platform/dialogs/tests/DialogTestBase.h"
#include "platform/gdi/StylePainter.h"

namespace terrix::platform::testing {
namespace {

// The tests below run kDemo, so an error in the template shows here by its own text and not as a
// puzzling failure elsewhere.
TEST_F(DialogTest, EveryTemplateOfTheseTestsIsSound) {
    EXPECT_EQ(CheckTemplate(kDemo, kControlClasses), std::vector<std::string>{});
}

// Works out the expected pixels from the font itself at two densities and compares them with the
// windows of a running dialog.
TEST_F(DialogTest, DialogUnitsComeFromTheDialogFontAtTheDisplaysDensity) {
    struct Case {
        int dpi;
        DialogBaseUnits about;  // the character cell, within a pixel or two
    };
    const Case cases[] = {{96, {7, 13}}, {192, {14, 26}}};
    std::vector<int> cancelWidths;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dpi);
        // The density is set before the font is asked for, since both the expected units and the
        // dialog depend on the font of that density.
        backend.SetDpi(c.dpi);
        const Font& font = DialogFont();
        // The expected width below rounds 7/6 of the average of 52 letters in whole numbers: the
        // divisor is 6 * 52 = 312 and 156 is its half. Letters measuring 312 in all give (2184 +
        // 156) / 312 = 7.
        const DialogBaseUnits base = BaseUnitsOf(font);
        // A sixth more than the average letter.
        EXPECT_EQ(
            base.width,
            (7 * font.Measure("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") + 156) / 312);
        EXPECT_EQ(base.height, font.LineHeight());
        EXPECT_NEAR(base.width, c.about.width, 1);
        EXPECT_NEAR(base.height, c.about.height, 2);

        // The controls lie where their units say, inside the frame and below the caption.
        std::vector<RECT> places;
        RECT window{};
        // Times count from ClockMs() because the clock has moved on when the second density's turn
        // comes. The places must be read before the Escape below, which destroys the window.
        backend.At(backend.ClockMs() + 100, [&] {
            system.GetWindowRect(dialog, window);
            for (int id : {100, 150, IDCANCEL}) {
                // A control's rectangle counts from the dialog's top left corner, not the
                // screen's, so `expected` adds only the frame's client origin.
                RECT r;
                system.GetWindowRect(Item(id), r);
                places.push_back(r);
            }
        });
        backend.KeyPress(backend.ClockMs() + 200, VK_ESCAPE, 0x1B);
        EXPECT_EQ(Run(kDemo), IDCANCEL);
        const DialogFrameLayout frame = LayOutDialogFrame(
            font, SIZE{DialogUnitsToPixelsX(base, kDemo.cx), DialogUnitsToPixelsY(base, kDemo.cy)});
        EXPECT_EQ(window.width(), frame.width);
        EXPECT_EQ(window.height(), frame.height);
        // Takes edges, not sizes, as each edge is rounded on its own. With a base height of 13,
        // the edit's edges 6 and 18 become 10 and 29, which is 19 pixels, though 12 units alone
        // would round to 20.
        const auto expected = [&](int left, int top, int right, int bottom) {
            return Offset(MapDialogRect(base, RECT{left, top, right, bottom}), frame.client.left,
                          frame.client.top);
        };
        // Stops the test here if the probe did not run, as the indexing below would read past the
        // end.
        ASSERT_EQ(places.size(), 3u);
        EXPECT_EQ(places[0], expected(50, 6, 90, 18));
        // The list box is made whole rows tall.
        RECT list = expected(100, 24, 160, 72);
        // Cuts off the part of a row left over at the bottom: an inside 75 pixels high with a line
        // height of 13 loses 10 and keeps five rows.
        list.bottom -= StylePainter::ListBoxInside(list).height() % font.LineHeight();
        EXPECT_EQ(places[1], list);
        EXPECT_EQ(places[2], expected(112, 80, 152, 94));
        cancelWidths.push_back(places[2].width());
    }
    // Twice the density, twice the size.
    ASSERT_EQ(cancelWidths.size(), 2u);
    // The button is 40 units wide with both edges on multiples of four, so its width is ten times
    // the base width. A base one pixel off the double would miss by ten, well outside the
    // tolerance.
    EXPECT_NEAR(cancelWidths[1], 2 * cancelWidths[0], 2);
}

// The owner is moved about the screen, and the dialog must follow it as far as it still fits.
TEST_F(DialogTest, ADialogLiesWhollyOnTheScreenWhereverItsOwnerIs) {
    const RECT screen = backend.ScreenRect();
    struct Case {
        const char* name;
        RECT owner;
        bool hasOwner;
        // Where the dialog's top left goes when nothing moves it: the owner's origin plus the
        // template's place, 20 by 10 units.
        bool moved;
    };
    const Case cases[] = {
        {"an owner in the middle", RECT{100, 100, 300, 200}, true, false},
        {"an icon at the bottom right", RECT{600, 440, 640, 480}, true, true},
        {"an icon at the bottom left", RECT{0, 440, 40, 480}, true, true},
        {"no owner: from the screen's corner", RECT{}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        system.MoveWindow(owner, c.owner.left, c.owner.top, c.owner.width(), c.owner.height());
        // Run passes the fixture's `owner` on, so the case without an owner empties that member
        // for the run. It is put back afterwards because the next case moves it.
        const HWND saved = owner;
        if (!c.hasOwner) {
            owner = HWND{};
        }
        RECT place{};
        backend.At(backend.ClockMs() + 100, [&] { system.GetWindowRect(dialog, place); });
        backend.KeyPress(backend.ClockMs() + 200, VK_ESCAPE, 0x1B);
        EXPECT_EQ(Run(kDemo), IDCANCEL);
        owner = saved;

        const DialogBaseUnits base = BaseUnitsOf(DialogFont());
        // With a base of 7 by 13, 20 units make 35 pixels and 10 make 16, so an owner at (100,
        // 100) puts the dialog at (135, 116).
        const POINT wanted{c.owner.left + DialogUnitsToPixelsX(base, 20),
                           c.owner.top + DialogUnitsToPixelsY(base, 10)};
        EXPECT_TRUE(Contains(screen, place));
        if (c.moved) {
            // Moved no further than it takes.
            EXPECT_EQ(place.bottom, screen.bottom);
            // An icon at the left edge leaves room for the wanted x, so only the height has to
            // give; at the right edge the dialog may be pushed left until it touches the screen's
            // side.
            EXPECT_TRUE(place.left == wanted.x || place.right == screen.right);
        } else {
            EXPECT_EQ((POINT{place.left, place.top}), wanted);
        }
    }
}

TEST_F(DialogTest, EnterEscapeAndTheCloseBoxEndItWithTheirCodes) {
    struct Case {
        const char* name;
        // Queues the case's input from `start` on, as the clock runs on from case to case.
        std::function<void(std::int64_t start)> script;
        int code;
        std::vector<WPARAM> commands;
    };
    const Case cases[] = {
        {"Enter in the edit presses the default button",
         [&](std::int64_t t) { backend.KeyPress(t + 100, VK_RETURN, '\r'); },
         IDOK,
         {IDOK}},
        {"Enter on a push button presses that one",
         [&](std::int64_t t) {
             // The command 200 is neither IDOK nor IDCANCEL and the procedure leaves it alone, so
             // the dialog stays open and needs the Escape to end.
             backend.At(t + 100, [&] { system.SetFocus(Item(200)); });
             backend.KeyPress(t + 200, VK_RETURN, '\r');
             backend.KeyPress(t + 300, VK_ESCAPE, 0x1B);
         },
         IDCANCEL,
         {200, IDCANCEL}},
        {"a disabled default button takes no Enter",
         [&](std::int64_t t) {
             // Enter must give no command at all here; the Escape ends the dialog, and `commands`
             // then holds IDCANCEL alone.
             backend.At(t + 100, [&] { system.EnableWindow(Item(IDOK), false); });
             backend.KeyPress(t + 200, VK_RETURN, '\r');
             backend.KeyPress(t + 300, VK_ESCAPE, 0x1B);
         },
         IDCANCEL,
         {IDCANCEL}},
        {"Escape",
         [&](std::int64_t t) { backend.KeyPress(t + 100, VK_ESCAPE, 0x1B); },
         IDCANCEL,
         {IDCANCEL}},
        {"the close box",
         [&](std::int64_t t) {
             // The close box can be found only once the dialog is up, so the click is queued from
             // inside the loop. `t` is captured by value because the script has returned by the
             // time this runs.
             backend.At(t + 100, [&, t] {
                 const RECT box = CloseBoxOnScreen();
                 backend.Click(t + 200, MouseButton::Left, (box.left + box.right) / 2,
                               (box.top + box.bottom) / 2);
             });
         },
         IDCANCEL,
         {IDCANCEL}},
        {"the window manager's close",
         [&](std::int64_t t) {
             backend.At(t + 100, [&, t] {
                 backend.Request(t + 200, SystemRequest{RequestKind::Close, dialog});
             });
         },
         IDCANCEL,
         {IDCANCEL}},
        {"the OK button clicked",
         [&](std::int64_t t) {
             backend.At(t + 100, [&, t] {
                 const POINT ok = CentreOf(IDOK);
                 backend.Click(t + 200, MouseButton::Left, ok.x, ok.y);
             });
         },
         IDOK,
         {IDOK}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        commands.clear();
        const std::int64_t start = backend.ClockMs();
        c.script(start);
        // A list and not a flag: comparing it with exactly one false also proves that the probe
        // ran.
        std::vector<bool> ownerEnabled;
        backend.At(start + 50, [&] { ownerEnabled.push_back(system.IsWindowEnabled(owner)); });
        EXPECT_EQ(Run(kDemo), c.code);
        EXPECT_EQ(commands, c.commands);
        EXPECT_EQ(ownerEnabled, std::vector<bool>{false});
        // From here on the modal state must be undone in full: the owner enabled and active, the
        // window destroyed, no capture held and no modal window registered.
        EXPECT_TRUE(system.IsWindowEnabled(owner));
        EXPECT_EQ(system.GetActiveWindow(), owner);
        EXPECT_FALSE(system.IsWindow(dialog));
        EXPECT_FALSE(system.GetCapture());
        EXPECT_TRUE(system.ModalWindows().empty());
    }
}

// Three levels are in play: the owner, the dialog and the box over the dialog. Closing the box
// must undo only what the box did.
TEST_F(DialogTest, AMessageBoxInsideLeavesTheDialogAsItWas) {
    backend.LetMessageBoxesWaitForInput(true);
    // Add shows a box, as a program's check of a value does; Enter answers it.
    const auto proc = [&](HWND hwnd, UINT message, WPARAM wParam, LPARAM) -> LRESULT {
        if (message == WM_COMMAND && wParam == 200) {
            system.MessageBox(hwnd, "Invalid value, please try again.", "ERROR",
                              MB_OK | MB_ICONEXCLAMATION);
            // Nonzero marks the command as handled, so the dialog's own handling does not see it.
            return TRUE;
        }
        return 0;
    };
    struct Seen {
        bool dialogEnabled;
        bool ownerEnabled;
        int focused;
    };
    std::vector<Seen> seen;
    const auto look = [&] {
        seen.push_back(
            Seen{system.IsWindowEnabled(dialog), system.IsWindowEnabled(owner), FocusedId()});
    };
    backend.KeyPress(100, VK_TAB, '\t');             // to the check box
    backend.KeyPress(200, 'A', 'a', {.alt = true});  // Add: the box
    backend.At(300, look);
    backend.KeyPress(400, VK_RETURN, '\r');  // answers the box
    // The box has been answered by now, and the dialog waits for keys again.
    backend.At(500, look);
    backend.KeyPress(600, VK_RETURN, '\r');  // the dialog's default button
    EXPECT_EQ(Run(kDemo, proc), IDOK);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_FALSE(seen[0].dialogEnabled);
    EXPECT_FALSE(seen[0].ownerEnabled);
    EXPECT_EQ(seen[0].focused, 0);  // the box has it
    EXPECT_TRUE(seen[1].dialogEnabled);
    // The box had disabled only the dialog, its own owner. The dialog's owner stays disabled until
    // the dialog itself ends.
    EXPECT_FALSE(seen[1].ownerEnabled);
    // The focus is on the check box still: Alt+A pressed Add without moving the focus there.
    EXPECT_EQ(seen[1].focused, 110);
    EXPECT_EQ(backend.messageBoxes().size(), 1u);
    // The Enter that answered the box adds no command; only the second one reaches the dialog's
    // default button.
    EXPECT_EQ(commands, (std::vector<WPARAM>{200, IDOK}));
    EXPECT_TRUE(system.IsWindowEnabled(owner));
}

TEST_F(DialogTest, ADialogOverADialogDisablesItAndGivesItBackItsFocus) {
    HWND outer;
    std::vector<int> codes;
    const auto proc = [&](HWND hwnd, UINT message, WPARAM wParam, LPARAM) -> LRESULT {
        if (message == WM_COMMAND && wParam == 200) {
            outer = hwnd;
            // The inner dialog gets no procedure, so it ends by its own handling of IDOK and
            // IDCANCEL. It also bypasses the fixture's Run, so `dialog` and `commands` go on
            // meaning the outer one.
            codes.push_back(DialogBoxIndirect(system, kDemo, hwnd, nullptr));
            return TRUE;
        }
        return 0;
    };
    std::vector<bool> outerEnabled;
    backend.KeyPress(100, VK_TAB, '\t');
    backend.KeyPress(200, VK_TAB, '\t');  // the radio button Sine
    backend.KeyPress(300, 'A', 'a', {.alt = true});
    backend.At(400, [&] { outerEnabled.push_back(system.IsWindowEnabled(outer)); });
    backend.KeyPress(500, VK_ESCAPE, 0x1B);  // the inner one
    backend.At(600, [&] { outerEnabled.push_back(system.IsWindowEnabled(outer)); });
    backend.KeyPress(700, 'A', 'a', {.alt = true});
    backend.KeyPress(800, VK_RETURN, '\r');  // the inner one again
    // This third entry tells whether the focus is back on the radio button, not whether the outer
    // dialog is enabled.
    backend.At(900, [&] { outerEnabled.push_back(FocusedId() == 140); });
    backend.KeyPress(1000, VK_ESCAPE, 0x1B);
    EXPECT_EQ(Run(kDemo, proc), IDCANCEL);
    EXPECT_EQ(codes, (std::vector<int>{IDCANCEL, IDOK}));
    EXPECT_EQ(outerEnabled, (std::vector<bool>{false, true, true}));
    EXPECT_EQ(commands, (std::vector<WPARAM>{200, 200, IDCANCEL}));
}

// Compares the dialog's pixels and focus from before a maximized window covered it with those
// after the window was hidden.
TEST_F(DialogTest, ACoveringWindowShownAndHiddenLeavesTheDialogExactlyAsItWas) {
    WNDCLASS wc;
    wc.lpszClassName = "Cover";
    wc.lpfnWndProc = [&](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        return system.DefWindowProc(hwnd, message, wParam, lParam);
    };
    wc.hbrBackground = HBRUSH{system.GetStockObject(BLACK_BRUSH)};
    system.RegisterClass(wc);
    HWND cover;
    Framebuffer before;
    Framebuffer after;
    int focusBefore = 0;
    int focusAfter = 0;
    const auto picture = [&](Framebuffer& into) {
        RECT area;
        // `area` is where the dialog lies within the returned pixels, hence the offsets below.
        // They are copied out so that later drawing cannot change the picture taken.
        const Framebuffer* pixels = system.PixelsOf(dialog, &area);
        into = Framebuffer(area.width(), area.height(), 0);
        for (int y = 0; y < area.height(); ++y) {
            for (int x = 0; x < area.width(); ++x) {
                into.row(y)[x] = pixels->at(area.left + x, area.top + y);
            }
        }
    };
    backend.KeyPress(100, VK_TAB, '\t');
    backend.KeyPress(200, VK_TAB, '\t');
    // The two Tabs went from the edit over the check box to the first radio button, 140; Down goes
    // on to 141 within the group.
    backend.KeyPress(300, VK_DOWN);  // Square, checked
    backend.At(1000, [&] {
        picture(before);
        focusBefore = FocusedId();
        cover = system.CreateWindow("Cover", "", WS_POPUP, 0, 0, 10, 10, HWND{});
        system.ShowWindow(cover, SW_SHOWMAXIMIZED);
    });
    backend.At(2000, [&] { system.ShowWindow(cover, SW_HIDE); });
    backend.At(3000, [&] {
        picture(after);
        focusAfter = FocusedId();
    });
    backend.KeyPress(3100, VK_ESCAPE, 0x1B);
    EXPECT_EQ(Run(kDemo), IDCANCEL);
    EXPECT_EQ(focusBefore, 141);
    EXPECT_EQ(focusAfter, 141);
    ASSERT_EQ(before.width(), after.width());
    ASSERT_EQ(before.height(), after.height());
    // Counted over the whole picture, so that a failure reports one number and not a line for
    // every pixel.
    int differing = 0;
    for (int y = 0; y < before.height(); ++y) {
        for (int x = 0; x < before.width(); ++x) {
            differing += before.at(x, y) != after.at(x, y) ? 1 : 0;
        }
    }
    EXPECT_EQ(differing, 0);
}

TEST_F(DialogTest, DraggingTheCaptionMovesTheDialogAndKeepsItOnTheScreen) {
    RECT start{};
    RECT moved{};
    RECT pushed{};
    backend.At(100, [&] {
        system.GetWindowRect(dialog, start);
        const int x = start.left + 30;
        const int y = start.top + 8;  // on the caption bar
        // Pressing, moving and releasing are queued from inside the loop, as the points depend on
        // where the dialog came up.
        backend.ButtonDown(200, MouseButton::Left, x, y);
        backend.MouseMove(300, x + 15, y + 5);
        backend.MouseMove(310, x + 40, y + 25);
        backend.ButtonUp(400, MouseButton::Left, x + 40, y + 25);
        // `x` and `y` are captured by value, as they are locals of a callback that has returned
        // long before this one runs.
        backend.At(500, [&, x, y] {
            system.GetWindowRect(dialog, moved);
            // The dialog has moved by (40, 25), so this point is the same spot of the caption as
            // at the first press.
            backend.ButtonDown(600, MouseButton::Left, x + 40, y + 25);
            backend.MouseMove(700, x + 2000, y + 2000);
            backend.ButtonUp(800, MouseButton::Left, x + 2000, y + 2000);
        });
        backend.At(900, [&] { system.GetWindowRect(dialog, pushed); });
    });
    backend.KeyPress(1000, VK_ESCAPE, 0x1B);
    EXPECT_EQ(Run(kDemo), IDCANCEL);
    // The way is counted from the press to the last point: the stop at (15, 5) adds nothing, or
    // the move would come to (55, 30).
    EXPECT_EQ(moved, Offset(start, 40, 25));
    const RECT screen = backend.ScreenRect();
    EXPECT_EQ(pushed.right, screen.right);
    EXPECT_EQ(pushed.bottom, screen.bottom);
    // The screen's edge stops the dialog and does not cut it smaller.
    EXPECT_EQ(pushed.width(), start.width());
    EXPECT_TRUE(commands == std::vector<WPARAM>{IDCANCEL});
}

TEST_F(DialogTest, ControlsInsideAFrameListedAfterThemTakeTheirClicks) {
    // The frame comes last in the template and covers the check box and the list box.
    bool checked = false;
    backend.At(100, [&] {
        const POINT box = CentreOf(110);
        backend.Click(200, MouseButton::Left, box.x, box.y);
    });
    // Asked while the dialog is still up, as the control is gone once Run returns.
    backend.At(300, [&] { checked = IsDlgButtonChecked(system, dialog, 110) == BST_CHECKED; });
    backend.KeyPress(400, VK_ESCAPE, 0x1B);
    EXPECT_EQ(Run(kDemo), IDCANCEL);
    EXPECT_TRUE(checked);
    EXPECT_EQ(commands, (std::vector<WPARAM>{110, IDCANCEL}));
}

// The modal loop takes the WM_QUIT, ends, and posts it again with the same code for the loop that
// called it.
TEST_F(DialogTest, AQuitInsideEndsTheDialogAsCancelAndReachesTheLoopOutside) {
    backend.At(100, [&] { system.PostQuitMessage(3); });
    EXPECT_EQ(Run(kDemo), IDCANCEL);
    EXPECT_TRUE(system.IsWindowEnabled(owner));
    MSG msg;
    // GetMessage returns false only for WM_QUIT, and the code given to PostQuitMessage comes in
    // wParam.
    EXPECT_FALSE(system.GetMessage(msg, HWND{}, 0, 0));
    EXPECT_EQ(msg.wParam, 3);
}

}  // namespace
}  // namespace terrix::platform::testing
