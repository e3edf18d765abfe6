/*
 * Describes the options dialog as constant data: an array of nine controls, and a template that
 * refers to it. The ids of the controls that OptionsDlg reads come from that class, so the layout
 * and the code share one set of numbers. Both objects have static storage, so the reference handed
 * out stays valid for the whole run.
 */
#include "shell/OptionsTemplate.h"

#include <array>

#include "shell/OptionsDlg.h"

namespace terrix::shell {

using namespace platform;

namespace {

constexpr DWORD kDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
constexpr DWORD kLabel = WS_VISIBLE | SS_LEFT;
// BS_AUTOCHECKBOX changes its own state at a click, so the dialog needs no click handler. Items
// that begin a group add WS_GROUP: Invert colours has it and Invert contours does not, which lets
// the arrow keys move between the two.
constexpr DWORD kCheck = WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX;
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
    {.id = OptionsDlg::kDelayId,
     .className = "edit",
     .x = 82,
     .y = 14,
     .cx = 30,
     .cy = 12,
     .style = WS_VISIBLE | WS_BORDER | WS_TABSTOP | WS_GROUP | ES_LEFT},
    {.id = OptionsDlg::kShadowingId,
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
    {.id = OptionsDlg::kInvertColoursId,
     .className = "button",
     .text = "Invert &colours",
     .x = 22,
     .y = 59,
     .cx = 100,
     .cy = 10,
     .style = kCheck | WS_GROUP},
    {.id = OptionsDlg::kInvertContoursId,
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

// The frame spans 6 to 144 across, leaving 6 on both sides of the 150. The buttons end at 94 + 14
// = 108, leaving 6 below. A new row needs the frame, the buttons and cy moved together.
constexpr DialogTemplate kOptions{
    .caption = "Options",
    .style = kDialogStyle,
    .x = 20,
    .y = 20,
    .cx = 150,
    .cy = 114,
    .items = kOptionsItems,
};

}  // namespace

const DialogTemplate& OptionsTemplate() {
    return kOptions;
}

}  // namespace terrix::shell
