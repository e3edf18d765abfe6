/*
 * Plays six control window classes through one shared window procedure, so that a dialog can be
 * driven and its effects on the controls read back. The constructor binds each class name into a
 * lambda that forwards to Procedure, which keeps what it learns in the FakeControl that Of finds
 * for the window. CodeOf decides the kind of a control, and both the answer to WM_GETDLGCODE and
 * the effect of Click follow from it. State is filled in at WM_CREATE, and entries stay in the map
 * after WM_DESTROY, so a test can still inspect the controls of a closed dialog.
 */
#include "platform/dialogs/tests/FakeControls.h"

#include <cstring>

#include "platform/gdi/Painter.h"

namespace terrix::platform::testing {

FakeControls::FakeControls(WindowSystem& system) : system_(system) {
    for (const char* name : {"button", "BorRadio", "BorShade", "static", "edit", "listbox"}) {
        WNDCLASS wc;
        wc.lpszClassName = name;
        const std::string className = name;
        // The lambda holds this, so the object has to outlive the windows of these classes. The
        // name is captured by value because the loop's string ends with its iteration.
        wc.lpfnWndProc = [this, className](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
            return Procedure(className, hwnd, message, wParam, lParam);
        };
        system_.RegisterClass(wc);
    }
}

LRESULT FakeControls::CodeOf(const FakeControl& c) const {
    if (c.className == "edit") {
        return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    }
    if (c.className == "listbox") {
        return DLGC_WANTARROWS;
    }
    if (c.className == "static" || c.className == "BorShade") {
        return DLGC_STATIC;
    }
    if (c.className == "BorRadio") {
        return DLGC_RADIOBUTTON | DLGC_BUTTON;
    }
    // The remaining class, "button", is told apart by its type bits. A check box, for example,
    // falls to the default, and Click toggles what has plain DLGC_BUTTON.
    switch (c.style & BS_TYPEMASK) {
        case BS_PUSHBUTTON:
            return DLGC_UNDEFPUSHBUTTON | DLGC_BUTTON;
        case BS_DEFPUSHBUTTON:
            return DLGC_DEFPUSHBUTTON | DLGC_BUTTON;
        case BS_AUTORADIOBUTTON:
            return DLGC_RADIOBUTTON | DLGC_BUTTON;
        default:
            return DLGC_BUTTON;
    }
}

void FakeControls::Click(HWND hwnd) {
    FakeControl& c = Of(hwnd);
    const LRESULT code = CodeOf(c);
    if ((code & DLGC_RADIOBUTTON) != 0) {
        // Itself on, the others of its group off.
        const HWND parent = system_.GetParent(hwnd);
        const std::vector<HWND> siblings = system_.GetChildren(parent);
        for (HWND s : siblings) {
            // Of makes an empty entry for a sibling that is not one of the fakes; its style 0
            // reads as a push button, so it is passed over.
            if ((CodeOf(Of(s)) & DLGC_RADIOBUTTON) != 0 && s != hwnd) {
                Of(s).checked = false;
                system_.InvalidateRect(s, nullptr, false);
            }
        }
        Of(hwnd).checked = true;
    } else if ((code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) == 0) {
        c.checked = !c.checked;
    }
    system_.InvalidateRect(hwnd, nullptr, false);
    // Sent last, so that the parent's handler already finds the new check state, and nothing here
    // touches the control after the handler has run.
    system_.SendMessage(system_.GetParent(hwnd), WM_COMMAND,
                        static_cast<WPARAM>(system_.GetDlgCtrlID(hwnd)),
                        CommandParam(hwnd, BN_CLICKED));
}

LRESULT FakeControls::Procedure(const std::string& className, HWND hwnd, UINT message,
                                WPARAM wParam, LPARAM lParam) {
    FakeControl& c = Of(hwnd);
    switch (message) {
        case WM_CREATE:
            c.className = className;
            c.style = system_.GetStyle(hwnd);
            c.text = system_.GetWindowText(hwnd);
            return 0;
        case WM_DESTROY:
            return 0;
        case WM_GETDLGCODE:
            return CodeOf(c);
        case WM_SETTEXT:
            // Stored before EN_UPDATE goes out, so that a parent reading the text in its handler
            // gets the new one. lParam must point to a terminated string.
            c.text = reinterpret_cast<const char*>(lParam);
            if (className == "edit") {
                system_.SendMessage(system_.GetParent(hwnd), WM_COMMAND,
                                    static_cast<WPARAM>(system_.GetDlgCtrlID(hwnd)),
                                    CommandParam(hwnd, EN_UPDATE));
            }
            system_.InvalidateRect(hwnd, nullptr, false);
            return TRUE;
        case WM_GETTEXT: {
            if (wParam == 0) {
                return 0;
            }
            // wParam counts the terminator too: for "Hello" and a buffer of 4, n is min(5, 3) = 3,
            // "Hel" and a zero are written, and 3 is returned. The test for 0 above keeps the
            // subtraction from wrapping round.
            const std::size_t n = std::min<std::size_t>(c.text.size(), wParam - 1u);
            std::memcpy(reinterpret_cast<char*>(lParam), c.text.data(), n);
            reinterpret_cast<char*>(lParam)[n] = '\0';
            return static_cast<LRESULT>(n);
        }
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            c.focused = message == WM_SETFOCUS;
            system_.InvalidateRect(hwnd, nullptr, false);
            return 0;
        case WM_KEYDOWN:
            c.keys.push_back(wParam);
            return 0;
        case WM_CHAR:
            if (className == "edit") {
                c.typed.push_back(static_cast<char>(wParam));
            }
            return 0;
        case EM_SETSEL:
            c.selection = lParam;
            // The low word is the start and the high word the end, so 0xFFFF0000 counts as
            // selecting everything, while 0x00050002 is just recorded.
            if (LOWORD(lParam) == 0 && HIWORD(lParam) == 0xFFFF) {
                ++c.selectAllCount;
            }
            system_.InvalidateRect(hwnd, nullptr, false);
            return 0;
        case BM_GETCHECK:
            return c.checked ? BST_CHECKED : BST_UNCHECKED;
        case BM_SETCHECK:
            // Unlike Click, this sends the parent no WM_COMMAND and leaves the other radio buttons
            // alone.
            c.checked = wParam == BST_CHECKED;
            system_.InvalidateRect(hwnd, nullptr, false);
            return 0;
        case BM_SETSTYLE:
            // Replaces the type bits alone, so the window style bits read at WM_CREATE survive a
            // change of the default button.
            c.style = (c.style & ~BS_TYPEMASK) | (wParam & BS_TYPEMASK);
            system_.InvalidateRect(hwnd, nullptr, false);
            return 0;
        case BM_CLICK:
            Click(hwnd);
            return 0;
        case WM_LBUTTONDOWN:
            if (className != "static" && className != "BorShade") {
                system_.SetFocus(hwnd);
            }
            return 0;
        case WM_LBUTTONUP:
            if (className == "button" || className == "BorRadio") {
                Click(hwnd);
            }
            return 0;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            system_.BeginPaint(hwnd, ps);
            RECT r;
            system_.GetClientRect(hwnd, r);
            Painter painter(system_.TargetOf(ps.hdc));
            // Focus hides the check colour: a control both focused and checked is painted in
            // kFocused.
            painter.Fill(r, c.focused ? kFocused : c.checked ? kChecked : kFace);
            if ((c.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON && className == "button") {
                painter.Frame(r, kDefault);
            }
            system_.EndPaint(hwnd, ps);
            return 0;
        }
        default:
            return system_.DefWindowProc(hwnd, message, wParam, lParam);
    }
}

}  // namespace terrix::platform::testing
