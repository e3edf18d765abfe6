/*
 * Turns key messages into focus moves, button clicks and commands for one dialog. Filter is the
 * way in: it drops a character whose key was already used, brings the remembered focus and the
 * default look up to date, and then hands keys to OnKeyDown or PressMnemonic. Those search the
 * control list in template order and ask each control by WM_GETDLGCODE what it is and which keys
 * it wants. The pending character, the last focus and the button with the default look are the
 * state kept between messages.
 */
#include "platform/dialogs/DialogNavigation.h"

#include <cstdint>
#include <utility>

#include "platform/base/Mnemonic.h"

namespace terrix::platform {
namespace {

// Both bits count, because a push button reports one or the other as the default look comes and
// goes.
constexpr LRESULT kPushButton = DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON;
constexpr LRESULT kPressable = DLGC_BUTTON | kPushButton | DLGC_RADIOBUTTON;
// An edit's whole text: from 0 to the end.
constexpr LPARAM kSelectAll = MAKELPARAM(0, 0xFFFF);
// Includes the terminating zero: a mnemonic past the first 255 bytes of a text is not found.
constexpr int kTextLimit = 256;

// The character a key makes travels in bits 32 to 39 of lParam, above the usual 32 bits; 0 means
// that it makes none.
BYTE CharacterOf(LPARAM keyDown) {
    return static_cast<BYTE>((static_cast<std::uint64_t>(keyDown) >> 32) & 0xFF);
}

}  // namespace

// The look that the template gave a button is picked up here, so that the first UpdateDefaultLook
// can take it away again when the focus is on another push button.
DialogNavigation::DialogNavigation(WindowSystem& system, HWND dialog, std::vector<HWND> controls)
    : system_(system), dialog_(dialog), controls_(std::move(controls)) {
    for (HWND control : controls_) {
        if ((CodeOf(control) & DLGC_DEFPUSHBUTTON) != 0) {
            defaultLook_ = control;
            break;
        }
    }
}

// No window and the dialog itself both give 0, so every flag test on the result fails for them.
// Leaving out the dialog matters, as the focus may rest on it.
LRESULT DialogNavigation::CodeOf(HWND hwnd) const {
    return hwnd && hwnd != dialog_ ? system_.SendMessage(hwnd, WM_GETDLGCODE, 0, 0) : 0;
}

bool DialogNavigation::IsPushButton(HWND hwnd) const {
    return (CodeOf(hwnd) & kPushButton) != 0;
}

bool DialogNavigation::CanFocus(HWND hwnd) const {
    // The control's own visibility: the dialog may not be shown yet.
    const DWORD style = system_.GetStyle(hwnd);
    return system_.IsWindow(hwnd) && (style & WS_VISIBLE) != 0 && (style & WS_DISABLED) == 0;
}

// Gives -1 for a window that is not in the list; NextTabStop and FindMnemonic then begin their
// search at the list's end or start.
int DialogNavigation::IndexOf(HWND control) const {
    for (std::size_t i = 0; i < controls_.size(); ++i) {
        if (controls_[i] == control) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Climbs the parents, so a focus inside a control built of several windows counts as that
// control's.
HWND DialogNavigation::ControlOf(HWND hwnd) const {
    for (HWND w = hwnd; w && w != dialog_; w = system_.GetParent(w)) {
        if (IndexOf(w) >= 0) {
            return w;
        }
    }
    return HWND{};
}

HWND DialogNavigation::Focused() const {
    return ControlOf(system_.GetFocus());
}

void DialogNavigation::Focus(HWND control, bool selectAll) {
    system_.SetFocus(control);
    // Only controls that report a selection get EM_SETSEL.
    if (selectAll && (CodeOf(control) & DLGC_HASSETSEL) != 0) {
        system_.SendMessage(control, EM_SETSEL, 0, kSelectAll);
    }
    lastFocus_ = control;
    UpdateDefaultLook();
}

void DialogNavigation::FocusFirstTabStop() {
    // No window has no index, so the search starts with the first control.
    if (const HWND first = NextTabStop(HWND{}, false)) {
        Focus(first, true);
    } else {
        system_.SetFocus(dialog_);
        UpdateDefaultLook();
    }
}

// A focus outside the controls leaves the old note standing, which is what RestoreFocus later
// needs.
void DialogNavigation::RememberFocus() {
    if (const HWND focused = Focused()) {
        lastFocus_ = focused;
    }
}

void DialogNavigation::RestoreFocus() {
    // The control may have been destroyed, hidden or disabled in the meantime.
    if (lastFocus_ && IndexOf(lastFocus_) >= 0 && CanFocus(lastFocus_)) {
        Focus(lastFocus_, false);
    } else {
        FocusFirstTabStop();
    }
}

// Runs for each message that Filter lets through to it, so it must cost little and send nothing to
// the buttons when the target is unchanged.
void DialogNavigation::UpdateDefaultLook() {
    const HWND focus = system_.GetFocus();
    if (focus != dialog_ && !ControlOf(focus)) {
        return;  // the focus is elsewhere for a while: the look stays as the user left it
    }
    HWND target = Focused();
    if (!target || !IsPushButton(target)) {
        target = HWND{};
        // Asked of the dialog rather than stored here, because DM_SETDEFID can change the answer
        // at any time.
        const LRESULT id = system_.SendMessage(dialog_, DM_GETDEFID, 0, 0);
        if (HIWORD(id) == DC_HASDEFID) {
            const HWND button = system_.GetDlgItem(dialog_, LOWORD(id));
            // The default id may belong to something that is no push button, or to no control;
            // then no button wears the look.
            if (IndexOf(button) >= 0 && IsPushButton(button)) {
                target = button;
            }
        }
    }
    if (target == defaultLook_) {
        return;
    }
    // The old button may be gone by now. It loses the look before the new one gets it, so two
    // never wear it together.
    if (system_.IsWindow(defaultLook_)) {
        system_.SendMessage(defaultLook_, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    }
    if (target) {
        system_.SendMessage(target, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    }
    defaultLook_ = target;
}

// Takes up to `count` steps, so with a known start the last step comes back to `from`: a lone tab
// stop finds itself. Without a start, forwards begins at the first control and backwards at the
// last.
HWND DialogNavigation::NextTabStop(HWND from, bool backwards) const {
    const int count = static_cast<int>(controls_.size());
    const int start = IndexOf(from);
    for (int step = 1; step <= count; ++step) {
        int i;
        if (start < 0) {
            i = backwards ? count - step : step - 1;
        } else {
            // The remainder of a negative number is negative in C++, hence the added count: of 5
            // controls, 3 back from index 1 is -2, which becomes 3.
            i = ((backwards ? start - step : start + step) % count + count) % count;
        }
        const HWND c = controls_[static_cast<std::size_t>(i)];
        if ((system_.GetStyle(c) & WS_TABSTOP) != 0 && CanFocus(c)) {
            return c;
        }
    }
    return HWND{};
}

// `from` must be in the list, as the group is measured from its index.
HWND DialogNavigation::NextRadioInGroup(HWND from, bool backwards) const {
    const int at = IndexOf(from);
    const int count = static_cast<int>(controls_.size());
    const auto startsGroup = [&](int i) {
        return (system_.GetStyle(controls_[static_cast<std::size_t>(i)]) & WS_GROUP) != 0;
    };
    // The group runs from the control with WS_GROUP at or before `from` to the next one.
    int first = at;
    while (first > 0 && !startsGroup(first)) {
        --first;
    }
    int end = at + 1;
    while (end < count && !startsGroup(end)) {
        ++end;
    }
    const int size = end - first;
    // Stops short of a whole round, so `from` itself is never the answer and a group of one gives
    // none.
    for (int step = 1; step < size; ++step) {
        // Wraps within the group: in one that starts at index 3 with 3 controls, the step forwards
        // from index 5 has offset (2 + 1) % 3 = 0 and lands on 3 again.
        const int offset = ((at - first + (backwards ? -step : step)) % size + size) % size;
        const HWND c = controls_[static_cast<std::size_t>(first + offset)];
        if ((CodeOf(c) & DLGC_RADIOBUTTON) != 0 && CanFocus(c)) {
            return c;
        }
    }
    return HWND{};
}

HWND DialogNavigation::FindMnemonic(char key) const {
    const int count = static_cast<int>(controls_.size());
    const int start = IndexOf(Focused());
    char text[kTextLimit];
    for (int step = 1; step <= count; ++step) {
        // With no focused control, start is -1 and the first step gives index 0. The focused
        // control itself is tried last.
        const HWND c = controls_[static_cast<std::size_t>((start + step + count) % count)];
        const LRESULT code = CodeOf(c);
        // Only buttons and static texts have mnemonics; an & in an edit's text is just text.
        // Disabled controls stay in, so that PressMnemonic can use up their key.
        if ((code & (kPressable | DLGC_STATIC)) == 0 || (system_.GetStyle(c) & WS_VISIBLE) == 0) {
            continue;
        }
        // Emptied first, so that a control that writes nothing is not judged by the text of the
        // one before.
        text[0] = '\0';
        system_.SendMessage(c, WM_GETTEXT, kTextLimit, reinterpret_cast<LPARAM>(text));
        text[kTextLimit - 1] = '\0';
        if (ParseMnemonic(text).key == key) {
            return c;
        }
    }
    return HWND{};
}

void DialogNavigation::SwallowCharacterOf(const MSG& keyDown) {
    // Noted before the key acts: what it does may start a loop of its own (a message box),
    // which takes the character.
    const BYTE character = CharacterOf(keyDown.lParam);
    // The kind must match the key: WM_KEYDOWN is followed by WM_CHAR, WM_SYSKEYDOWN by WM_SYSCHAR.
    // A Tab, for example, leaves WM_CHAR and 9 pending. A key without a character leaves nothing
    // to wait for.
    swallowMessage_ = character == 0 ? 0 : keyDown.message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
    swallowCharacter_ = character;
}

// `keyDown` is null when the character message itself brought the key, as no further character
// follows then.
bool DialogNavigation::PressMnemonic(char key, const MSG* keyDown) {
    if (static_cast<unsigned char>(key) <= ' ') {
        return false;  // Alt+Space and the like are the system's
    }
    const HWND c = FindMnemonic(key);
    if (!c) {
        return false;
    }
    // Only once a control is found: a key that nobody has keeps its character.
    if (keyDown != nullptr) {
        SwallowCharacterOf(*keyDown);
    }
    const LRESULT code = CodeOf(c);
    if ((code & DLGC_STATIC) != 0) {
        // A label: the control after it takes the focus.
        for (int i = IndexOf(c) + 1; i < static_cast<int>(controls_.size()); ++i) {
            const HWND next = controls_[static_cast<std::size_t>(i)];
            // Further static texts are passed over. The search ends at the first other control,
            // even if it cannot take the focus, so a label never leads to a field beyond its own.
            if ((CodeOf(next) & DLGC_STATIC) == 0) {
                if (CanFocus(next)) {
                    Focus(next, true);
                }
                break;
            }
        }
        return true;
    }
    if (!CanFocus(c)) {
        return true;  // the key is the disabled control's: it does nothing
    }
    // A check box or a radio button takes the focus as it is pressed; a push button is
    // pressed where it is.
    if ((code & kPushButton) == 0) {
        Focus(c, false);
    }
    system_.SendMessage(c, BM_CLICK, 0, 0);
    return true;
}

// A focused push button goes before the dialog's default id, and IDOK stands in when there is no
// default. The command is sent even if no control has that id, so Enter works in a dialog without
// an OK button.
void DialogNavigation::PressDefault() {
    HWND button = Focused();
    int id = 0;
    if (button && IsPushButton(button)) {
        id = system_.GetDlgCtrlID(button);
    } else {
        const LRESULT defId = system_.SendMessage(dialog_, DM_GETDEFID, 0, 0);
        id = HIWORD(defId) == DC_HASDEFID ? LOWORD(defId) : IDOK;
        button = system_.GetDlgItem(dialog_, id);
    }
    if (button && !CanFocus(button)) {
        return;  // a disabled default button cannot be pressed
    }
    system_.SendMessage(dialog_, WM_COMMAND, static_cast<WPARAM>(id),
                        CommandParam(button, BN_CLICKED));
}

// Escape sends the command whether or not the dialog has a control with IDCANCEL.
void DialogNavigation::Cancel() {
    const HWND button = system_.GetDlgItem(dialog_, IDCANCEL);
    system_.SendMessage(dialog_, WM_COMMAND, IDCANCEL, CommandParam(button, BN_CLICKED));
}

bool DialogNavigation::OnKeyDown(const MSG& msg) {
    const LRESULT code = CodeOf(msg.hwnd);
    // A control that wants all keys gets even Enter and Escape.
    if ((code & DLGC_WANTALLKEYS) != 0) {
        return false;
    }
    switch (msg.wParam) {
        case VK_TAB:
            if ((code & DLGC_WANTTAB) != 0) {
                return false;
            }
            // Without this the tab character would still arrive after the focus has moved.
            SwallowCharacterOf(msg);
            if (const HWND next = NextTabStop(Focused(), KeyWithShift(msg.lParam))) {
                Focus(next, true);
            }
            return true;
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN: {
            const HWND focused = Focused();
            if ((code & DLGC_WANTARROWS) != 0 || !focused ||
                (CodeOf(focused) & DLGC_RADIOBUTTON) == 0) {
                return false;
            }
            if (const HWND next =
                    NextRadioInGroup(focused, msg.wParam == VK_LEFT || msg.wParam == VK_UP)) {
                // The focus moves before the click, so the handler of the click already finds it
                // on the new button.
                Focus(next, false);
                system_.SendMessage(next, BM_CLICK, 0, 0);
            }
            return true;
        }
        case VK_RETURN:
            SwallowCharacterOf(msg);
            PressDefault();
            return true;
        case VK_ESCAPE:
            SwallowCharacterOf(msg);
            Cancel();
            return true;
        default:
            return false;
    }
}

bool DialogNavigation::Filter(const MSG& msg) {
    // Messages for other windows leave the pending character alone.
    if (!system_.IsWindow(dialog_) ||
        (msg.hwnd != dialog_ && !system_.IsChild(dialog_, msg.hwnd))) {
        return false;
    }
    if (msg.message == WM_CHAR || msg.message == WM_SYSCHAR) {
        const bool swallow = swallowMessage_ == msg.message && swallowCharacter_ == msg.wParam;
        // A pending character is good for one character message, whether or not it matched.
        swallowMessage_ = 0;
        if (swallow) {
            return true;
        }
    } else if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) {
        // A new key makes the old note stale; kept, it could eat a later character that was really
        // typed.
        swallowMessage_ = 0;
    }
    // Whatever moved the focus (a click, the program) shows in the default look before the
    // next message of the dialog's is handled.
    RememberFocus();
    UpdateDefaultLook();
    // Disabled while another modal window is up, say: the focus is still tracked above, but no key
    // is taken.
    if (!system_.IsWindowEnabled(dialog_)) {
        return false;
    }
    switch (msg.message) {
        case WM_KEYDOWN:
            return OnKeyDown(msg);
        case WM_SYSKEYDOWN: {
            // Alt with a letter or a digit: the character it makes, or else the key's own.
            const BYTE character = CharacterOf(msg.lParam);
            char key = MnemonicKeyOf(static_cast<char>(character));
            const bool alphanumeric = (msg.wParam >= 'A' && msg.wParam <= 'Z') ||
                                      (msg.wParam >= '0' && msg.wParam <= '9');
            // When Alt+O brings no character, for example, the key code 'O' serves as the
            // mnemonic.
            if (character == 0 && alphanumeric) {
                key = static_cast<char>(msg.wParam);
            }
            return PressMnemonic(key, &msg);
        }
        case WM_CHAR:
        case WM_SYSCHAR: {
            const auto character = static_cast<char>(msg.wParam & 0xFF);
            if (static_cast<unsigned char>(character) <= ' ') {
                return false;
            }
            // With Alt held the character is no typing, so the control's wish for characters
            // counts for WM_CHAR alone.
            if (msg.message == WM_CHAR && (CodeOf(msg.hwnd) & DLGC_WANTCHARS) != 0) {
                return false;
            }
            return PressMnemonic(MnemonicKeyOf(character), nullptr);
        }
        default:
            return false;
    }
}

}  // namespace terrix::platform
