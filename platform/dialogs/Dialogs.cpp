/*
 * Runs modal dialogs from templates and gives access to their controls by id. DialogBoxIndirect
 * builds the frame window, its controls and the keyboard navigation, sends WM_INITDIALOG and then
 * loops until the dialog has ended. A DialogState on its stack, reached through the window's data,
 * ties the parts together: the window procedure offers each message to the caller's procedure
 * first and handles what that leaves. Ending a dialog merely sets a flag and a code there; the
 * window is taken down when the running call returns.
 */
#include "platform/dialogs/Dialogs.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/CodePage.h"
#include "platform/controls/ButtonBehaviour.h"
#include "platform/controls/Controls.h"
#include "platform/dialogs/DialogFrame.h"
#include "platform/dialogs/DialogNavigation.h"
#include "platform/dialogs/DialogUnits.h"
#include "platform/dialogs/RunModal.h"
#include "platform/gdi/Painter.h"
#include "platform/gdi/StylePainter.h"
#include "platform/system/Resources.h"

namespace terrix::platform {
namespace {

// What a dialog window knows of itself while it runs; it lives on the stack of the call that
// runs the dialog, which outlasts the window.
struct DialogState {
    DialogState(WindowSystem& system, DialogProc p, const Font& f)
        : proc(std::move(p)), font(f), closeBox(system) {}

