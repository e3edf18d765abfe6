#pragma once

// A window system on the headless backend with the real dialog font and controls, an owner
// window, and a dialog to run from a script; a message filter older than the dialog's sees
// what its keyboard handling lets through.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/controls/Controls.h"
#include "platform/dialogs/DialogFrame.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/fonts/TtfFontSource.h"
#include "platform/testing/HeadlessFixture.h"

namespace terrix::platform::testing {

// A dialog like the programs' own: a label and its edit, a check box, a group of three radio
// buttons, a list box, a push button and OK and Cancel, in tab order, and a frame around them.
inline constexpr DialogItem kDemoItems[] = {
    {.className = "static", .text = "&Delay", .x = 8, .y = 8, .cx = 40, .cy = 8},
    {.id = 100,
     .className = "edit",
     .text = " 5",
     .x = 50,
     .y = 6,
     .cx = 40,
     .cy = 12,
     .style = WS_TABSTOP | WS_GROUP},
    {.id = 110,
     .className = "button",
     .text = "&Shadowing",
     .x = 8,
     .y = 24,
     .cx = 80,
     .cy = 10,
     .style = BS_AUTOCHECKBOX | WS_TABSTOP | WS_GROUP},
    {.id = 140,
     .className = "BorRadio",
     .text = "S&ine",
     .x = 8,
     .y = 38,
     .cx = 60,
     .cy = 10,
     .style = WS_TABSTOP | WS_GROUP},
    {.id = 141, .className = "BorRadio", .text = "S&quare", .x = 8, .y = 50, .cx = 60, .cy = 10},
    {.id = 142, .className = "BorRadio", .text = "Sa&wtooth", .x = 8, .y = 62, .cx = 60, .cy = 10},
    {.id = 150,
     .className = "listbox",
     .x = 100,
     .y = 24,
     .cx = 60,
     .cy = 48,
     .style = WS_TABSTOP | WS_GROUP},
    {.id = 200,
     .className = "button",
     .text = "&Add",
     .x = 8,
     .y = 80,
     .cx = 40,
     .cy = 14,
     .style = BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP},
    {.id = IDOK,
     .className = "button",
     .text = "OK",
     .x = 60,
     .y = 80,
     .cx = 40,
     .cy = 14,
     .style = BS_DEFPUSHBUTTON | WS_TABSTOP},
    {.id = IDCANCEL,
     .className = "button",
     .text = "Cancel",
     .x = 112,
     .y = 80,
     .cx = 40,
     .cy = 14,
     .style = BS_PUSHBUTTON | WS_TABSTOP},
    {.id = 101, .className = "BorShade", .x = 4, .y = 4, .cx = 162, .cy = 72},
};
inline constexpr DialogTemplate kDemo{
    .caption = "Demo", .x = 20, .y = 10, .cx = 170, .cy = 100, .items = kDemoItems};

inline constexpr std::string_view kControlClasses[] = {"button", "BorRadio", "BorShade",
                                                       "static", "edit",     "listbox"};

class DialogTest : public HeadlessTest {
  protected:
    DialogTest() {
        system.SetFontSource(&fonts_);
        InstallMessageBox(system);
        RegisterControls(system);
        passedFilter_ = system.AddMessageFilter([this](const MSG& msg) {
            if (msg.message == WM_KEYDOWN || msg.message == WM_CHAR ||
                msg.message == WM_SYSKEYDOWN || msg.message == WM_SYSCHAR) {
                passed.push_back(Passing{msg.message, system.GetDlgCtrlID(msg.hwnd), msg.wParam});
            }
            return false;
        });
        owner = MakeWindow(WS_POPUP, RECT{100, 100, 300, 200});
        system.ShowWindow(owner, SW_SHOWNORMAL);
    }
    ~DialogTest() override {
        system.RemoveMessageFilter(passedFilter_);
        system.SetFontSource(nullptr);
    }

    // Runs the dialog until it ends; the code it ended with, or nothing when the script ended
    // first. `dialog` is the window while it runs; `commands` the ids of the WM_COMMAND
    // BN_CLICKED it got.
    std::optional<int> Run(const DialogTemplate& t, DialogProc proc = nullptr) {
        return backend.Run([&] {
            return DialogBoxIndirect(
                system, t, owner, [&](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
                    if (message == WM_INITDIALOG) {
                        dialog = hwnd;
                    }
                    if (message == WM_COMMAND && CommandCode(lParam) == BN_CLICKED) {
                        commands.push_back(wParam);
                    }
                    return proc ? proc(hwnd, message, wParam, lParam) : 0;
                });
        });
    }

    HWND Item(int id) const { return system.GetDlgItem(dialog, id); }
    std::string Text(int id) {
        char text[64];
        GetDlgItemText(system, dialog, id, text, sizeof text);
        return text;
    }
    // An edit's selection: from its start to its end.
    std::pair<int, int> Selection(int id) {
        const LRESULT sel = system.SendMessage(Item(id), EM_GETSEL, 0, 0);
        return {LOWORD(sel), HIWORD(sel)};
    }
    bool HasDefaultLook(int id) {
        return (system.SendMessage(Item(id), WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON) != 0;
    }
    // The keys and characters that went past the dialog's keyboard handling to a control.
    std::vector<WPARAM> Passed(UINT message, int id) const {
        std::vector<WPARAM> out;
        for (const Passing& p : passed) {
            if (p.message == message && p.id == id) {
                out.push_back(p.wParam);
            }
        }
        return out;
    }
    // The id of the control with the focus; 0 when the focus is on none of the dialog's.
    int FocusedId() const {
        const HWND focus = system.GetFocus();
        return system.IsChild(dialog, focus) ? system.GetDlgCtrlID(focus) : 0;
    }
    // The centre of a control on the screen.
    POINT CentreOf(int id) const {
        RECT d;
        RECT c;
        system.GetWindowRect(dialog, d);
        system.GetWindowRect(Item(id), c);
        return POINT{d.left + (c.left + c.right) / 2, d.top + (c.top + c.bottom) / 2};
    }
    const Font& DialogFont() {
        std::string error;
        const Font* font = system.DialogFont(error);
        EXPECT_NE(font, nullptr) << error;
        return *font;
    }
    // The close box of the dialog, on the screen.
    RECT CloseBoxOnScreen() {
        RECT d;
        system.GetWindowRect(dialog, d);
        const DialogFrameLayout frame = LayOutDialogFrame(
            DialogFont(), SIZE{d.width() - 2 * StylePainter::kDialogFrameWidth, 0});
        return Offset(frame.closeBox, d.left, d.top);
    }

    TtfFontSource fonts_;
    int passedFilter_ = 0;
    HWND owner;
    HWND dialog;
    std::vector<WPARAM> commands;
    struct Passing {
        UINT message;
        int id;  // of the control it went to
        WPARAM wParam;
    };
    std::vector<Passing> passed;
};

}  // namespace terrix::platform::testing
