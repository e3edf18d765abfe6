// The popup menu, driven by scripted mouse and keys on the headless screen, in a font of
// blocks: what it chooses, where it opens, how it looks, and the system menus it serves.

#include "platform/controls/MenuPopup.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/gdi/StylePainter.h"
#include "platform/testing/BlockFont.h"
#include "platform/testing/HeadlessFixture.h"
#include "platform/testing/MenuDriver.h"

namespace terrix::platform::testing {
namespace {

const StyleColours kColours;

// Each test gets a fresh menu on a visible owner window. Its items lie at positions 0 to 5: Open,
// separator, Grey, Save, separator, Quit, and the position counts separators. A test first lays
// its keys and clicks on the backend's clock, then calls Track, which returns when the menu has
// closed.
class MenuPopupTest : public HeadlessTest {
  protected:
    MenuPopupTest() {
        system.SetFontSource(&fonts);
        InstallMenuPopup(system);
        owner = MakeWindow(WS_OVERLAPPEDWINDOW, RECT{0, 0, 640, 480});
        system.ShowWindow(owner, SW_SHOWNORMAL);
        menu = system.CreatePopupMenu();
        system.AppendMenu(menu, MF_STRING, 11, "&Open");
        system.AppendMenu(menu, MF_SEPARATOR, 0, "");
        system.AppendMenu(menu, MF_STRING | MF_GRAYED, 12, "&Grey");
        system.AppendMenu(menu, MF_STRING, 13, "Sa&ve");
        system.AppendMenu(menu, MF_SEPARATOR, 0, "");
        system.AppendMenu(menu, MF_STRING, 14, "&Quit");
    }
    // The font source is a member of this class and is destroyed before the base class's system,
    // so the system must let go of the pointer here.
    ~MenuPopupTest() override { system.SetFontSource(nullptr); }

    // Pops the menu up at (x, y) and waits for it, the script running meanwhile.
    WPARAM Track(int x = 100, int y = 100, UINT flags = 0, HMENU which = HMENU{}) {
        // The run is bounded at two seconds from now, so whatever a test scripts for the open menu
        // has to fall inside that time.
        backend.EndAt(backend.ClockMs() + 2000);
        // No item has this id, and it is not the 0 of a cancelled menu, so a call that never came
        // back cannot pass for either result.
        WPARAM chosen = 0xFFFF;
        backend.Run([&] {
            chosen = system.TrackPopupMenu(which ? which : menu, flags, x, y, owner);
            return 0;
        });
        return chosen;
    }
    // The centre of an item of the open menu, found when the script reaches `atMs`.
    void ClickItemAt(std::int64_t atMs, std::string_view text) { driver.ClickItem(atMs, text); }

    static POINT Centre(const RECT& r) {
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }

