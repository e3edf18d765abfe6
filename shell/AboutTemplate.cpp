#include "shell/AboutTemplate.h"

#include <array>

#include "shell/AboutDlg.h"

namespace terrix::shell {

using namespace platform;

namespace {

constexpr DWORD kDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
constexpr DWORD kLabel = WS_VISIBLE | SS_LEFT;
constexpr DWORD kFrame = WS_VISIBLE;
constexpr DWORD kCentred = WS_VISIBLE | SS_CENTER;

constexpr std::array<DialogItem, 12> kAboutItems = {{
    // The program's icon, drawn by the dialog, in a small frame.
    {.id = AboutDlg::kIconId,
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
    {.id = AboutDlg::kVersionId,
     .className = "static",
     .x = 86,
     .y = 17,
     .cx = 40,
     .cy = 8,
     .style = kLabel},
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

const DialogTemplate& AboutTemplate() {
    return kAbout;
}

}  // namespace terrix::shell
