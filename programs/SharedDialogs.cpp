/*
 * Holds the layouts of the Options and About dialogs as compile-time tables and hands out
 * references to them. The accessors return the same constant objects on each call, so a caller may
 * keep the reference. Ids 100 and 110 occur in both tables for different controls, so an id has a
 * meaning only together with its dialog.
 */
#include "programs/SharedDialogs.h"

#include <array>

namespace terrix::programs {

using namespace platform;

namespace {

constexpr DWORD kDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
// Without WS_TABSTOP the focus passes over labels; the mnemonic of "&Delay" moves it to edit
// control 100, the next item.
constexpr DWORD kLabel = WS_VISIBLE | SS_LEFT;
// BS_AUTOCHECKBOX flips its own mark when clicked. WS_GROUP is left to the items: 120 has it and
// 121 does not, so these two form one group that the arrow keys move within.
constexpr DWORD kCheck = WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX;
// In both tables a frame comes after the items it surrounds.
constexpr DWORD kFrame = WS_VISIBLE;

// Template order is tab order; a label comes just before the control its mnemonic reaches.
constexpr std::array<DialogItem, 9> kOptionsItems = {{
    {.className = "static",
     .text = "&Delay (minutes)",
     .x = 14,
     .y = 16,
     .cx = 64,
     .cy = 8,
     .style = kLabel},
    // Wide enough for five digits: every delay up to 32767 can be typed and is read whole.
    {.id = 100,
     .className = "edit",
     .x = 82,
     .y = 14,
     .cx = 30,
     .cy = 12,
     .style = WS_VISIBLE | WS_BORDER | WS_TABSTOP | WS_GROUP | ES_LEFT},
    {.id = 110,
     .className = "button",
     .text = "&Shadowing",
     .x = 14,
     .y = 32,
     .cx = 100,
     .cy = 10,
     .style = kCheck | WS_GROUP},
    {.className = "static",
     .text = "Every second scan:",
     .x = 14,
     .y = 48,
     .cx = 100,
     .cy = 8,
     .style = kLabel},
    {.id = 120,
     .className = "button",
     .text = "Invert &colours",
     .x = 22,
     .y = 59,
     .cx = 100,
     .cy = 10,
     .style = kCheck | WS_GROUP},
    {.id = 121,
     .className = "button",
     .text = "Invert c&ontours",
     .x = 22,
     .y = 71,
     .cx = 100,
     .cy = 10,
     .style = kCheck},
    {.id = 101, .className = "BorShade", .x = 6, .y = 6, .cx = 138, .cy = 82, .style = kFrame},
    {.id = IDOK,
     .className = "button",
     .text = "OK",
     .x = 32,
     .y = 94,
     .cx = 40,
     .cy = 14,
     .style = WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON},
    {.id = IDCANCEL,
     .className = "button",
     .text = "Cancel",
     .x = 78,
     .y = 94,
     .cx = 40,
     .cy = 14,
     .style = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON},
}};

// The sizes fit the items: the frame ends at 6 + 138 = 144, leaving 6 on the right as on the left,
// and the buttons run from 32 to 118, leaving 32 on both sides. Moving or widening an item means
// redoing these sums.
constexpr DialogTemplate kOptions{
    .caption = "Options",
    .style = kDialogStyle,
    .x = 20,
    .y = 20,
    .cx = 150,
    .cy = 114,
    .items = kOptionsItems,
};

constexpr DWORD kCentred = WS_VISIBLE | SS_CENTER;

// OK is the only tab stop here. The icon button is owner-drawn, so it stays blank unless the
// dialog paints it on WM_DRAWITEM; it sits 3 inside its frame on all sides (8 to 36 around 11 to
// 33). Item 100 starts with no text.
constexpr std::array<DialogItem, 12> kAboutItems = {{
    // The program's icon, drawn by the dialog, in a small frame.
    {.id = 110,
     .className = "button",
     .x = 11,
     .y = 10,
     .cx = 22,
     .cy = 22,
     .style = WS_VISIBLE | BS_OWNERDRAW},
    {.className = "BorShade", .x = 8, .y = 7, .cx = 28, .cy = 28, .style = kFrame},
    {.className = "static",
     .text = "Version",
     .x = 52,
     .y = 17,
     .cx = 40,
     .cy = 8,
     .style = kLabel},
    {.id = 100, .className = "static", .x = 86, .y = 17, .cx = 40, .cy = 8, .style = kLabel},
    {.className = "BorShade", .x = 44, .y = 7, .cx = 128, .cy = 28, .style = kFrame},
    {.className = "static",
     .text = "Terrix",
     .x = 14,
     .y = 48,
     .cx = 152,
     .cy = 8,
     .style = kCentred},
    {.className = "static",
     .text = "Copyright (C) the Terrix authors",
     .x = 14,
     .y = 60,
     .cx = 152,
     .cy = 8,
     .style = kCentred},
    {.className = "static",
     .text = "Free software under the MIT licence",
     .x = 14,
     .y = 72,
     .cx = 152,
     .cy = 8,
     .style = kCentred},
    {.className = "BorShade", .x = 8, .y = 42, .cx = 164, .cy = 42, .style = kFrame},
    {.className = "static",
     .text = "README.md",
     .x = 14,
     .y = 94,
     .cx = 152,
     .cy = 8,
     .style = kCentred},
    {.className = "BorShade", .x = 8, .y = 88, .cx = 164, .cy = 20, .style = kFrame},
    {.id = IDOK,
     .className = "button",
     .text = "OK",
     .x = 70,
     .y = 114,
     .cx = 40,
     .cy = 14,
     .style = WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON},
}};

// Centred lines run from 14 to 166 and OK from 70 to 110, so both have their middle at 90, half of
// this width.
constexpr DialogTemplate kAbout{
    .caption = "Terrix - about",
    .style = kDialogStyle,
    .x = 20,
    .y = 20,
    .cx = 180,
    .cy = 134,
    .items = kAboutItems,
};

}  // namespace

// The template is constant-initialised, so it is ready even for code that runs during static
// initialisation.
const DialogTemplate& OptionsTemplate() {
    return kOptions;
}

const DialogTemplate& AboutTemplate() {
    return kAbout;
}

}  // namespace terrix::programs