    BlockFontSource fonts;
    MenuDriver driver{backend, system};
    HWND owner;
    HMENU menu;
};

TEST_F(MenuPopupTest, TheKeysMoveTheHighlightPastSeparatorsAndChoose) {
    struct Case {
        const char* name;
        std::vector<std::pair<WPARAM, BYTE>> keys;  // virtual key and character
        UINT flags;
        WPARAM chosen;
    };
    // Grey items can be lit but not chosen; only separators are stepped over. In the second case
    // Down lights position 0, then 2 (passing the separator at 1), then 3, so Enter gives 13.
    // Where Enter or a mnemonic must do nothing, the menu is still open afterwards, and the script
    // ends with Escape to close it.
    const Case cases[] = {
        {"Down, Enter: the first", {{VK_DOWN, 0}, {VK_RETURN, 0}}, 0, 11},
        {"past the separators", {{VK_DOWN, 0}, {VK_DOWN, 0}, {VK_DOWN, 0}, {VK_RETURN, 0}}, 0, 13},
        {"Up from nothing: the last", {{VK_UP, 0}, {VK_RETURN, 0}}, 0, 14},
        {"round from the first to the last", {{VK_DOWN, 0}, {VK_UP, 0}, {VK_RETURN, 0}}, 0, 14},
        {"round from the last to the first", {{VK_UP, 0}, {VK_DOWN, 0}, {VK_RETURN, 0}}, 0, 11},
        {"Enter on a greyed item does nothing",
         {{VK_DOWN, 0}, {VK_DOWN, 0}, {VK_RETURN, 0}, {VK_ESCAPE, 0}},
         0,
         0},
        {"Enter with nothing lit does nothing", {{VK_RETURN, 0}, {VK_ESCAPE, 0}}, 0, 0},
        {"opened from the keyboard, the first is lit", {{VK_RETURN, 0}}, TPM_SELECTFIRST, 11},
        {"a mnemonic", {{'V', 'v'}}, 0, 13},
        {"a mnemonic in capitals", {{'Q', 'Q'}}, 0, 14},
        {"a greyed item's mnemonic does nothing", {{'G', 'g'}, {VK_ESCAPE, 0}}, 0, 0},
        {"Escape gives nothing", {{VK_DOWN, 0}, {VK_ESCAPE, 0}}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The clock runs on from case to case, so the start is read afresh. Four keys come 10, 20,
        // 30 and 40 ms from now, all after the menu has opened.
        std::int64_t t = backend.ClockMs() + 10;
        for (const auto& [key, character] : c.keys) {
            backend.KeyPress(t, key, character);
            t += 10;
        }
        EXPECT_EQ(Track(100, 100, c.flags), c.chosen);
        // However the menu ended, its window must be gone and the mouse capture given back before
        // the next case opens another.
        EXPECT_FALSE(system.FindWindow(MenuPopup::kClassName));
        EXPECT_FALSE(system.GetCapture());
        // The keys were the menu's alone.
        EXPECT_TRUE(Of(WM_KEYDOWN).empty());
        EXPECT_TRUE(Of(WM_CHAR).empty());
    }
}

// The expected list is read off in order: Save lit at 100 (3), a separator lights nothing at 200
// (-1), Save again at 300, still Save at 400 although the pointer has left the menu, and Grey at
// 600 (2) after the click on it. The click on Quit at 700 then ends the menu with 14.
TEST_F(MenuPopupTest, TheMouseHighlightsWhatItPassesAndAReleaseOnAnItemChoosesIt) {
    std::vector<int> lit;
    const auto look = [&](std::int64_t atMs) {
        // This dereferences the open menu, so every look must come before the click that closes
        // it.
        backend.At(atMs, [&] { lit.push_back(MenuPopup::Open(system)->highlighted()); });
    };
    // Each step a while after the last, since what is drawn waits for the next frame.
    const std::int64_t t = backend.ClockMs();
    // Where the items lie is known only once the menu is open, so the moves and clicks are laid
    // from inside this step. Their times still count from t, as those of the looks do.
    backend.At(t + 10, [&] {
        // Over "Sa&ve", then over a separator, then beside the menu.
        const RECT save = *MenuItemRect(system, "Save");
        // A separator has no text or id to find it by, so it is taken by position: 4 is the one
        // below Save.
        const RECT separator = MenuPopup::Open(system)->ItemOnScreen(4);
        backend.MouseMove(t + 50, Centre(save).x, Centre(save).y);
        backend.MouseMove(t + 150, Centre(separator).x, Centre(separator).y);
        backend.MouseMove(t + 250, Centre(save).x, Centre(save).y);
        backend.MouseMove(t + 350, 600, 400);
        // Clicks on a separator and on a greyed item leave it open.
        backend.Click(t + 450, MouseButton::Left, Centre(separator).x, Centre(separator).y);
        const RECT grey = *MenuItemRect(system, WPARAM{12});
        backend.Click(t + 550, MouseButton::Left, Centre(grey).x, Centre(grey).y);
    });
    for (const std::int64_t at : {100, 200, 300, 400, 600}) {
        look(t + at);
    }
    ClickItemAt(t + 700, "&Quit");
    EXPECT_EQ(Track(), 14);
    EXPECT_EQ(driver.misses(), 0);
    EXPECT_EQ(lit, (std::vector<int>{3, -1, 3, 3, 2}));
    // The presses on the separator, on Grey and on Quit were all used up by the menu; the owner
    // lies under each of them and must not see one.
    EXPECT_TRUE(Of(WM_LBUTTONDOWN).empty());
}

TEST_F(MenuPopupTest, APressOutsideClosesTheMenuAndGoesOnToTheWindowBeneath) {
    backend.Click(backend.ClockMs() + 50, MouseButton::Left, 500, 300);
    EXPECT_EQ(Track(), 0);
    // Track returns as soon as the press closes the menu, so a second short run is needed to
    // deliver that press and its release to the owner.
    backend.EndAt(backend.ClockMs() + 100);
    RunLoop();
    ASSERT_EQ(Of(WM_LBUTTONDOWN).size(), 1u);
    EXPECT_EQ(Of(WM_LBUTTONDOWN)[0].hwnd, owner);
    // The message carries client coordinates; they equal the screen's here because the owner
    // stands at (0, 0).
    EXPECT_EQ(Of(WM_LBUTTONDOWN)[0].lParam, MAKELPARAM(500, 300));
    EXPECT_EQ(Of(WM_LBUTTONUP).size(), 1u);
    EXPECT_EQ(system.GetActiveWindow(), owner);  // the menu never took the activation
}

// The size depends on the font and the items, so the menu is opened once to measure it, and the
// expected corners are worked out from that. The same menu is then opened at each place and closed
// with Escape.
TEST_F(MenuPopupTest, ItOpensBesideItsAnchorAndFlipsAtTheScreensEdges) {
    // The menu's size, from a first look at it.
    SIZE size;
    backend.At(backend.ClockMs() + 10, [&] {
        RECT r;
        system.GetWindowRect(MenuPopup::Open(system)->handle(), r);
        size = SIZE{r.width(), r.height()};
        backend.KeyPress(backend.ClockMs(), VK_ESCAPE);
    });
    Track();
    // Every expected corner below is computed from this size, so there is no use in going on
    // without it.
    ASSERT_GT(size.cx, 0);
    struct Case {
        const char* name;
        POINT at;
        std::optional<RECT> anchor;
        POINT topLeft;
    };
    const RECT icon{600, 430, 640, 480};
    // For a menu of 90 by 70, the pointer at (630, 470) gives the corner (540, 400). The icon at
    // the right gives (550, 360): the menu ends at the icon's right edge, 640, and its bottom
    // rests on the icon's top, 430, so the icon stays uncovered. For the icon at the left only the
    // height flips and x stays 0.
    const Case cases[] = {
        {"where it fits", {10, 20}, std::nullopt, {10, 20}},
        {"at the bottom right: above and left of the pointer",
         {630, 470},
         std::nullopt,
         {630 - size.cx, 470 - size.cy}},
        {"an icon at the bottom right: above it, ending at its right",
         {icon.left, icon.bottom},
         icon,
         {icon.right - size.cx, icon.top - size.cy}},
        {"an icon at the bottom left: above it",
         {0, 480},
         RECT{0, 430, 72, 480},
         {0, 430 - size.cy}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both stay empty if the step never runs, which the assertions after the run tell apart
        // from a menu in the wrong place.
        std::optional<RECT> seen;
        std::optional<TopLevelView> view;
        backend.At(backend.ClockMs() + 10, [&] {
            const HWND popup = MenuPopup::Open(system)->handle();
            RECT r;
            system.GetWindowRect(popup, r);
            seen = r;
            view = backend.ViewOf(popup);
            backend.KeyPress(backend.ClockMs(), VK_ESCAPE);
        });
        backend.EndAt(backend.ClockMs() + 500);
        // Track has no parameter for an anchor, so the menu is called directly here, with a null
        // pointer where the case has none.
        backend.Run([&] {
            return static_cast<int>(system.TrackPopupMenu(menu, 0, c.at.x, c.at.y, owner,
                                                          c.anchor ? &*c.anchor : nullptr));
        });
        ASSERT_TRUE(seen);
        EXPECT_EQ((POINT{seen->left, seen->top}), c.topLeft);
        EXPECT_EQ(seen->width(), size.cx);
        ASSERT_TRUE(view);
        EXPECT_EQ(view->role, WindowRole::PopupMenu);
        EXPECT_EQ(view->owner, owner);
    }
}

TEST_F(MenuPopupTest, ItIsDrawnInTheFaceWithTheLitItemInTheCaptionBarsColours) {
    std::optional<Framebuffer> screen;
    std::vector<RECT> rows;
    backend.At(backend.ClockMs() + 50, [&] {
        // The picture and the rows are taken in the same step, while the menu is open, so that the
        // pixels checked later match the positions.
        screen = backend.Screen();
        for (int i = 0; i < 6; ++i) {
            rows.push_back(MenuPopup::Open(system)->ItemOnScreen(i));
        }
        backend.KeyPress(backend.ClockMs(), VK_ESCAPE);
    });
    Track(100, 100, TPM_SELECTFIRST);
    ASSERT_TRUE(screen);
    const BlockFont font(6, 13);
    const StylePainter look;
    const MenuMetrics m = look.MenuMetricsFor(font);
    // The index counts letters as drawn, without the ampersand: in "Sa&ve" the v is 2. The text is
    // centred in its row, so in a row 17 high the block starts (17 - 13) / 2 = 2 below the top.
    const auto textBlock = [&](int row, int index) {
        const RECT& r = rows[static_cast<std::size_t>(row)];
        return font.Block(r.left + m.textLeft, r.top + (r.height() - 13) / 2, index);
    };
    const auto pixel = [&](int x, int y) { return screen->at(x, y); };
    // "Open", lit: white blocks on the caption bar, the O underlined just beneath its block.
    const RECT o = textBlock(0, 0);
    EXPECT_EQ(pixel(o.left + 1, o.top + 1), PixelOf(kColours.captionText));
    EXPECT_EQ(pixel(rows[0].left + 1, rows[0].top + 1), PixelOf(kColours.captionBar));
    // The underline runs in the row just below the block and starts one pixel to its left. The
    // pixel above it is still the bar, which shows that the line is not part of the block, and the
    // second letter has none.
    EXPECT_EQ(pixel(o.left - 1, o.bottom), PixelOf(kColours.captionText));
    EXPECT_EQ(pixel(o.left - 1, o.bottom - 1), PixelOf(kColours.captionBar));
    EXPECT_EQ(pixel(textBlock(0, 1).left, o.bottom), PixelOf(kColours.captionBar));
    // "Grey", refused: grey blocks on the face.
    const RECT g = textBlock(2, 1);
    EXPECT_EQ(pixel(g.left + 1, g.top + 1), PixelOf(kColours.shadow));
    EXPECT_EQ(pixel(rows[2].left + 1, rows[2].top + 1), PixelOf(kColours.face));
    // "Save": black on the face, the v underlined, the a not.
    const RECT v = textBlock(3, 2);
    EXPECT_EQ(pixel(v.left + 1, v.top + 1), PixelOf(kColours.text));
    EXPECT_EQ(pixel(v.left, v.bottom), PixelOf(kColours.text));
    EXPECT_EQ(pixel(textBlock(3, 1).left, v.bottom), PixelOf(kColours.face));
    // A separator: a groove across its middle.
    const RECT& s = rows[1];
    // The groove is two lines high. In a row from 120 to 128 the middle is 124, so the shadow lies
    // at 123 and the highlight at 124.
    const int middle = (s.top + s.bottom) / 2;
    EXPECT_EQ(pixel(s.left + 5, middle - 1), PixelOf(kColours.shadow));
    EXPECT_EQ(pixel(s.left + 5, middle), PixelOf(kColours.highlight));
    EXPECT_EQ(pixel(s.left + 5, s.top), PixelOf(kColours.face));
}

TEST_F(MenuPopupTest, TheSystemMenuOfAnIconWorksByMouseAndByKeyboard) {
    // Answering these messages here keeps the icon for all the cases: WM_CLOSE does not go on to
    // destroy it, and 0 to WM_QUERYOPEN refuses to open it.
    handlers[WM_CLOSE] = [](HWND, WPARAM, LPARAM) { return LRESULT{0}; };
    handlers[WM_QUERYOPEN] = [](HWND, WPARAM, LPARAM) { return LRESULT{0}; };
    const HWND icon = MakeWindow(WS_OVERLAPPEDWINDOW, RECT{50, 50, 250, 200});
    system.ShowWindow(icon, SW_SHOWMINIMIZED);
    const HMENU sys = system.GetSystemMenu(icon, FALSE);
    // With Restore gone, Move becomes the first item, which the case that counts Down presses
    // relies on.
    system.RemoveMenu(sys, SC_RESTORE, MF_BYCOMMAND);
    system.AppendMenu(sys, MF_SEPARATOR, 0, "");
    system.AppendMenu(sys, MF_STRING, 101, "&Open Dialog...");

    struct Case {
        const char* name;
        std::function<void(std::int64_t t)> script;
        std::vector<WPARAM> commands;
    };
    RECT place;
    system.GetWindowRect(icon, place);
    const POINT c = Centre(place);
    const Case cases[] = {
        {"a click opens it, a click on an item chooses",
         [&](std::int64_t t) {
             driver.OpenIconMenu(t + 10, icon);
             driver.ClickItem(t + 100, WPARAM{101});
         },
         {101}},
        {"Alt+Space opens it, a letter chooses",
         [&](std::int64_t t) {
             backend.KeyPress(t + 10, VK_SPACE, ' ', KeyModifiers{.alt = true});
             backend.KeyPress(t + 100, 'C', 'c');
         },
         {SC_CLOSE}},
        {"Alt+Space lights Move, the first item; Down four times (past the refused items and "
         "a separator) to Close",
         [&](std::int64_t t) {
             backend.KeyPress(t + 10, VK_SPACE, ' ', KeyModifiers{.alt = true});
             for (int i = 0; i < 4; ++i) {
                 backend.KeyPress(t + 100 + 10 * i, VK_DOWN);
             }
             backend.KeyPress(t + 150, VK_RETURN);
         },
         {SC_CLOSE}},
        {"Alt+Space, Enter on a refused item does nothing, Escape closes",
         [&](std::int64_t t) {
             backend.KeyPress(t + 10, VK_SPACE, ' ', KeyModifiers{.alt = true});
             backend.KeyPress(t + 100, VK_DOWN);
             backend.KeyPress(t + 110, VK_RETURN);
             backend.KeyPress(t + 120, VK_ESCAPE);
         },
         {}},
        {"a second click on the icon closes it",
         [&](std::int64_t t) {
             driver.OpenIconMenu(t + 10, icon);
             // This click comes long enough after the first to be a second single click; the two
             // in the next case are 190 ms apart and make a double click.
             backend.Click(t + 700, MouseButton::Left, c.x, c.y);
         },
         {}},
        {"a double click closes it and asks the window, which stays an icon",
         [&](std::int64_t t) {
             backend.Click(t + 10, MouseButton::Left, c.x, c.y);
             backend.Click(t + 200, MouseButton::Left, c.x, c.y);
         },
         {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Counts are per case, so what earlier cases received is dropped; the check for
        // WM_QUERYOPEN after the loop therefore sees the last case alone.
        received.clear();
        k.script(backend.ClockMs());
        backend.EndAt(backend.ClockMs() + 1500);
        RunLoop();
        std::vector<WPARAM> commands;
        for (const Received& r : Of(WM_SYSCOMMAND)) {
            // SC_KEYMENU is how Alt+Space asks for the menu, not something chosen in it.
            if (r.wParam != SC_KEYMENU) {
                commands.push_back(r.wParam);
            }
        }
        EXPECT_EQ(commands, k.commands);
        EXPECT_EQ(Of(WM_CLOSE).size(), k.commands == std::vector<WPARAM>{SC_CLOSE} ? 1u : 0u);
        EXPECT_FALSE(system.FindWindow(MenuPopup::kClassName));
        EXPECT_TRUE(system.IsIconic(icon));
    }
    EXPECT_EQ(driver.misses(), 0);
    EXPECT_EQ(Of(WM_QUERYOPEN).size(), 1u);  // of the last case
}

TEST_F(MenuPopupTest, TheTaskListActivatesTheWindowChosenInIt) {
    const HWND editor = MakeWindow(WS_OVERLAPPEDWINDOW, RECT{10, 10, 200, 200});
    system.SetWindowText(editor, "Editor");
    system.SetWindowText(owner, "Main");
    // The editor is shown after the owner, so choosing "Main" has a real change of active window
    // to make.
    system.ShowWindow(editor, SW_SHOWNORMAL);
    backend.SetForeignWindows({{5, "XTerm", "Terminal"}});
    ClickItemAt(backend.ClockMs() + 50, "Main");
    backend.EndAt(backend.ClockMs() + 500);
    // The message is sent inside the run so that the scripted click can reach the list while the
    // message is still being handled.
    backend.Run([&] {
        return static_cast<int>(system.SendMessage(editor, WM_SYSCOMMAND, SC_TASKLIST, 0));
    });
    EXPECT_EQ(system.GetActiveWindow(), owner);
    EXPECT_EQ(system.TopLevelOrder().back(), owner);

    ClickItemAt(backend.ClockMs() + 50, "Terminal");
    backend.EndAt(backend.ClockMs() + 500);
    backend.Run(
        [&] { return static_cast<int>(system.SendMessage(owner, WM_SYSCOMMAND, SC_TASKLIST, 0)); });
    // A window of another program is activated through the backend by its id, the 5 given above,
    // and not by the system's own window order.
    EXPECT_EQ(backend.activatedForeign(), std::vector<std::uint64_t>{5});
    EXPECT_EQ(driver.misses(), 0);
}

TEST_F(MenuPopupTest, TheSessionsEndClosesAnOpenMenuFirst) {
    system.SetMainWindow(owner);
    handlers[WM_CLOSE] = [this](HWND hwnd, WPARAM, LPARAM) {
        system.DestroyWindow(hwnd);
        system.PostQuitMessage(0);
        return LRESULT{0};
    };
    // The request arrives while Track is still waiting. The menu must give way with 0, as if
    // cancelled, and leave nothing modal behind; the loop that follows then runs until the
    // WM_CLOSE handler has destroyed the main window and posted the quit.
    backend.Request(backend.ClockMs() + 50, SystemRequest{RequestKind::EndSession, HWND{}});
    EXPECT_EQ(Track(), 0);
    EXPECT_TRUE(system.ModalWindows().empty());
    RunLoop();
    EXPECT_FALSE(system.IsWindow(owner));
}

}  // namespace
}  // namespace terrix::platform::testing
