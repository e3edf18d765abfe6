/*
 * Lays out the Select Pattern dialog as constant data. Each item ties a control id from
 * SelectPatternDlg to a class, a place and a style; items with id -1 are captions and shaded
 * frames that share that id and so cannot be told apart by it. The constants are wrapped in one
 * DialogTemplate, which the accessor at the end hands out by reference. Since an edit holds only
 * what it shows, its width here is also its length limit: changing cx changes how much a user can
 * type.
 */
#include "programs/terrix1/Terrix1Dialogs.h"

#include <array>

#include "patterns/dialogs/SelectPatternDlg.h"

namespace terrix::programs {
namespace {

using namespace platform;
using editors::SelectPatternDlg;

// Without ES_AUTOHSCROLL an edit holds only what its width shows.
constexpr DWORD kEdit = WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_LEFT;
// OK does not use this style: it has BS_DEFPUSHBUTTON instead, which makes it the button that
// Enter presses.
constexpr DWORD kButton = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
// No WS_TABSTOP, so Tab passes over the captions.
constexpr DWORD kLabel = WS_VISIBLE | SS_LEFT;

// Template order is tab order.
constexpr std::array<DialogItem, 17> kPatternsItems = {{
    {.id = SelectPatternDlg::kXEdit,
     .className = "edit",
     .x = 111,
     .y = 57,
     .cx = 13,
     .cy = 12,
     .style = kEdit},
    {.id = SelectPatternDlg::kYEdit,
     .className = "edit",
     .x = 177,
     .y = 57,
     .cx = 13,
     .cy = 12,
     .style = kEdit},
    {.id = SelectPatternDlg::kStrataEdit,
     .className = "edit",
     .x = 236,
     .y = 57,
     .cx = 14,
     .cy = 12,
     .style = kEdit},
    {.id = SelectPatternDlg::kCommentEdit,
     .className = "edit",
     .x = 117,
     .y = 71,
     .cx = 133,
     .cy = 14,
     .style = kEdit},
    {.id = IDOK,
     .className = "button",
     .text = "OK",
     .x = 3,
     .y = 90,
     .cx = 25,
     .cy = 14,
     .style = WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON},
    {.id = IDCANCEL,
     .className = "button",
     .text = "Cancel",
     .x = 33,
     .y = 90,
     .cx = 40,
     .cy = 14,
     .style = kButton},
    {.id = SelectPatternDlg::kAdd,
     .className = "button",
     .text = "Add",
     .x = 78,
     .y = 90,
     .cx = 59,
     .cy = 14,
     .style = kButton},
    {.id = SelectPatternDlg::kDelete,
     .className = "button",
     .text = "Delete",
     .x = 142,
     .y = 90,
     .cx = 56,
     .cy = 14,
     .style = kButton},
    {.id = SelectPatternDlg::kUpdate,
     .className = "button",
     .text = "Update",
     .x = 203,
     .y = 90,
     .cx = 51,
     .cy = 14,
     .style = kButton},
    {.id = -1, .className = "BorShade", .x = 3, .y = 3, .cx = 70, .cy = 84, .style = WS_VISIBLE},
    {.id = SelectPatternDlg::kList,
     .className = "listbox",
     .x = 78,
     .y = 4,
     .cx = 176,
     .cy = 50,
     .style = WS_VISIBLE | WS_BORDER | WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_DISABLENOSCROLL},
    {.id = -1,
     .className = "static",
     .text = "X Profile",
     .x = 81,
     .y = 58,
     .cx = 30,
     .cy = 8,
     .style = kLabel},
    {.id = -1,
     .className = "static",
     .text = "Y Profile",
     .x = 146,
     .y = 58,
     .cx = 31,
     .cy = 8,
     .style = kLabel},
    {.id = -1,
     .className = "static",
     .text = "Strata",
     .x = 213,
     .y = 58,
     .cx = 22,
     .cy = 8,
     .style = kLabel},
    {.id = -1,
     .className = "static",
     .text = "Comments",
     .x = 80,
     .y = 74,
     .cx = 35,
     .cy = 8,
     .style = kLabel},
    // The preview: drawn by its dialog, never clicked.
    {.id = SelectPatternDlg::kPreview,
     .className = "button",
     .x = 5,
     .y = 5,
     .cx = 65,
     .cy = 79,
     .style = WS_VISIBLE | WS_DISABLED | BS_OWNERDRAW},
    {.id = -1, .className = "BorShade", .x = 78, .y = 55, .cx = 176, .cy = 32, .style = WS_VISIBLE},
}};

// The size leaves a margin of 3 beyond the controls: the list ends at x = 78 + 176 = 254 of 257,
// and the buttons end at y = 90 + 14 = 104 of 107. Moving or widening a control at the edge means
// changing cx or cy as well.
constexpr DialogTemplate kPatterns{
    .caption = "Select Pattern",
    .style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
    .x = 9,
    .y = 115,
    .cx = 257,
    .cy = 107,
    .items = kPatternsItems,
};

}  // namespace

// The reference is to a constant with static storage, so the descriptor in Terrix1.cpp can keep
// its address for the whole run.
const DialogTemplate& Terrix1PatternsTemplate() {
    return kPatterns;
}

}  // namespace terrix::programs
