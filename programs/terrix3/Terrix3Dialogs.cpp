/*
 * Lays out the Generate Pattern dialog as constant data: the seed, strata and comment edits, the
 * buttons, the list and a preview. The ids come from GeneratePatternDlg, so the dialog code and
 * the template name the same controls; captions and shaded frames share the id -1. The accessor at
 * the end returns the finished template by reference. Each edit's width also limits its text, so
 * the seed edit's cx of 59 decides how long a typed seed can be.
 */
#include "programs/terrix3/Terrix3Dialogs.h"

#include <array>

#include "patterns/dialogs/GeneratePatternDlg.h"

namespace terrix::programs {
namespace {

using namespace platform;
using editors::GeneratePatternDlg;

// Without ES_AUTOHSCROLL an edit holds only what its width shows.
constexpr DWORD kEdit = WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_LEFT;
// OK has BS_DEFPUSHBUTTON instead, which makes it the button that Enter presses.
constexpr DWORD kButton = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
// No WS_TABSTOP, so Tab passes over the captions.
constexpr DWORD kLabel = WS_VISIBLE | SS_LEFT;
// LBS_NOTIFY makes the list tell its dialog about selections and double-clicks.
// LBS_DISABLENOSCROLL keeps the scroll bar in view, greyed, while the entries all fit, so the
// list's width for text does not change as entries are added.
constexpr DWORD kList =
    WS_VISIBLE | WS_BORDER | WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_DISABLENOSCROLL;
// WS_DISABLED keeps the picture from taking clicks or the focus, and BS_OWNERDRAW leaves its
// painting to the dialog.
constexpr DWORD kPreview = WS_VISIBLE | WS_DISABLED | BS_OWNERDRAW;

// Template order is tab order.
constexpr std::array<DialogItem, 15> kPatternsItems = {{
    {.id = GeneratePatternDlg::kSeedEdit,
     .className = "edit",
     .x = 154,
     .y = 57,
     .cx = 59,
     .cy = 12,
     .style = kEdit},
    {.id = GeneratePatternDlg::kStrataEdit,
     .className = "edit",
     .x = 240,
     .y = 57,
     .cx = 12,
     .cy = 12,
     .style = kEdit},
    {.id = GeneratePatternDlg::kCommentEdit,
     .className = "edit",
     .x = 115,
     .y = 71,
     .cx = 137,
     .cy = 12,
     .style = kEdit},
    {.id = IDOK,
     .className = "button",
     .text = "OK",
     .x = 3,
     .y = 89,
     .cx = 25,
     .cy = 14,
     .style = WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON},
    {.id = IDCANCEL,
     .className = "button",
     .text = "Cancel",
     .x = 33,
     .y = 89,
     .cx = 40,
     .cy = 14,
     .style = kButton},
    {.id = GeneratePatternDlg::kAdd,
     .className = "button",
     .text = "Add",
     .x = 77,
     .y = 89,
     .cx = 60,
     .cy = 14,
     .style = kButton},
    {.id = GeneratePatternDlg::kDelete,
     .className = "button",
     .text = "Delete",
     .x = 142,
     .y = 89,
     .cx = 56,
     .cy = 14,
     .style = kButton},
    {.id = GeneratePatternDlg::kUpdate,
     .className = "button",
     .text = "Update",
     .x = 203,
     .y = 89,
     .cx = 52,
     .cy = 14,
     .style = kButton},
    {.id = -1, .className = "BorShade", .x = 3, .y = 3, .cx = 70, .cy = 84, .style = WS_VISIBLE},
    {.id = GeneratePatternDlg::kList,
     .className = "listbox",
     .x = 78,
     .y = 4,
     .cx = 176,
     .cy = 50,
     .style = kList},
    {.id = -1,
     .className = "static",
     .text = "Seed (e.g. TryThis452)",
     .x = 79,
     .y = 58,
     .cx = 74,
     .cy = 8,
     .style = kLabel},
    {.id = -1,
     .className = "static",
     .text = "Strata",
     .x = 218,
     .y = 58,
     .cx = 19,
     .cy = 8,
     .style = kLabel},
    {.id = -1,
     .className = "static",
     .text = "Comments",
     .x = 79,
     .y = 72,
     .cx = 34,
     .cy = 8,
     .style = kLabel},
    // The preview: drawn by its dialog, never clicked.
    {.id = GeneratePatternDlg::kPreview,
     .className = "button",
     .x = 5,
     .y = 5,
     .cx = 65,
     .cy = 80,
     .style = kPreview},
    {.id = -1, .className = "BorShade", .x = 77, .y = 55, .cx = 178, .cy = 32, .style = WS_VISIBLE},
}};

// The size leaves a margin of 3: the Update button ends at x = 203 + 52 = 255 of 258 and at y = 89
// + 14 = 103 of 106. A control moved past those edges needs a larger cx or cy.
constexpr DialogTemplate kPatterns{
    .caption = "Generate Pattern",
    .style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
    .x = 5,
    .y = 58,
    .cx = 258,
    .cy = 106,
    .items = kPatternsItems,
};

}  // namespace

// Refers to a constant with static storage, so the descriptor in Terrix3.cpp can keep the address.
const DialogTemplate& Terrix3PatternsTemplate() {
    return kPatterns;
}

}  // namespace terrix::programs
