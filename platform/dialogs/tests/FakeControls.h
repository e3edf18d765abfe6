#pragma once

// Stand-ins for the platform's controls, enough for the dialog's keyboard and set-up: each
// keeps its text, answers WM_GETDLGCODE for its kind, clicks on BM_CLICK and a mouse click,
// checks and unchecks, wears the default look it is given, and paints its state in a colour
// of its own, so that a test sees what the dialog did to it.

#include <map>
#include <string>
#include <vector>

#include "platform/base/Types.h"
#include "platform/system/WindowSystem.h"

namespace terrix::platform::testing {

struct FakeControl {
    std::string className;
    DWORD style = 0;  // the button style in the low bits moves with BM_SETSTYLE
    std::string text;
    bool checked = false;
    bool focused = false;
    LPARAM selection = -1;   // the last EM_SETSEL's lParam; -1 before any
    std::string typed;       // WM_CHAR characters an edit took
    std::vector<UINT> keys;  // WM_KEYDOWN keys it took
    int selectAllCount = 0;  // EM_SETSEL to select the whole text
};

class FakeControls {
  public:
    // Registers "button", "BorRadio", "BorShade", "static", "edit" and "listbox".
    explicit FakeControls(WindowSystem& system);

    FakeControl& Of(HWND hwnd) { return controls_[hwnd.value]; }
    bool IsDefaultLook(HWND hwnd) { return (Of(hwnd).style & BS_TYPEMASK) == BS_DEFPUSHBUTTON; }

    // The colours they paint in.
    static constexpr COLORREF kFace = RGB(192, 192, 192);
    static constexpr COLORREF kFocused = RGB(0, 128, 0);
    static constexpr COLORREF kChecked = RGB(128, 0, 128);
    static constexpr COLORREF kDefault = RGB(0, 0, 255);

  private:
    LRESULT Procedure(const std::string& className, HWND hwnd, UINT message, WPARAM wParam,
                      LPARAM lParam);
    LRESULT CodeOf(const FakeControl& c) const;
    void Click(HWND hwnd);

    WindowSystem& system_;
    std::map<std::uint32_t, FakeControl> controls_;
};

}  // namespace terrix::platform::testing