    DialogProc proc;
    // Held by reference, so the font must outlive the dialog's run.
    const Font& font;
    DialogFrameLayout layout;
    StylePainter look;
    ButtonBehaviour closeBox;
    // Null until the controls exist; messages that arrive before then must check it.
    DialogNavigation* navigation = nullptr;
    // 0 stands for no default button.
    int defaultId = 0;
    bool initialised = false;  // the procedure sees messages from WM_INITDIALOG on
    // The modal loop's condition; set by EndDialog or by an OK or Cancel command that the
    // procedure leaves.
    bool ended = false;
    // The result when the window disappears without anyone ending the dialog.
    int code = IDCANCEL;
    // A drag of the caption bar: where the pointer and the window were when it started.
    bool dragging = false;
    POINT grabCursor;
    POINT grabWindow;
};

// The class is checked first, because the data of any other kind of window is no DialogState.
DialogState* StateOf(WindowSystem& system, HWND hwnd) {
    if (system.GetClassName(hwnd) != kDialogClass) {
        return nullptr;
    }
    return static_cast<DialogState*>(system.GetWindowData(hwnd));
}

// `r` moved as little as it takes to lie wholly within `screen`; its top left corner on the
// screen when it is larger.
RECT OntoScreen(const RECT& r, const RECT& screen) {
    // The outer max lets the left edge win. On a screen from 0 to 800, a window 200 wide at 700
    // moves to 600, while one 1000 wide gives min(700, -200) and ends at 0.
    const int x = std::max(screen.left, std::min(r.left, screen.right - r.width()));
    const int y = std::max(screen.top, std::min(r.top, screen.bottom - r.height()));
    return Offset(r, x - r.left, y - r.top);
}

// Reckons from where the drag began, not from the last step, so a window held back at the screen's
// edge meets the pointer again at the same spot. Grabbed at 100 with the window at 40, a pointer
// at 130 puts the window at 70. Screen coordinates are needed, since the window's own shift as it
// moves.
void DragTo(WindowSystem& system, HWND hwnd, DialogState& state) {
    const POINT cursor = system.GetCursorPos();
    RECT now;
    system.GetWindowRect(hwnd, now);
    const int x = state.grabWindow.x + cursor.x - state.grabCursor.x;
    const int y = state.grabWindow.y + cursor.y - state.grabCursor.y;
    const RECT moved =
        OntoScreen(Offset(now, x - now.left, y - now.top), system.backend().ScreenRect());
    if (moved != now) {
        system.MoveWindow(hwnd, moved.left, moved.top, moved.width(), moved.height());
    }
}

// The dialog's own handling of what its procedure leaves.
LRESULT DefaultDialogProcessing(WindowSystem& system, HWND hwnd, DialogState& state, UINT message,
                                WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT: {
            PAINTSTRUCT ps;
            system.BeginPaint(hwnd, ps);
            Painter painter = Painter(system.TargetOf(ps.hdc)).ClippedTo(ps.rcPaint);
            DrawDialogFrame(painter, state.look, state.font, state.layout,
                            AnsiToUtf8(system.GetWindowText(hwnd)), state.closeBox.pushed());
            system.EndPaint(hwnd, ps);
            return 0;
        }
        // Reports the background as done; WM_PAINT covers the whole window.
        case WM_ERASEBKGND:
            return 1;
        case WM_LBUTTONDOWN:
        case WM_MOUSEMOVE:
        case WM_LBUTTONUP: {
            // The close box sees mouse messages before the drag does, and a completed click on it
            // returns early, so it never also counts as dragging.
            const ButtonBehaviour::Outcome close =
                state.closeBox.OnMessage(hwnd, message, wParam, lParam);
            if (close != ButtonBehaviour::Outcome::None) {
                system.InvalidateRect(hwnd, &state.layout.closeBox, false);
            }
            if (close == ButtonBehaviour::Outcome::Clicked) {
                system.SendMessage(hwnd, WM_CLOSE, 0, 0);
                return 0;
            }
            // The words are signed: with the mouse captured, a point left of the window arrives as
            // 0xFFFF and must read as -1.
            const POINT at{static_cast<std::int16_t>(LOWORD(lParam)),
                           static_cast<std::int16_t>(HIWORD(lParam))};
            // No drag starts while a window already holds the mouse.
            if (message == WM_LBUTTONDOWN && !system.GetCapture() &&
                Contains(state.layout.captionBar, at) && !Contains(state.layout.closeBox, at)) {
                RECT r;
                system.GetWindowRect(hwnd, r);
                state.dragging = true;
                state.grabCursor = system.GetCursorPos();
                state.grabWindow = POINT{r.left, r.top};
                system.SetCapture(hwnd);
            } else if (state.dragging && system.GetCapture() != hwnd) {
                state.dragging = false;  // someone else took the mouse
            } else if (state.dragging) {
                // The release also moves the window, so it ends up where the button was let go.
                DragTo(system, hwnd, state);
                if (message == WM_LBUTTONUP) {
                    state.dragging = false;
                    system.ReleaseCapture(hwnd);
                }
            }
            return 0;
        }
        case WM_CLOSE:
            // The close box, the window manager and the session's end all cancel.
            system.SendMessage(hwnd, WM_COMMAND, IDCANCEL,
                               CommandParam(system.GetDlgItem(hwnd, IDCANCEL), BN_CLICKED));
            return 0;
        case WM_COMMAND:
            // The id becomes the dialog's result. Other commands end nothing here, and neither
            // does one sent while the controls are still being made.
            if ((wParam == IDOK || wParam == IDCANCEL) && CommandCode(lParam) == BN_CLICKED &&
                state.initialised) {
                state.ended = true;
                state.code = wParam;
            }
            return 0;
        case DM_GETDEFID:
            // The id goes in the low word and DC_HASDEFID in the high word, the form that
            // DialogNavigation takes apart.
            return state.defaultId != 0
                       ? MAKELPARAM(static_cast<WORD>(state.defaultId), DC_HASDEFID)
                       : 0;
        case DM_SETDEFID:
            state.defaultId = wParam;
            if (state.navigation != nullptr) {
                state.navigation->UpdateDefaultLook();
            }
            return TRUE;
        case WM_SETFOCUS:
            // Back from another window: the focus goes to the control that had it.
            if (state.navigation != nullptr) {
                state.navigation->RestoreFocus();
            }
            return 0;
        default:
            return system.DefWindowProc(hwnd, message, wParam, lParam);
    }
}

LRESULT DialogWindowProcedure(WindowSystem& system, HWND hwnd, UINT message, WPARAM wParam,
                              LPARAM lParam) {
    DialogState* state = static_cast<DialogState*>(system.GetWindowData(hwnd));
    // Without a state there is nothing to work with, so the system's default applies.
    if (state == nullptr) {
        return system.DefWindowProc(hwnd, message, wParam, lParam);
    }
    // Before the caller's procedure, so that the focus is noted even if that procedure moves it or
    // handles the message.
    if (message == WM_ACTIVATE && wParam == 0 && state->navigation != nullptr) {
        state->navigation->RememberFocus();
    }
    if (state->initialised && state->proc) {
        const LRESULT handled = state->proc(hwnd, message, wParam, lParam);
        // 0 means not handled. A procedure therefore cannot answer a message with 0: the default
        // processing would answer in its place.
        if (handled != 0) {
            return handled;
        }
    }
    return DefaultDialogProcessing(system, hwnd, *state, message, wParam, lParam);
}

void RegisterDialogClass(WindowSystem& system) {
    WNDCLASS wc;
    wc.lpszClassName = std::string(kDialogClass);
    // Holds the window system by reference, so the system must outlive the registered class.
    wc.lpfnWndProc = [&system](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        return DialogWindowProcedure(system, hwnd, message, wParam, lParam);
    };
    // The dialog paints all of itself: no brush.
    system.RegisterClass(wc);
}

// Takes the dialog down however its call is left, also by an exception out of its loop.
class DialogCleanup {
  public:
    explicit DialogCleanup(WindowSystem& system) : system_(system) {}
    ~DialogCleanup() {
        // The filter goes first: it uses the navigation, which must not be called for a dialog
        // being taken down.
        if (filter_ != 0) {
            system_.RemoveMessageFilter(filter_);
        }
        // False when creation failed or the window was destroyed earlier; then there is nothing
        // left to do.
        if (system_.IsWindow(dialog_)) {
            system_.DestroyWindow(dialog_);
        }
    }
    // A copy would take the same dialog down twice.
    DialogCleanup(const DialogCleanup&) = delete;
    DialogCleanup& operator=(const DialogCleanup&) = delete;

