/*
 * Lays out the Select Colours dialog, computing part of the layout because the two rows of
 * swatches are too regular to write out. MakeItems starts from 22 items written by hand, adds the
 * swatches in a loop, then appends the last four items, so that the array order gives the wanted
 * tab order. It runs at compile time, and its result goes into the one template that the accessor
 * returns. The number of swatches comes from SelectColoursDlg, which keeps the template and the
 * dialog in step.
 */
#include "programs/terrix2/Terrix2Dialogs.h"

#include <array>
#include <cstddef>

#include "patterns/dialogs/SelectColoursDlg.h"

namespace terrix::programs {
namespace {

using namespace platform;
using editors::SelectColoursDlg;

// Without ES_AUTOHSCROLL an edit holds only what its width shows.
constexpr DWORD kEdit = WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_LEFT;
// OK has BS_DEFPUSHBUTTON instead, which makes it the button that Enter presses.
constexpr DWORD kButton = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
constexpr DWORD kLabel = WS_VISIBLE | SS_LEFT;
// Drawn by the dialog, never clicked.
constexpr DWORD kPicture = WS_VISIBLE | WS_DISABLED | BS_OWNERDRAW;
// Owner-drawn like kPicture, but enabled and a tab stop, so a swatch can be clicked and reached
// from the keyboard.
constexpr DWORD kSwatch = WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW;

constexpr int kSwatches = SelectColoursDlg::kSwatchCount;
// The 22 items written out in MakeItems plus the 4 appended after the swatches. If this is too
// small, the writes run past the array and the constant does not compile; if it is too large, the
// build succeeds and blank items are left at the end.
constexpr std::size_t kFixedItems = 26;

// Makes a caption 8 units high with no tab stop and the shared id -1. It is constexpr so that
// MakeItems can use it at compile time. The text is taken as a view, so pass string literals.
constexpr DialogItem Label(std::string_view text, int x, int y, int cx) {
    return {.id = -1,
            .className = "static",
            .text = text,
            .x = x,
            .y = y,
            .cx = cx,
            .cy = 8,
            .style = kLabel};
}

// Template order is tab order: the swatch rows sit between the from- and the to-labels.
constexpr std::array<DialogItem, kFixedItems + 2 * kSwatches> MakeItems() {
    // The six number edits use consecutive ids from kFromRedEdit: +0 to +2 are the upper row at y
    // = 67, and +3 to +5 the lower row at y = 93. The entries that the braces leave out start as
    // default items and are filled in below.
    std::array<DialogItem, kFixedItems + 2 * kSwatches> items{{
        {.id = SelectColoursDlg::kFromRedEdit,
         .className = "edit",
         .x = 12,
         .y = 67,
         .cx = 16,
         .cy = 12,
         .style = kEdit},
        {.id = SelectColoursDlg::kFromRedEdit + 1,
         .className = "edit",
         .x = 38,
         .y = 67,
         .cx = 16,
         .cy = 12,
         .style = kEdit},
        {.id = SelectColoursDlg::kFromRedEdit + 2,
         .className = "edit",
         .x = 65,
         .y = 67,
         .cx = 16,
         .cy = 12,
         .style = kEdit},
        {.id = SelectColoursDlg::kFromRedEdit + 3,
         .className = "edit",
         .x = 12,
         .y = 93,
         .cx = 16,
         .cy = 12,
         .style = kEdit},
        {.id = SelectColoursDlg::kFromRedEdit + 4,
         .className = "edit",
         .x = 38,
         .y = 93,
         .cx = 16,
         .cy = 12,
         .style = kEdit},
        {.id = SelectColoursDlg::kFromRedEdit + 5,
         .className = "edit",
         .x = 65,
         .y = 93,
         .cx = 15,
         .cy = 12,
         .style = kEdit},
        {.id = SelectColoursDlg::kNameEdit,
         .className = "edit",
         .x = 120,
         .y = 93,
         .cx = 108,
         .cy = 12,
         .style = kEdit},
        {.id = IDOK,
         .className = "button",
         .text = "OK",
         .x = 3,
         .y = 111,
         .cx = 27,
         .cy = 14,
         .style = WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON},
        {.id = IDCANCEL,
         .className = "button",
         .text = "Cancel",
         .x = 33,
         .y = 111,
         .cx = 48,
         .cy = 14,
         .style = kButton},
        {.id = SelectColoursDlg::kAdd,
         .className = "button",
         .text = "Add",
         .x = 84,
         .y = 111,
         .cx = 23,
         .cy = 14,
         .style = kButton},
        {.id = SelectColoursDlg::kDelete,
         .className = "button",
         .text = "Delete",
         .x = 109,
         .y = 111,
         .cx = 30,
         .cy = 14,
         .style = kButton},
        {.id = SelectColoursDlg::kUpdate,
         .className = "button",
         .text = "Update",
         .x = 141,
         .y = 111,
         .cx = 33,
         .cy = 14,
         .style = kButton},
        {.id = SelectColoursDlg::kNewPattern,
         .className = "button",
         .text = "New Pattern",
         .x = 176,
         .y = 111,
         .cx = 56,
         .cy = 14,
         .style = kButton},
        {.id = -1,
         .className = "BorShade",
         .x = 3,
         .y = 2,
         .cx = 77,
         .cy = 50,
         .style = WS_VISIBLE},
        {.id = SelectColoursDlg::kList,
         .className = "listbox",
         .x = 84,
         .y = 2,
         .cx = 147,
         .cy = 49,
         .style =
             WS_VISIBLE | WS_BORDER | WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_DISABLENOSCROLL},
        Label("R", 5, 68, 6),
        Label("G", 31, 68, 6),
        Label("B", 58, 68, 7),
        Label("Comments", 84, 94, 34),
        {.id = SelectColoursDlg::kPreview,
         .className = "button",
         .x = 5,
         .y = 4,
         .cx = 72,
         .cy = 46,
         .style = kPicture},
        {.id = SelectColoursDlg::kFromBar,
         .className = "button",
         .x = 7,
         .y = 56,
         .cx = 72,
         .cy = 8,
         .style = kPicture},
        {.id = -1,
         .className = "BorShade",
         .x = 3,
         .y = 54,
         .cx = 229,
         .cy = 54,
         .style = WS_VISIBLE},
    }};
    // The first free place after the items above. Adding or removing one there means changing this
    // number and kFixedItems together; otherwise an item is overwritten or a blank one is left in
    // between.
    std::size_t at = 22;
    // The whole top row comes first, so Tab runs along it before it reaches the bottom row.
    for (int row = 0; row < 2; ++row) {
        // A step of 9 with a width of 8 leaves a gap of 1. Swatch k = 3 of the top row gets the id
        // kTopSwatch + 3 and x = 84 + 27 = 111. The rows cover y = 56 to 72 and 74 to 90, which
        // keeps them clear of the name edit at 93.
        for (int k = 0; k < kSwatches; ++k) {
            items[at++] = {
                .id =
                    (row == 0 ? SelectColoursDlg::kTopSwatch : SelectColoursDlg::kBottomSwatch) + k,
                .className = "button",
                .x = static_cast<int>(84 + 9 * k),
                .y = static_cast<int>(row == 0 ? 56 : 74),
                .cx = 8,
                .cy = 16,
                .style = kSwatch};
        }
    }
    // These captions belong to the lower row of edits, hence y = 94 where the upper ones have 68.
    items[at++] = Label("R", 5, 94, 6);
    items[at++] = Label("G", 31, 94, 6);
    items[at++] = Label("B", 58, 94, 7);
    items[at++] = {.id = SelectColoursDlg::kToBar,
                   .className = "button",
                   .x = 7,
                   .y = 82,
                   .cx = 72,
                   .cy = 8,
                   .style = kPicture};
    return items;
}

// constexpr makes the compiler run MakeItems, so a write outside the array is a build error, and
// the finished items have static storage.
constexpr auto kPatternsItems = MakeItems();

// The frame around the colours ends at x = 3 + 229 = 232 of 235 and the buttons at y = 111 + 14 =
// 125 of 128, which leaves a margin of 3 on both sides.
constexpr DialogTemplate kPatterns{
    .caption = "Select Colours",
    .style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
    .x = 26,
    .y = 62,
    .cx = 235,
    .cy = 128,
    .items = kPatternsItems,
};

}  // namespace

// Refers to a constant with static storage, so the descriptor in Terrix2.cpp can keep the address.
const DialogTemplate& Terrix2PatternsTemplate() {
    return kPatterns;
}

}  // namespace terrix::programs
