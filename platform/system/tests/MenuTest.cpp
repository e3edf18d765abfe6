// Menus as the window system keeps them: a window's system menu, its edits, and the handles.

#include "platform/system/Menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/testing/HeadlessFixture.h"

namespace terrix::platform::testing {
namespace {

// One line of a menu as a test expects it. Whole vectors of these are compared with the defaulted
// equality, so a wrong order, a missing item or a changed text fails in one check.
struct Item {
    WPARAM id;  // 0 for a separator
    std::string text;
    bool operator==(const Item&) const = default;
};

// GoogleTest finds this by the type's namespace and prints ids and texts when two lists differ,
// instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Item& item) {
    return out << item.id << " \"" << item.text << "\"";
}

class MenuTest : public HeadlessTest {
  protected:
    // The menu's items as the inspection calls report them.
    std::vector<Item> ItemsOf(HMENU menu) const {
        // A handle that names no menu has a count of -1, so the loop does not run and the list
        // comes back empty.
        std::vector<Item> items;
        for (int i = 0; i < system.GetMenuItemCount(menu); ++i) {
            char text[64];
            const int length =
                system.GetMenuString(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
            const bool separator = (system.GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION) &
                                    MF_SEPARATOR) != 0;
            // Holds in both directions: a separator reports no text, and an item without text has
            // to be a separator.
            EXPECT_EQ(separator, length == 0) << i;
            // A separator's id reads back as 0, which is what the expected lists use for it.
            items.push_back(Item{system.GetMenuItemID(menu, i), std::string(text, length)});
        }
        return items;
    }
};

// The ids are written as plain numbers, so a wrong SC_ constant cannot make both sides of a
// comparison wrong together.
const std::vector<Item> kSystemItems = {
    {61728, "&Restore"},      {61456, "&Move"}, {61440, "&Size"},  {61472, "Mi&nimize"},
    {61488, "Ma&ximize"},     {0, ""},          {61536, "&Close"}, {0, ""},
    {61744, "S&witch To..."},
};

TEST_F(MenuTest, AWindowsSystemMenuHoldsTheSystemsItemsInOrder) {
    // Ties four of the constants to the numbers in the table above. They are the ones the next
    // test removes by name.
    EXPECT_EQ(SC_RESTORE, 61728);
    EXPECT_EQ(SC_MAXIMIZE, 61488);
    EXPECT_EQ(SC_MINIMIZE, 61472);
    EXPECT_EQ(SC_SIZE, 61440);
    const HWND window = MakeWindow(WS_OVERLAPPEDWINDOW);
    const HMENU menu = system.GetSystemMenu(window, FALSE);
    ASSERT_TRUE(menu);
    EXPECT_EQ(ItemsOf(menu), kSystemItems);
    // The same menu every time, and each window has its own.
    EXPECT_EQ(system.GetSystemMenu(window, FALSE), menu);
    const HWND other = MakeWindow(WS_OVERLAPPEDWINDOW);
    EXPECT_NE(system.GetSystemMenu(other, FALSE), menu);
    EXPECT_EQ(ItemsOf(system.GetSystemMenu(other, FALSE)), kSystemItems);
    // Every item of the system's own can be chosen, by its letter too.
    for (const Item& item : kSystemItems) {
        // Separators have no command id to look up, so they are left out here.
        if (item.id != 0) {
            SCOPED_TRACE(item.text);
            EXPECT_EQ(system.GetMenuState(menu, item.id, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED),
                      0u);
            EXPECT_NE(item.text.find('&'), std::string::npos);
        }
    }
}

TEST_F(MenuTest, TheMainWindowsEditsLeaveMoveCloseAndSwitchToWithTheProgramsItems) {
    const HWND window = MakeWindow(WS_OVERLAPPEDWINDOW);
    const HMENU menu = system.GetSystemMenu(window, FALSE);
    // Removes by command and in another order than the menu's, so the positions that shift along
    // the way do not matter.
    for (const WPARAM removed : {SC_MAXIMIZE, SC_MINIMIZE, SC_SIZE, SC_RESTORE}) {
        EXPECT_TRUE(system.RemoveMenu(menu, removed, MF_BYCOMMAND)) << removed;
    }
    // Gone already: nothing to remove, nothing changes.
    EXPECT_FALSE(system.RemoveMenu(menu, SC_SIZE, MF_BYCOMMAND));
    // Appended items go to the end, behind the system's own.
    EXPECT_TRUE(system.AppendMenu(menu, MF_SEPARATOR, 0, ""));
    EXPECT_TRUE(system.AppendMenu(menu, MF_STRING, 101, "&Select Pattern..."));
    EXPECT_TRUE(system.AppendMenu(menu, MF_STRING, 102, "&Options..."));
    EXPECT_TRUE(system.AppendMenu(menu, MF_STRING, 103, "&Trigger Now"));
    EXPECT_TRUE(system.AppendMenu(menu, MF_STRING, 106, "&About Terrix..."));
    // Nine system items less the four removed leave five, and the five appended make ten. Both of
    // the system's separators stay, even where the items around them have gone.
    const std::vector<Item> expected = {
        {SC_MOVE, "&Move"},
        {0, ""},
        {SC_CLOSE, "&Close"},
        {0, ""},
        {SC_TASKLIST, "S&witch To..."},
        {0, ""},
        {101, "&Select Pattern..."},
        {102, "&Options..."},
        {103, "&Trigger Now"},
        {106, "&About Terrix..."},
    };
    EXPECT_EQ(ItemsOf(menu), expected);
    // Reverting gives up the edits: the next request makes the system's menu again.
    EXPECT_FALSE(system.GetSystemMenu(window, TRUE));
    // The revert returns no handle and ends the old one, so a caller has to ask for the menu again
    // and must not go on using the handle it kept.
    EXPECT_EQ(system.GetMenuItemCount(menu), -1);
    EXPECT_EQ(ItemsOf(system.GetSystemMenu(window, FALSE)), kSystemItems);
}

TEST_F(MenuTest, ItemsAreFoundByPositionOrCommandAndTextsAreCutToTheBuffer) {
    // Two items share id 7, at positions 0 and 3, to show which one a lookup by command finds.
    const HMENU menu = system.CreatePopupMenu();
    system.AppendMenu(menu, MF_STRING, 7, "&First");
    system.AppendMenu(menu, MF_STRING | MF_GRAYED, 8, "Second");
    // A separator keeps neither the id nor the text it is given: below, its id reads as 0 and
    // looking up 99 fails.
    system.AppendMenu(menu, MF_SEPARATOR, 99, "ignored");
    system.AppendMenu(menu, MF_STRING, 7, "Third, same id");
    EXPECT_EQ(system.GetMenuState(menu, 8, MF_BYCOMMAND), MF_GRAYED);
    EXPECT_EQ(system.GetMenuState(menu, 2, MF_BYPOSITION), MF_SEPARATOR);
    EXPECT_EQ(system.GetMenuItemID(menu, 2), 0);
    // Positions run from 0 to 3, so 4 is past the end. The failure value here is 0xFFFF, while a
    // failed state lookup gives all 32 bits set.
    EXPECT_EQ(system.GetMenuItemID(menu, 4), 0xFFFF);
    EXPECT_EQ(system.GetMenuState(menu, 99, MF_BYCOMMAND), 0xFFFFFFFFu);

    struct Case {
        int size;
        const char* expected;
    };
    // The size counts the terminating zero. The six characters of "&First" just fit in 7, a size
    // of 4 leaves room for three, and a size of 1 holds the terminator alone and returns 0.
    for (const Case c : {Case{64, "&First"}, Case{7, "&First"}, Case{4, "&Fi"}, Case{1, ""}}) {
        SCOPED_TRACE(c.size);
        // Filled beforehand, so that the case of size 1 proves the terminator is written.
        char text[64] = "unchanged";
        EXPECT_EQ(system.GetMenuString(menu, 7, text, c.size, MF_BYCOMMAND),
                  static_cast<int>(std::string(c.expected).size()));
        EXPECT_STREQ(text, c.expected);
    }

    // The result is the state before the change, or -1 when no item has the id, as for 42 below.
    EXPECT_EQ(system.EnableMenuItem(menu, 8, MF_BYCOMMAND | MF_ENABLED),
              static_cast<int>(MF_GRAYED));
    EXPECT_EQ(system.GetMenuState(menu, 8, MF_BYCOMMAND), MF_STRING);
    EXPECT_EQ(system.EnableMenuItem(menu, 42, MF_BYCOMMAND | MF_GRAYED), -1);
    // By command the first of an id goes; by position the one at that place.
    EXPECT_TRUE(system.RemoveMenu(menu, 7, MF_BYCOMMAND));
    // With the first item gone, the separator has moved up to position 1. Removing it leaves
    // "Second" and "Third, same id" at 0 and 1, so position 2 no longer exists.
    EXPECT_TRUE(system.RemoveMenu(menu, 1, MF_BYPOSITION));
    EXPECT_FALSE(system.RemoveMenu(menu, 2, MF_BYPOSITION));
    ASSERT_EQ(system.GetMenuItemCount(menu), 2);
    char text[64];
    system.GetMenuString(menu, 1, text, sizeof text, MF_BYPOSITION);
    EXPECT_STREQ(text, "Third, same id");
}

TEST_F(MenuTest, AMenuGoesWithItsWindowAndStaleHandlesNameNothing) {
    const HWND window = MakeWindow(WS_OVERLAPPEDWINDOW);
    const HMENU menu = system.GetSystemMenu(window, FALSE);
    system.DestroyWindow(window);
    EXPECT_EQ(system.GetMenuItemCount(menu), -1);
    EXPECT_FALSE(system.AppendMenu(menu, MF_STRING, 1, "x"));
    EXPECT_FALSE(system.DestroyMenu(menu));
    // A new menu in the freed slot has a handle of its own.
    const HMENU fresh = system.CreatePopupMenu();
    EXPECT_NE(fresh, menu);
    EXPECT_EQ(system.GetMenuItemCount(fresh), 0);
    EXPECT_EQ(system.GetMenuItemCount(menu), -1);
    EXPECT_TRUE(system.DestroyMenu(fresh));
    // A destroyed window has no system menu to give, and none is made for it.
    EXPECT_FALSE(system.GetSystemMenu(window, FALSE));
    // The window here is a live one, so the 0 comes from the menu handle, which was destroyed just
    // above.
    EXPECT_EQ(system.TrackPopupMenu(fresh, 0, 0, 0, MakeWindow()), 0);
}

}  // namespace
}  // namespace terrix::platform::testing
