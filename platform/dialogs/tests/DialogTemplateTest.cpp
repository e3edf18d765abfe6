/*
 * Checks the template checker, the search for missing ids and the conversion from dialog units to
 * pixels as plain functions, without a window system. The template tests start from one small
 * sound dialog and spoil a copy of it, so each expected message has a single known cause.
 */
#include "platform/dialogs/DialogTemplate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dialogs/DialogUnits.h"

namespace terrix::platform {
namespace {

constexpr std::string_view kClasses[] = {"button", "static", "edit"};

// The messages count controls by their place in this list from 0, so the labels without an id are
// controls 0 and 1, and an item added by a test is control 4.
constexpr DialogItem kSound[] = {
    {.className = "static", .text = "Delay", .x = 4, .y = 4, .cx = 40, .cy = 8},
    {.className = "static", .text = "minutes", .x = 90, .y = 4, .cx = 30, .cy = 8},
    {.id = 100, .className = "edit", .x = 50, .y = 4, .cx = 36, .cy = 12},
    {.id = IDOK, .className = "button", .text = "OK", .x = 4, .y = 30, .cx = 40, .cy = 14},
};
constexpr DialogTemplate kSoundDialog{.caption = "Options", .cx = 130, .cy = 50, .items = kSound};

TEST(DialogTemplateTest, ASoundTemplateHasNoErrorsAndEveryProgrammerErrorIsNamed) {
    EXPECT_EQ(CheckTemplate(kSoundDialog, kClasses), std::vector<std::string>{});

    struct Case {
        const char* name;
        DialogItem item;
        const char* says;
    };
    // Each item breaks one rule and keeps the others, so exactly one message is expected. "Far",
    // for example, ends at 100 + 40 = 140 in a dialog 130 wide, but its size and class are in
    // order.
    const Case cases[] = {
        {"an id given twice",
         {.id = 100, .className = "button", .x = 4, .y = 30, .cx = 10, .cy = 10},
         "control 4 (id 100): the id is control 2 (id 100)'s already"},
        {"a class nobody has",
         {.id = 7, .className = "combobox", .x = 4, .y = 30, .cx = 10, .cy = 10},
         "control 4 (id 7): the class \"combobox\" does not exist"},
        {"an empty size",
         {.id = 7, .className = "edit", .x = 4, .y = 30, .cx = 0, .cy = 10},
         "control 4 (id 7): the size 0 by 10 is empty"},
        {"out of the dialog",
         {.className = "static", .text = "Far", .x = 100, .y = 30, .cx = 40, .cy = 8},
         "control 4 \"Far\": reaches out of the dialog"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The template refers to its items without owning them, so this vector has to live until
        // the check is done.
        std::vector<DialogItem> items(std::begin(kSound), std::end(kSound));
        items.push_back(c.item);
        DialogTemplate t = kSoundDialog;
        t.items = items;
        EXPECT_EQ(CheckTemplate(t, kClasses), std::vector<std::string>{c.says});
    }

    // Several errors at once: the check does not stop at the first but reports the dialog's own
    // and then those of the controls in order. With a height of 0 every control reaches out.
    DialogTemplate empty = kSoundDialog;
    empty.cy = 0;
    empty.className = "mydialog";
    EXPECT_EQ(CheckTemplate(empty, kClasses),
              (std::vector<std::string>{"the dialog's class \"mydialog\" does not exist",
                                        "the dialog's size 130 by 0 is empty",
                                        "control 0 \"Delay\": reaches out of the dialog",
                                        "control 1 \"minutes\": reaches out of the dialog",
                                        "control 2 (id 100): reaches out of the dialog",
                                        "control 3 (id 1) \"OK\": reaches out of the dialog"}));
}

TEST(DialogTemplateTest, MissingControlIdsNamesEachIdTheTemplateLacksOnce) {
    // 100 and IDOK are in the template. 5 is used twice but named once, 2 is lacking as there is
    // no Cancel, and -1 is not reported; the result keeps the order of use.
    const int used[] = {100, 5, IDOK, 5, -1, 2};
    EXPECT_EQ(MissingControlIds(kSoundDialog, used), (std::vector<int>{5, 2}));
    EXPECT_EQ(MissingControlIds(kSoundDialog, std::span<const int>{}), std::vector<int>{});
}

TEST(DialogUnitsTest, FourUnitsToACharacterAcrossAndEightDownRoundedToTheNearest) {
    const DialogBaseUnits base{6, 13};
    struct Case {
        int units;
        int x;
        int y;
    };
    // Across it is units * 6 / 4, down units * 13 / 8. Halves round away from zero on both sides:
    // 1 unit across is 1.5 and gives 2, -1 gives -2.
    const Case cases[] = {
        {0, 0, 0},       {1, 2, 2},       {2, 3, 3},    {3, 5, 5},  // 1.5 → 2, 4.5 → 5, 4.875 → 5
        {4, 6, 7},       {8, 12, 13},     {-1, -2, -2}, {-3, -5, -5},
        {170, 255, 276}, {100, 150, 163},  // 162.5 → 163
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.units);
        EXPECT_EQ(DialogUnitsToPixelsX(base, c.units), c.x);
        EXPECT_EQ(DialogUnitsToPixelsY(base, c.units), c.y);
    }
    // Each edge on its own: controls that meet in units meet in pixels.
    EXPECT_EQ(MapDialogRect(base, RECT{1, 1, 3, 4}), (RECT{2, 2, 5, 7}));
    // This rectangle's left and top are the right and bottom of the one above, and both map to 5
    // and 7, from 4.5 and 6.5, so no gap or overlap appears.
    EXPECT_EQ(MapDialogRect(base, RECT{3, 4, 4, 8}), (RECT{5, 7, 6, 13}));
}

}  // namespace
}  // namespace terrix::platform
