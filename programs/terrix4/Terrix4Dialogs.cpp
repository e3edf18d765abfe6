/*
 * Lays out the Generate Pattern dialog as constants: a table of controls, the styles they share,
 * and a template that joins the table to a caption and a size. Controls that take input or are
 * drawn have ids of their own, while the labels and BorShade panels share -1. The panels surround
 * the preview, the wave shapes and the edits, so a control that moves may need its panel moved
 * too.
 */
#include "programs/terrix4/Terrix4Dialogs.h"

#include <array>

#include "patterns/dialogs/GeneratePatternDlg.h"

namespace terrix::programs {
namespace {

using namespace platform;
using editors::GeneratePatternDlg;

// Without ES_AUTOHSCROLL an edit holds only what its width shows.
constexpr DWORD kEdit = WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_LEFT;
// OK does not use this style: it has BS_DEFPUSHBUTTON instead, which makes it the button that
// Enter presses.
constexpr DWORD kButton = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
// No WS_TABSTOP, so Tab passes the labels by.
constexpr DWORD kLabel = WS_VISIBLE | SS_LEFT;
// LBS_DISABLENOSCROLL greys the scroll bar instead of hiding it when the entries fit, so the room
// for text stays the same as patterns come and go. LBS_NOTIFY tells the dialog of selections and
// double clicks.
constexpr DWORD kList =
    WS_VISIBLE | WS_BORDER | WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_DISABLENOSCROLL;
// WS_DISABLED keeps mouse and keyboard away; BS_OWNERDRAW leaves the painting to the parent.
constexpr DWORD kPreview = WS_VISIBLE | WS_DISABLED | BS_OWNERDRAW;
constexpr DWORD kRadio = WS_VISIBLE | WS_TABSTOP | BS_AUTORADIOBUTTON;

// Template order is tab order.
constexpr std::array<DialogItem, 19> kPatternsItems = {{
    {.id = GeneratePatternDlg::kSeedEdit,
     .className = "edit",
     .x = 154,
     .y = 56,
     .cx = 59,
     .cy = 12,
     .style = kEdit},
    {.id = GeneratePatternDlg::kStrataEdit,
     .className = "edit",
     .x = 240,
     .y = 56,
     .cx = 12,
     .cy = 12,
     .style = kEdit},
    {.id = GeneratePatternDlg::kCommentEdit,
     .className = "edit",
     .x = 116,
     .y = 70,
     .cx = 136,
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
     .x = 78,
     .y = 89,
     .cx = 59,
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
    {.id = -1, .className = "BorShade", .x = 3, .y = 3, .cx = 70, .cy = 48, .style = WS_VISIBLE},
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
     .x = 80,
     .y = 57,
     .cx = 73,
     .cy = 8,
     .style = kLabel},
    {.id = -1,
     .className = "static",
     .text = "Strata",
     .x = 219,
     .y = 57,
     .cx = 20,
     .cy = 8,
     .style = kLabel},
    {.id = -1,
     .className = "static",
     .text = "Comments",
     .x = 80,
     .y = 71,
     .cx = 35,
     .cy = 8,
     .style = kLabel},
    // The preview: drawn by its dialog, never clicked.
    {.id = GeneratePatternDlg::kPreview,
     .className = "button",
     .x = 5,
     .y = 5,
     .cx = 65,
     .cy = 44,
     .style = kPreview},
    {.id = -1, .className = "BorShade", .x = 3, .y = 53, .cx = 70, .cy = 32, .style = WS_VISIBLE},
    {.id = GeneratePatternDlg::kSineRadio,
     .className = "BorRadio",
     .text = "Sine Waves",
     .x = 6,
     .y = 55,
     .cx = 58,
     .cy = 10,
     .style = kRadio},
    {.id = GeneratePatternDlg::kSquareRadio,
     .className = "BorRadio",
     .text = "Square Waves",
     .x = 6,
     .y = 64,
     .cx = 58,
     .cy = 10,
     .style = kRadio},
    {.id = GeneratePatternDlg::kSawtoothRadio,
     .className = "BorRadio",
     .text = "Sawtooth Waves",
     .x = 6,
     .y = 73,
     .cx = 61,
     .cy = 10,
     .style = kRadio},
    {.id = -1, .className = "BorShade", .x = 78, .y = 55, .cx = 177, .cy = 30, .style = WS_VISIBLE},
}};

// The size leaves a margin of 3: the rightmost items end at 203 + 52 = 255 of 258, the lowest at
// 89 + 14 = 103 of 106. An item that reaches further needs a larger window.
constexpr DialogTemplate kPatterns{
    .caption = "Generate Pattern",
    .style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
    .x = 6,
    .y = 79,
    .cx = 258,
    .cy = 106,
    .items = kPatternsItems,
};

}  // namespace

const DialogTemplate& Terrix4PatternsTemplate() {
    return kPatterns;
}

}  // namespace terrix::programs