    void SetDialog(HWND dialog) { dialog_ = dialog; }
    void SetFilter(int filter) { filter_ = filter; }

  private:
    WindowSystem& system_;
    HWND dialog_;
    int filter_ = 0;
};

}  // namespace

int DialogBox(WindowSystem& system, std::string_view templateName, HWND owner, DialogProc proc) {
    const Resources* resources = system.resources();
    const DialogTemplate* found =
        resources != nullptr ? resources->FindDialog(templateName) : nullptr;
    if (found == nullptr) {
        // The name is a view without a terminating zero, so its length is passed along.
        std::fprintf(stderr, "There is no dialog template named \"%.*s\".\n",
                     static_cast<int>(templateName.size()), templateName.data());
    }
    assert(found != nullptr && "a dialog is asked for by a name that no template has");
    return DialogBoxIndirect(system, *found, owner, std::move(proc));
}

// Returns the code the dialog ended with, or -1 when there is no font or no window. The order of
// the locals matters: they are destroyed in reverse, so the cleanup takes the window down while
// the state and the navigation still exist.
int DialogBoxIndirect(WindowSystem& system, const DialogTemplate& dialog, HWND owner,
                      DialogProc proc) {
    std::string error;
    const Font* font = system.DialogFont(error);
    if (font == nullptr) {
        std::fprintf(stderr, "The dialog \"%s\" cannot be shown: %s\n",
                     AnsiToUtf8(dialog.caption).c_str(), error.c_str());
        return -1;
    }
    // An owner that no longer exists counts as none, and the dialog is then placed from the
    // screen's corner.
    if (!system.IsWindow(owner)) {
        owner = HWND{};
    }
    RegisterDialogClass(system);
    DialogState state(system, std::move(proc), *font);
    const DialogBaseUnits base = BaseUnitsOf(*font);
    // The template's size is that of the client area; the frame and caption bar are added around
    // it.
    state.layout = LayOutDialogFrame(
        *font, SIZE{DialogUnitsToPixelsX(base, dialog.cx), DialogUnitsToPixelsY(base, dialog.cy)});
    // The close box must know its place before the first mouse message.
    state.closeBox.SetArea(state.layout.closeBox);

    // From the owner's client origin, then onto the screen: the owner may be an icon at the
    // screen's edge.
    const RECT screen = system.backend().ScreenRect();
    RECT origin{screen.left, screen.top, screen.left, screen.top};
    if (owner) {
        system.GetWindowRect(owner, origin);
    }
    const int x = origin.left + DialogUnitsToPixelsX(base, dialog.x);
    const int y = origin.top + DialogUnitsToPixelsY(base, dialog.y);
    const RECT place =
        OntoScreen(RECT{x, y, x + state.layout.width, y + state.layout.height}, screen);

    std::optional<DialogNavigation> navigation;  // outlives the window, which uses it
    DialogCleanup cleanup(system);
    // The template cannot make the dialog a child, visible at creation or disabled: those bits are
    // dropped whatever it says.
    const DWORD style = WS_POPUP | (dialog.style & ~(WS_CHILD | WS_VISIBLE | WS_DISABLED));
    const HWND hwnd = system.CreateWindow(kDialogClass, dialog.caption, style, place.left,
                                          place.top, place.width(), place.height(), HWND{}, &state);
    if (!hwnd) {
        return -1;
    }
    cleanup.SetDialog(hwnd);
    system.SetWindowRole(hwnd, WindowRole::Dialog, owner);

    // In template order, which is the tab order; a frame lets the pointer through to the
    // controls inside it, wherever it comes in the template.
    RegisterControls(system);
    std::vector<HWND> controls;
    for (const DialogItem& item : dialog.items) {
        const RECT units{item.x, item.y, item.x + item.cx, item.y + item.cy};
        // Moved by the client area's corner, because the frame is painted inside the window and
        // the controls are placed in the window's own pixels.
        const RECT r =
            Offset(MapDialogRect(base, units), state.layout.client.left, state.layout.client.top);
        const HWND control = system.CreateControl(
            item.className, item.text, (item.style & ~WS_CHILD) | WS_VISIBLE, r, hwnd, item.id);
        if (control) {
            // A control that cannot be made is left out with a message, and the rest of the dialog
            // still works.
            controls.push_back(control);
        } else {
            std::fprintf(stderr,
                         "The dialog \"%s\" has a control of the class \"%.*s\", which cannot "
                         "be made.\n",
                         AnsiToUtf8(dialog.caption).c_str(),
                         static_cast<int>(item.className.size()), item.className.data());
        }
    }
    // Making the controls sends messages, and one of them may have destroyed the window.
    if (!system.IsWindow(hwnd)) {
        return IDCANCEL;
    }

    // Must come after the controls, as its constructor asks each what it is until it finds the
    // default button.
    navigation.emplace(system, hwnd, controls);
    state.navigation = &*navigation;
    for (HWND control : controls) {
        // The first default push button sets the default id. This comes before WM_INITDIALOG, so
        // that the procedure can still change it with DM_SETDEFID.
        if ((system.SendMessage(control, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON) != 0) {
            state.defaultId = system.GetDlgCtrlID(control);
            break;
        }
    }
    // The filter refers to the local navigation, so the cleanup needs its number to remove it
    // before the navigation goes.
    cleanup.SetFilter(
        system.AddMessageFilter([&navigation](const MSG& msg) { return navigation->Filter(msg); }));

    // Set before the message is sent, or the procedure would not see WM_INITDIALOG.
    state.initialised = true;
    system.SendMessage(hwnd, WM_INITDIALOG, 0, 0);
    if (!system.IsWindow(hwnd)) {
        return state.code;
    }
    // The set-up may have put the focus where it wants it; otherwise the first tab stop.
    if (system.GetFocus() == hwnd || !system.IsChild(hwnd, system.GetFocus())) {
        navigation->FocusFirstTabStop();
    } else {
        // The focus set by the procedure is kept, and the navigation's notes are brought into line
        // with it.
        navigation->RememberFocus();
        navigation->UpdateDefaultLook();
    }
    // The procedure may have ended the dialog during WM_INITDIALOG; then the loop is not entered.
    if (!state.ended) {
        RunModal(system, hwnd, owner, [&state] { return state.ended; });
    }
    return state.code;
}

// Does nothing for a window that is no dialog with a state. Called twice before the loop looks,
// the later code stands.
void EndDialog(WindowSystem& system, HWND dialog, int code) {
    if (DialogState* state = StateOf(system, dialog)) {
        state->ended = true;
        state->code = code;
        // The dialog's loop looks at the end after its next message: called from outside a
        // handler (a step of a script, a nested loop), that message must come.
        system.PostMessage(dialog, WM_NULL, 0, 0);
    }
}

UINT GetDlgItemText(WindowSystem& system, HWND dialog, int id, char* buffer, int limit) {
    if (buffer == nullptr || limit <= 0) {
        return 0;
    }
    // Terminated at once, so the caller has an empty string even when the control does not exist.
    buffer[0] = '\0';
    const HWND item = system.GetDlgItem(dialog, id);
    if (!item) {
        return 0;
    }
    const auto size = static_cast<WPARAM>(std::min(limit, 0xFFFF));
    const LRESULT copied =
        system.SendMessage(item, WM_GETTEXT, size, reinterpret_cast<LPARAM>(buffer));
    // The control's count is not relied on: with a limit of 10 the index is held to 0 to 9, so the
    // zero stays inside the buffer.
    buffer[std::clamp<LRESULT>(copied, 0, size - 1)] = '\0';
    return static_cast<UINT>(std::clamp<LRESULT>(copied, 0, size - 1));
}

// False both for a missing control and for one that answers WM_SETTEXT with 0.
bool SetDlgItemText(WindowSystem& system, HWND dialog, int id, std::string_view ansi) {
    const HWND item = system.GetDlgItem(dialog, id);
    if (!item) {
        return false;
    }
    // The message carries a bare pointer, so the view is copied to get a terminating zero.
    const std::string text(ansi);
    return system.SendMessage(item, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str())) != 0;
}

// True says that the control exists, not that it took the check.
bool CheckDlgButton(WindowSystem& system, HWND dialog, int id, UINT check) {
    const HWND item = system.GetDlgItem(dialog, id);
    if (!item) {
        return false;
    }
    system.SendMessage(item, BM_SETCHECK, static_cast<WPARAM>(check), 0);
    return true;
}

UINT IsDlgButtonChecked(WindowSystem& system, HWND dialog, int id) {
    const HWND item = system.GetDlgItem(dialog, id);
    // A missing control reads the same as an unchecked one.
    return item ? static_cast<UINT>(system.SendMessage(item, BM_GETCHECK, 0, 0)) : 0;
}

}  // namespace terrix::platform
