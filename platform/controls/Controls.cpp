#include "platform/controls/Controls.h"

#include <memory>

#include "platform/controls/CheckBox.h"
#include "platform/controls/ControlWindow.h"
#include "platform/controls/Edit.h"
#include "platform/controls/ListBox.h"
#include "platform/controls/OwnerDrawButton.h"
#include "platform/controls/PushButton.h"
#include "platform/controls/RadioButton.h"
#include "platform/controls/ShadeFrame.h"
#include "platform/controls/Static.h"

namespace terrix::platform {
namespace {

template <typename Control>
std::unique_ptr<ControlWindow> Make(WindowSystem& system, HWND hwnd, const StylePainter& look) {
    return std::make_unique<Control>(system, hwnd, look);
}

// One class for the kinds of buttons: the style picks the kind.
std::unique_ptr<ControlWindow> MakeButton(WindowSystem& system, HWND hwnd,
                                          const StylePainter& look) {
    switch (system.GetStyle(hwnd) & BS_TYPEMASK) {
        case BS_AUTOCHECKBOX:
            return Make<CheckBox>(system, hwnd, look);
        case BS_AUTORADIOBUTTON:
            return Make<RadioButton>(system, hwnd, look);
        case BS_OWNERDRAW:
            return Make<OwnerDrawButton>(system, hwnd, look);
        default:
            return Make<PushButton>(system, hwnd, look);
    }
}

void Register(WindowSystem& system, const std::shared_ptr<const StylePainter>& look,
              const char* name, ControlWindow::Factory make, bool mouseTransparent = false) {
    WNDCLASS wc;
    wc.lpszClassName = name;
    wc.lpfnWndProc = [&system, look, make](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        return ControlWindow::Procedure(system, *look, make, hwnd, message, wParam, lParam);
    };
    // No background: every control paints all it owns, and a shade frame nothing inside.
    wc.mouseTransparent = mouseTransparent;
    system.RegisterClass(wc);
}

}  // namespace

void RegisterControls(WindowSystem& system) {
    // One look for all of them, kept by their classes for as long as the window system.
    const auto look = std::make_shared<const StylePainter>();
    Register(system, look, "button", &MakeButton);
    Register(system, look, "BorRadio", &Make<RadioButton>);
    Register(system, look, "BorShade", &Make<ShadeFrame>, true);
    Register(system, look, "static", &Make<Static>);
    Register(system, look, "edit", &Make<Edit>);
    Register(system, look, "listbox", &Make<ListBox>);
}

}  // namespace terrix::platform
