/*
 * Drives the list box as a program does, with LB_ messages, and as a user does, with keys, clicks,
 * drags and wheel turns played through the backend. After each action the tests ask the control
 * for its selection, top item, texts or size, or read its pixels, and look at which notification
 * codes arrived under its id. The two step tables keep one list throughout: each row starts from
 * the selection and scroll position that the row before left, so rows cannot be moved, added or
 * dropped on their own. Expected numbers follow from a list at (10, 10) that shows four rows.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/controls/tests/ControlFixture.h"

namespace terrix::platform::testing {
namespace {

// MakeList gives this id to each list it makes, so the codes counted under it cover all such lists
// of a test.
constexpr int kId = 150;
// LBS_DISABLENOSCROLL keeps the bar in place, disabled, when the items fit; without it the bar
// would go away and the short list's bar could not be checked.
constexpr DWORD kStyle = LBS_NOTIFY | WS_VSCROLL | LBS_DISABLENOSCROLL | WS_TABSTOP;

class ListBoxTest : public ControlTest {
  protected:
    // At (10, 10), 100 x 56: inside its border of 2, four rows of 13 show whole; the scroll
    // bar is 14 wide at the right.
    HWND MakeList(int items, DWORD style = kStyle, int height = 56) {
        const HWND list = Make("listbox", "", style, RECT{10, 10, 110, 10 + height}, kId);
        for (int i = 0; i < items; ++i) {
            Add(list, ("item" + std::to_string(i)).c_str());
        }
        return list;
    }
    LRESULT Add(HWND list, const char* text) {
        return system.SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    }
    LRESULT Insert(HWND list, int at, const char* text) {
        return system.SendMessage(list, LB_INSERTSTRING, static_cast<WPARAM>(at),
                                  reinterpret_cast<LPARAM>(text));
    }
    // Reads the whole content back through the messages, so a test can compare order and text in
    // one go.
    std::vector<std::string> Items(HWND list) {
        std::vector<std::string> items;
        const auto n = static_cast<WPARAM>(system.SendMessage(list, LB_GETCOUNT, 0, 0));
        for (WPARAM i = 0; i < n; ++i) {
            std::string text(
                static_cast<std::size_t>(system.SendMessage(list, LB_GETTEXTLEN, i, 0)), '\0');
            // LB_GETTEXT writes a terminating NUL after the text, which its returned length does
            // not count, hence the extra byte.
            std::vector<char> buffer(text.size() + 1);
            EXPECT_EQ(
                system.SendMessage(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(buffer.data())),
                static_cast<LRESULT>(text.size()));
            items.emplace_back(buffer.data());
        }
        return items;
    }
    LRESULT Selected(HWND list) { return system.SendMessage(list, LB_GETCURSEL, 0, 0); }
    LRESULT Top(HWND list) { return system.SendMessage(list, LB_GETTOPINDEX, 0, 0); }
    // The middle of row `row` counted from the top shown, on the screen.
    static int RowY(int row) { return 10 + 2 + kLine * row + kLine / 2; }
};

// A change made by the program must stay silent, and so must a user action that leaves the
// selection as it was, such as End on the last item.
TEST_F(ListBoxTest, OnlyTheUsersChangesOfTheSelectionNotify) {
    const HWND list = MakeList(10);
    system.SetFocus(list);
    Drain();
    enum Kind { Program, Key, Click, Wheel };
    // With ten items and four rows the top item goes no further than 6. Page Down moves the
    // selection by three, one row less than the view: 0 to 3 without scrolling, then 3 to 6, which
    // brings the top to 3. A selection out of view scrolls just far enough: selecting 8 puts it on
    // the last row, so the top is 8 - 3 = 5.
    struct Step {
        const char* name;
        Kind kind;
        int value;  // the index, the key, the row clicked or the wheel's turn
        LRESULT selected;
        LRESULT top;
        bool notifies;
    };
    // clang-format off
    const Step steps[] = {
        {"the program selects",          Program, 2,        2, 0, false},
        {"a click on the first row",     Click,   0,        0, 0, true},
        {"a click on it again",          Click,   0,        0, 0, false},
        {"Down",                         Key,     VK_DOWN,  1, 0, true},
        {"End",                          Key,     VK_END,   9, 6, true},
        {"End again",                    Key,     VK_END,   9, 6, false},
        {"Home",                         Key,     VK_HOME,  0, 0, true},
        {"Up at the first item",         Key,     VK_UP,    0, 0, false},
        {"Page Down",                    Key,     VK_NEXT,  3, 0, true},
        {"Page Down again",              Key,     VK_NEXT,  6, 3, true},
        {"Page Up",                      Key,     VK_PRIOR, 3, 3, true},
        {"Up out of view",               Key,     VK_UP,    2, 2, true},
        {"a click on the last row",      Click,   3,        5, 2, true},
        {"the program selects far down", Program, 8,        8, 5, false},
        {"the program selects none",     Program, -1,       LB_ERR, 5, false},
        {"the program selects past the end", Program, 10,   LB_ERR, 5, false},
        {"the wheel toward the user",    Wheel,   -120,     LB_ERR, 6, false},
        {"the wheel away, a notch",      Wheel,   120,      LB_ERR, 3, false},
        {"half a notch",                 Wheel,   60,       LB_ERR, 3, false},
        {"another half",                 Wheel,   60,       LB_ERR, 0, false},
        {"Down without a selection",     Key,     VK_DOWN,  0, 0, true},
    };
    // clang-format on
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        // Drops what earlier steps reported, so that the count below belongs to this step alone.
        received.clear();
        switch (s.kind) {
            case Program:
                // For -1 the message answers LB_ERR although clearing the selection succeeds, the
                // same answer as for an index past the end.
                EXPECT_EQ(system.SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(s.value), 0),
                          s.selected);
                Drain();
                break;
            case Key:
                Play([&](std::int64_t at) { backend.KeyPress(at, static_cast<WPARAM>(s.value)); });
                break;
            case Click:
                Play([&](std::int64_t at) {
                    // The row counts from the top item shown, not from the first item: with the
                    // top at 2, row 3 is item 5.
                    backend.Click(at, MouseButton::Left, 40, RowY(s.value));
                });
                break;
            case Wheel:
                // A notch of 120 scrolls three rows, and the turn is clamped at the ends: from 5
                // toward the user gives 6, not 8. Half notches add up, so the first 60 moves
                // nothing and the second completes the three rows.
                Play([&](std::int64_t at) { backend.Wheel(at, 40, 30, s.value); });
                break;
        }
        EXPECT_EQ(Selected(list), s.selected);
        EXPECT_EQ(Top(list), s.top);
        EXPECT_EQ(Count(kId, LBN_SELCHANGE), s.notifies ? 1 : 0);
    }
    // Without LBS_NOTIFY the user's changes tell nothing either.
    const HWND quiet = MakeList(3, WS_VSCROLL, 56);
    system.SetFocus(quiet);
    // Cleared only after the focus has moved: the first list still exists under the same id, and
    // anything it reported on losing the focus would count against the quiet one.
    received.clear();
    Play([&](std::int64_t at) { backend.KeyPress(at, VK_DOWN); });
    EXPECT_EQ(Selected(quiet), 0);
    EXPECT_TRUE(Codes(kId).empty());
}

TEST_F(ListBoxTest, ItemsGoInAndOutAtPositionsAndTheSelectionStaysOnItsItem) {
    const HWND list = MakeList(0);
    EXPECT_EQ(Add(list, "b"), 0);
    EXPECT_EQ(Add(list, "a"), 1);  // not sorted
    EXPECT_EQ(Insert(list, 0, "c"), 0);
    // Position -1 appends, whereas a position beyond the count, as in the next call, is refused
    // and leaves the list unchanged.
    EXPECT_EQ(Insert(list, -1, "d"), 3);
    EXPECT_EQ(Insert(list, 9, "x"), LB_ERR);
    EXPECT_EQ(Items(list), (std::vector<std::string>{"c", "b", "a", "d"}));
    system.SendMessage(list, LB_SETCURSEL, 2, 0);
    // The selection follows "a", not its index: the insertion before it moves it from 2 to 3, and
    // the deletion of item 0 moves it back to 2.
    EXPECT_EQ(Insert(list, 1, "e"), 1);
    EXPECT_EQ(Items(list), (std::vector<std::string>{"c", "e", "b", "a", "d"}));
    EXPECT_EQ(Selected(list), 3);
    EXPECT_EQ(system.SendMessage(list, LB_DELETESTRING, 0, 0), 4);  // the count left
    EXPECT_EQ(Selected(list), 2);
    EXPECT_EQ(system.SendMessage(list, LB_DELETESTRING, 2, 0), 3);  // the selected one
    EXPECT_EQ(Selected(list), LB_ERR);
    EXPECT_EQ(system.SendMessage(list, LB_DELETESTRING, 3, 0), LB_ERR);
    EXPECT_EQ(Items(list), (std::vector<std::string>{"e", "b", "d"}));
    EXPECT_EQ(system.SendMessage(list, LB_GETTEXTLEN, 3, 0), LB_ERR);
    EXPECT_EQ(system.SendMessage(list, LB_GETITEMHEIGHT, 0, 0), kLine);
    // Selects an item first, so that LB_RESETCONTENT has a selection to clear.
    system.SendMessage(list, LB_SETCURSEL, 1, 0);
    system.SendMessage(list, LB_RESETCONTENT, 0, 0);
    EXPECT_EQ(system.SendMessage(list, LB_GETCOUNT, 0, 0), 0);
    EXPECT_EQ(Selected(list), LB_ERR);
    EXPECT_TRUE(Codes(kId).empty());

    // Sorted: without regard to case, equal ones in the order they came.
    const HWND sorted = MakeList(0, kStyle | LBS_SORT);
    // The last pair tests case folding beyond ASCII. By plain byte value \xC9 would sort before
    // \xE9; folded they are equal, so the one added first stays first.
    for (const char* text : {"b", "A", "\xE9t\xE9", "c", "a", "\xC9T\xC9"}) {
        Add(sorted, text);
    }
    EXPECT_EQ(Items(sorted),
              (std::vector<std::string>{"A", "a", "b", "c", "\xE9t\xE9", "\xC9T\xC9"}));
    // Deleting near the end keeps the view full.
    const HWND scrolled = MakeList(8);
    // Selecting the last of eight items scrolls to 7 - 3 = 4. With two items gone from the front,
    // six remain, the top can be 2 at most, and the selected item has moved to 5.
    system.SendMessage(scrolled, LB_SETCURSEL, 7, 0);
    EXPECT_EQ(Top(scrolled), 4);
    system.SendMessage(scrolled, LB_DELETESTRING, 0, 0);
    system.SendMessage(scrolled, LB_DELETESTRING, 0, 0);
    EXPECT_EQ(Top(scrolled), 2);
    EXPECT_EQ(Selected(scrolled), 5);
}

TEST_F(ListBoxTest, TheScrollBarScrollsWithoutSelecting) {
    const HWND list = MakeList(10);
    Drain();
    // On the screen the bar runs from x = 94 to 108 and y = 12 to 64: arrows 14 high at its
    // ends, the track of 24 between them, and a thumb of 9 that moves 15 over 6 items.
    const int barX = 101;
    // The thumb's upper edge for a given top item, with integer division: 26 for 0, 28 for 1, 33
    // for 3 and 41 for 6.
    const auto thumbTop = [](int top) { return 26 + 15 * top / 6; };
    struct Step {
        const char* name;
        int y;
        int dragTo;  // -1: a click
        LRESULT top;
    };
    // A click on the track moves a full view of four rows, 1 to 5 and back. A drag keeps the point
    // where the thumb was gripped, so both ends use the same + 4. Dragging to the third place
    // leaves the thumb 7 pixels down its 15, which is 2.8 items: rounding down would give 2
    // instead of 3.
    const Step steps[] = {
        {"the down arrow", 61, -1, 1},
        {"the down arrow again", 61, -1, 2},
        {"the up arrow", 14, -1, 1},
        {"the track below the thumb", 48, -1, 5},
        {"the track above the thumb", 28, -1, 1},
        {"the thumb dragged down beyond the end", thumbTop(1) + 4, 200, 6},
        {"the thumb dragged to the third place", thumbTop(6) + 4, thumbTop(3) + 4, 3},
        {"the thumb dragged up beyond the start", thumbTop(3) + 1, 0, 0},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        Play([&](std::int64_t at) {
            backend.ButtonDown(at, MouseButton::Left, barX, s.y);
            // A dragTo of 0 is a real drag, to the screen's upper edge, so only a negative value
            // means a click.
            if (s.dragTo >= 0) {
                backend.MouseMove(at + 10, barX, s.dragTo);
            }
            backend.ButtonUp(at + 20, MouseButton::Left, barX, s.dragTo >= 0 ? s.dragTo : s.y);
        });
        EXPECT_EQ(Top(list), s.top);
        EXPECT_EQ(Selected(list), LB_ERR);
        // The bar must let go of the mouse at the button's release, even when that happens far
        // outside the list.
        EXPECT_FALSE(system.GetCapture());
    }
    EXPECT_TRUE(Codes(kId).empty());
    // Asks a dialog to leave the arrow keys to the list instead of moving the focus with them.
    EXPECT_EQ(system.SendMessage(list, WM_GETDLGCODE, 0, 0), DLGC_WANTARROWS);
}

TEST_F(ListBoxTest, AListIsMadeWholeRowsTallUnlessItsStyleSaysOtherwise) {
    struct Case {
        const char* name;
        int height;
        DWORD style;
        int made;  // the height it is made with
    };
    // Rows of 13 inside a border of 2.
    const Case cases[] = {
        {"four rows exactly", 56, kStyle, 56},
        {"four rows and a half", 62, kStyle, 56},
        {"a pixel short of five rows", 68, kStyle, 56},
        {"five rows", 69, kStyle, 69},
        {"not even one row", 12, kStyle, 12},
        {"without a scroll bar", 62, 0, 56},
        {"cut rows asked for", 62, kStyle | LBS_NOINTEGRALHEIGHT, 62},
    };
    int id = kId;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const HWND list = Make("listbox", "", c.style, RECT{10, 10, 110, 10 + c.height}, ++id);
        // Eight items are more than the tallest case can show, and adding them must not change the
        // size either.
        for (int i = 0; i < 8; ++i) {
            Add(list, "xx");
        }
        Drain();
        RECT r;
        system.GetWindowRect(list, r);
        EXPECT_EQ(r, (RECT{10, 10, 110, 10 + c.made}));
        system.DestroyWindow(list);
    }
}

TEST_F(ListBoxTest, TheBarIsAlwaysShownAndGreyedWhenEverythingFits) {
    const HWND few = MakeList(2);
    // Six items in four rows leave two to scroll, so this bar works. It stands beside the first
    // list, and the plain one below, so that none covers another's pixels.
    const HWND many = Make("listbox", "", kStyle, RECT{120, 10, 220, 66}, kId + 1);
    for (int i = 0; i < 6; ++i) {
        system.SendMessage(many, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("x"));
    }
    const HWND plain = Make("listbox", "", 0, RECT{10, 80, 110, 136}, kId + 2);
    Drain();
    // Inside the up arrow's button (84 to 98 by 2 to 16 in the client area): an arrow in the
    // text's colour only where the bar works, etched grey where it does not.
    const RECT upArrow{86, 4, 96, 14};
    EXPECT_EQ(CountOf(few, upArrow, colours.text), 0);
    EXPECT_GT(CountOf(few, upArrow, colours.shadow), 0);
    EXPECT_GT(CountOf(many, upArrow, colours.text), 0);
    // A thumb of the face between the arrows, and only on the working bar.
    EXPECT_EQ(At(many, 91, 20), PixelOf(colours.face));
    EXPECT_EQ(At(few, 91, 20), PixelOf(colours.scrollTrack));
    // Without WS_VSCROLL the items take the whole width.
    EXPECT_EQ(CountOf(plain, RECT{84, 2, 98, 54}, colours.face), 0);
    // A click on a greyed arrow scrolls nothing.
    Play([&](std::int64_t at) { backend.Click(at, MouseButton::Left, 101, 61); });
    EXPECT_EQ(Top(few), 0);
}

}  // namespace
}  // namespace terrix::platform::testing
