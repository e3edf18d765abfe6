#pragma once

// A dialog as data: its caption, class, style, place and size in dialog units, and its controls
// in tab order, written as typed tables:
//
//     constexpr DialogItem kItems[] = {
//         {.id = 100, .className = "edit", .x = 8, .y = 8, .cx = 40, .cy = 12,
//          .style = WS_TABSTOP | WS_GROUP},
//         {.id = IDOK, .className = "button", .text = "OK", ..., .style = BS_DEFPUSHBUTTON},
//     };
//     constexpr DialogTemplate kOptions{.caption = "Options", .cx = 160, .cy = 90,
//                                       .items = kItems};
//
// Texts are Windows-1252 bytes. Four horizontal units make the dialog font's average character
// width, eight vertical units its line height.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Types.h"

namespace terrix::platform {

// The class of the platform's dialogs.
inline constexpr std::string_view kDialogClass = "bordlg";

struct DialogItem {
    int id = -1;  // -1: a control nobody asks for by id (a static text, a frame)
    // Every member has its default, so that a table names only what it needs.
    std::string_view className = {};
    std::string_view text = {};
    int x = 0, y = 0, cx = 0, cy = 0;
    // The control's own style; every control is made visible and a child of the dialog.
    DWORD style = 0;
};

struct DialogTemplate {
    std::string_view caption = {};
    std::string_view className = kDialogClass;
    DWORD style = 0;
    // Of the client area, from the owner's client origin (the screen's when it has none).
    int x = 0, y = 0, cx = 0, cy = 0;
    std::span<const DialogItem> items = {};
};

// The programmer's errors in a template: a class that neither the dialogs nor `knownClasses`
// have, an id other than -1 given twice, an empty size, a control reaching out of the dialog.
// One text for each; empty when the template is sound.
std::vector<std::string> CheckTemplate(const DialogTemplate& dialog,
                                       std::span<const std::string_view> knownClasses);

// The ids of `used` that no control of the template has, in the order of `used`: for a test
// that every id a dialog's handlers use exists.
std::vector<int> MissingControlIds(const DialogTemplate& dialog, std::span<const int> used);

}  // namespace terrix::platform
