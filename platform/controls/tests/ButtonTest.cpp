/*
 * Drives the button kinds with scripted mouse and keyboard input and checks their marks,
 * notifications, focus, dialog codes and pixels. The tests create controls on the fixture's
 * recording parent, play input through the headless backend, then read back what the parent
 * received or what was drawn. The table-driven ones clear the recorded messages before each case.
 * In the radio and owner-draw tables the controls live on from step to step, so the order of the
 * rows matters.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/controls/RadioButton.h"
#include "platform/controls/tests/ControlFixture.h"

namespace terrix::platform::testing {
namespace {

class ButtonTest : public ControlTest {
  protected:
    // Asks by message, so it serves every class here; a button without a mark, such as a push
    // button, must simply not answer BST_CHECKED.
    bool Checked(HWND button) {
        return system.SendMessage(button, BM_GETCHECK, 0, 0) == BST_CHECKED;
    }
    // A click in the middle of a control.
    void ClickOn(HWND control) {
        // The midpoint of the window's rectangle: for A1, which spans 10 to 80 by 10 to 24, the
        // click lands at (45, 17).
        RECT r;
        system.GetWindowRect(control, r);
        Play([&](std::int64_t at) {
            backend.Click(at, MouseButton::Left, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
        });
    }
    void SpaceOn(HWND control) {
        // Keys go to the window with the focus, so it has to be set before the key press is
        // played.
        system.SetFocus(control);
        Play([&](std::int64_t at) { backend.KeyPress(at, VK_SPACE, ' '); });
    }
};

TEST_F(ButtonTest, ARadioButtonTurnsOffTheOthersOfItsGroupOnly) {
    // Two groups side by side, of both classes; a check box inside the first is no member.
    const HWND a1 = Make("BorRadio", "A1", WS_GROUP | WS_TABSTOP, RECT{10, 10, 80, 24}, 1);
    const HWND a2 = Make("BorRadio", "A2", 0, RECT{10, 30, 80, 44}, 2);
    // It sits between A2 and A3 in sibling order, so a group walk that stopped at the first other
    // control would lose A3.
    const HWND box = Make("button", "box", BS_AUTOCHECKBOX, RECT{10, 50, 80, 64}, 3);
    const HWND a3 = Make("button", "A3", BS_AUTORADIOBUTTON, RECT{10, 70, 80, 84}, 4);
    // WS_GROUP here both ends the A group and starts the B group.
    const HWND b1 = Make("button", "B1", BS_AUTORADIOBUTTON | WS_GROUP, RECT{100, 10, 170, 24}, 5);
    const HWND b2 = Make("BorRadio", "B2", 0, RECT{100, 30, 170, 44}, 6);
    const HWND after = Make("button", "OK", BS_PUSHBUTTON | WS_GROUP, RECT{100, 70, 170, 84}, 7);
    // In the same order as Step::checked, since the two are compared index by index.
    const HWND all[] = {a1, a2, a3, b1, b2};
    EXPECT_EQ(RadioButton::GroupOf(system, a2), (std::vector<HWND>{a1, a2, a3}));
    EXPECT_EQ(RadioButton::GroupOf(system, b2), (std::vector<HWND>{b1, b2}));
    // The starting state: the box, B1 and A3 are on, so the first click, on A2, has A3 to turn off
    // and must leave B1 and the box alone.
    system.SendMessage(box, BM_SETCHECK, BST_CHECKED, 0);
    system.SendMessage(b1, BM_SETCHECK, BST_CHECKED, 0);
    system.SendMessage(a3, BM_SETCHECK, BST_CHECKED, 0);
    struct Step {
        const char* name;
        HWND target;
        bool bySpace;
        std::vector<bool> checked;  // a1, a2, a3, b1, b2
    };
    // Each row starts from the marks the row before it left. The click on A1 while it is already
    // on changes no mark but must still notify.
    const std::vector<Step> steps = {
        {"a click on A2", a2, false, {false, true, false, true, false}},
        {"a click on B2", b2, false, {false, true, false, false, true}},
        {"Space on A1", a1, true, {true, false, false, false, true}},
        {"a click on A1 again", a1, false, {true, false, false, false, true}},
        {"a click on A3", a3, false, {false, false, true, false, true}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        received.clear();
        if (s.bySpace) {
            SpaceOn(s.target);
        } else {
            ClickOn(s.target);
        }
        for (std::size_t i = 0; i < std::size(all); ++i) {
            EXPECT_EQ(Checked(all[i]), s.checked[i]) << i;
        }
        EXPECT_TRUE(Checked(box));
        EXPECT_EQ(Codes(system.GetDlgCtrlID(s.target)), (std::vector<WORD>{BN_CLICKED}));
        // Counts the commands of every control, focus codes included, so a button turned off by
        // its group must stay silent too.
        EXPECT_EQ(received.Of(WM_COMMAND).size(), 1u);
        // A radio button takes the focus from a click even without WS_TABSTOP, as A2 and B2 show.
        EXPECT_EQ(system.GetFocus(), s.target);
    }
    EXPECT_EQ(system.SendMessage(a1, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON, DLGC_RADIOBUTTON);
    EXPECT_EQ(system.SendMessage(after, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON, 0);
}

// Mouse, Space and BM_CLICK each turn the mark over once: on, off, on, with one BN_CLICKED each,
// three in all.
TEST_F(ButtonTest, ACheckBoxTurnsItsMarkOverOnEveryClick) {
    const HWND box =
        Make("button", "&Shadowing", BS_AUTOCHECKBOX | WS_TABSTOP, RECT{10, 10, 110, 26}, 130);
    ClickOn(box);
    EXPECT_TRUE(Checked(box));
    SpaceOn(box);
    EXPECT_FALSE(Checked(box));
    system.SendMessage(box, BM_CLICK, 0, 0);
    EXPECT_TRUE(Checked(box));
    EXPECT_EQ(Codes(130), (std::vector<WORD>(3, BN_CLICKED)));
    // The program's check tells nothing.
    system.SendMessage(box, BM_SETCHECK, BST_UNCHECKED, 0);
    EXPECT_FALSE(Checked(box));
    EXPECT_EQ(Codes(130).size(), 3u);
    EXPECT_EQ(system.SendMessage(box, WM_GETDLGCODE, 0, 0), DLGC_BUTTON);
}

TEST_F(ButtonTest, ADisabledButtonIgnoresClicksSpaceAndBmClick) {
    struct Case {
        const char* cls;
        DWORD style;
    };
    const Case cases[] = {{"button", BS_PUSHBUTTON},
                          {"button", BS_DEFPUSHBUTTON},
                          {"button", BS_AUTOCHECKBOX},
                          {"button", BS_AUTORADIOBUTTON},
                          {"BorRadio", 0},
                          {"button", BS_OWNERDRAW | WS_TABSTOP}};
    // Every case reuses the same place and id 200, so the button is destroyed at the end of its
    // round, before the next one is made.
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.cls << " " << c.style);
        const HWND button = Make(c.cls, "Add", c.style | WS_DISABLED, RECT{10, 10, 80, 30}, 200);
        received.clear();
        ClickOn(button);
        system.SendMessage(button, BM_CLICK, 0, 0);
        // Gives Space its best chance of reaching the button, so that silence is not just a matter
        // of the focus being elsewhere.
        system.SetFocus(button);
        Play([&](std::int64_t at) { backend.KeyPress(at, VK_SPACE, ' '); });
        EXPECT_TRUE(Codes(200).empty());
        EXPECT_FALSE(Checked(button));
        // Once enabled, the same button must answer the same click, which shows that the silence
        // before came from WS_DISABLED.
        system.EnableWindow(button, true);
        ClickOn(button);
        EXPECT_EQ(Codes(200), (std::vector<WORD>{BN_CLICKED}));
        system.DestroyWindow(button);
    }
}

TEST_F(ButtonTest, TheDefaultLookFollowsBmSetStyle) {
    const HWND button = Make("button", "OK", BS_PUSHBUTTON, RECT{10, 10, 70, 34}, 1);
    Drain();
    // Copies the whole 60 by 24 button row by row, so the pixel at (x, y) has index 60 * y + x;
    // plain[30] is (30, 0).
    const auto pixels = [&] {
        std::vector<Pixel> out;
        for (int y = 0; y < 24; ++y) {
            for (int x = 0; x < 60; ++x) {
                out.push_back(At(button, x, y));
            }
        }
        return out;
    };
    const std::vector<Pixel> plain = pixels();
    EXPECT_EQ(system.SendMessage(button, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON);
    system.SendMessage(button, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    Drain();
    const std::vector<Pixel> heavier = pixels();
    EXPECT_NE(heavier, plain);
    // A dark frame all round, where the plain one is lit at its top left.
    EXPECT_EQ(At(button, 0, 0), PixelOf(colours.frame));
    EXPECT_EQ(At(button, 30, 0), PixelOf(colours.frame));
    EXPECT_EQ(plain[30], PixelOf(colours.highlight));
    EXPECT_EQ(system.SendMessage(button, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_DEFPUSHBUTTON);
    system.SendMessage(button, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    Drain();
    // Going back to BS_PUSHBUTTON must restore the first picture exactly, with nothing of the
    // heavier frame left behind.
    EXPECT_EQ(pixels(), plain);
    // Made default from the start, it looks the same.
    const HWND made = Make("button", "OK", BS_DEFPUSHBUTTON, RECT{10, 40, 70, 64}, 2);
    Drain();
    for (int x = 0; x < 60; ++x) {
        // Index 60 + x is row 1 of the earlier picture, just inside the top edge.
        ASSERT_EQ(At(made, x, 1), heavier[static_cast<std::size_t>(60 + x)]) << x;
    }
}

TEST_F(ButtonTest, AnOwnerDrawnButtonAsksItsParentToDrawItWhenInvalidated) {
    struct Request {
        // A copy, because the button keeps the structure in a local of its Paint, which is gone
        // once the message returns.
        DRAWITEMSTRUCT item;
        // Noted while the message is being handled, since the context is only lent for the paint.
        bool canDraw = false;
    };
    std::vector<Request> requests;
    handlers[WM_DRAWITEM] = [&](HWND, WPARAM wParam, LPARAM lParam) {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        EXPECT_EQ(wParam, item->CtlID);
        // The context draws into the button: the parent paints a colour of its own.
        Painter painter(system.TargetOf(item->hDC));
        painter.Fill(item->rcItem, RGB(10, 20, 30));
        requests.push_back(Request{*item, system.TargetOf(item->hDC) != nullptr});
        return LRESULT{TRUE};
    };
    // Holds the focus at first, so that a button that wrongly takes it on a press is noticed.
    const HWND edit = Make("edit", "", WS_TABSTOP, RECT{10, 100, 100, 121}, 120);
    const HWND preview = Make("button", "", BS_OWNERDRAW | WS_DISABLED, RECT{10, 10, 75, 89}, 100);
    const HWND swatch = Make("button", "", BS_OWNERDRAW, RECT{100, 10, 120, 30}, 160);
    const HWND stop = Make("button", "", BS_OWNERDRAW | WS_TABSTOP, RECT{130, 10, 150, 30}, 170);
    system.SetFocus(edit);
    Drain();
    ASSERT_EQ(requests.size(), 3u);  // each once as it was first shown
    EXPECT_EQ(At(preview, 0, 0), PixelOf(RGB(10, 20, 30)));

    struct Expected {
        const char* name;
        std::function<void()> act;
        std::vector<std::pair<int, UINT>> requests;  // id and item state, in order
        int clickedId;                               // 0: none
        HWND focus;
    };
    // The rows run in order and hand the focus on: the last one expects it on the tab stop only
    // because the row before clicked there. Requests are compared exactly, so one drawing too many
    // fails as well as one too few.
    const Expected steps[] = {
        {"invalidated while disabled",
         [&] { system.InvalidateRect(preview, nullptr, false); },
         {{100, ODS_DISABLED}},
         0,
         edit},
        {"pressed and released, no tab stop",
         [&] {
             Play([&](std::int64_t at) {
                 backend.ButtonDown(at, MouseButton::Left, 110, 20);
                 // Asks for a drawing between press and release; as the pushed state was drawn at
                 // once, nothing is pending and the count stays at two.
                 backend.At(at + 5, [&] { system.UpdateWindow(swatch); });
                 backend.ButtonUp(at + 10, MouseButton::Left, 110, 20);
             });
         },
         {{160, ODS_SELECTED}, {160, 0}},
         160,
         edit},
        {"pressed and released at once: drawn pushed all the same",
         [&] {
             // Both events carry the same time, and still two requests are expected, pushed and
             // then released.
             Play([&](std::int64_t at) {
                 backend.ButtonDown(at, MouseButton::Left, 110, 20);
                 backend.ButtonUp(at, MouseButton::Left, 110, 20);
             });
         },
         {{160, ODS_SELECTED}, {160, 0}},
         160,
         edit},
        {"Space pressed and released at once",
         [&] {
             // This button is no tab stop, so it gets the focus by hand. The drawing that causes
             // is drained and cleared, leaving the key press alone to be counted.
             system.SetFocus(swatch);
             Drain();
             requests.clear();
             backend.KeyPress(backend.ClockMs() + 1, VK_SPACE, ' ');
             // The key press is already scheduled; an empty script just runs the loop over it.
             Play([](std::int64_t) {});
             // Losing the focus invalidates the button once more, which gives the third request,
             // with state 0, in the drain after the step.
             system.SetFocus(edit);
         },
         {{160, ODS_SELECTED | ODS_FOCUS}, {160, ODS_FOCUS}, {160, 0}},
         160,
         edit},
        {"a tab stop takes the focus",
         [&] { ClickOn(stop); },
         {{170, ODS_SELECTED | ODS_FOCUS}, {170, ODS_FOCUS}},
         170,
         stop},
        {"a click on the disabled one", [&] { ClickOn(preview); }, {}, 0, stop},
    };
    for (const Expected& s : steps) {
        SCOPED_TRACE(s.name);
        requests.clear();
        received.clear();
        s.act();
        Drain();
        // Stops the test on a mismatch, as the loop below indexes both lists by the same i.
        ASSERT_EQ(requests.size(), s.requests.size());
        for (std::size_t i = 0; i < requests.size(); ++i) {
            const DRAWITEMSTRUCT& item = requests[i].item;
            const HWND expected = system.GetDlgItem(dialog, s.requests[i].first);
            EXPECT_EQ(item.CtlType, ODT_BUTTON);
            EXPECT_EQ(item.CtlID, static_cast<UINT>(s.requests[i].first));
            EXPECT_EQ(item.itemAction, ODA_DRAWENTIRE);
            EXPECT_EQ(item.itemState, s.requests[i].second);
            EXPECT_EQ(item.hwndItem, expected);
            RECT client;
            system.GetClientRect(expected, client);
            EXPECT_EQ(item.rcItem, client);
            EXPECT_TRUE(requests[i].canDraw);
        }
        if (s.clickedId != 0) {
            EXPECT_EQ(Codes(s.clickedId), (std::vector<WORD>{BN_CLICKED}));
        } else {
            // Without a click no command of any kind may arrive, not even the focus codes that
            // Codes leaves out.
            EXPECT_TRUE(received.Of(WM_COMMAND).empty());
        }
        EXPECT_EQ(system.GetFocus(), s.focus);
    }
}

}  // namespace
}  // namespace terrix::platform::testing
