#pragma once

// The keyboard of a dialog, as users of such dialogs expect: Tab and Shift+Tab through the tab
// stops in template order, arrow keys within a group of radio buttons, Enter for the default
// push button, Escape for Cancel, and the & mnemonics of the controls' texts (with Alt, or
// alone where the focused control takes no characters). It also moves the default push
// button's look with the focus and keeps the focus across the dialog's deactivation.
//
// It sees the dialog's messages through a message filter of the window system, so it works
// whichever loop pumps them.

#include <vector>

#include "platform/base/Types.h"
#include "platform/system/WindowSystem.h"

namespace terrix::platform {

class DialogNavigation {
  public:
    // `controls`: the dialog's controls in template order.
    DialogNavigation(WindowSystem& system, HWND dialog, std::vector<HWND> controls);

    // Takes a message before it is dispatched; true when it was a key of the dialog's, which
    // then goes no further.
    bool Filter(const MSG& msg);

    // The focus on the first tab stop that is enabled and visible, an edit's text all
    // selected; on the dialog itself when there is none.
    void FocusFirstTabStop();
    // Notes where the focus is, when it is in the dialog: the dialog is being left.
    void RememberFocus();
    // The focus back on the control that had it when the dialog was left, as it was.
    void RestoreFocus();
    // Gives the default look to the focused push button, or to the dialog's default one when
    // the focus is on no push button.
    void UpdateDefaultLook();

  private:
    LRESULT CodeOf(HWND hwnd) const;
    bool IsPushButton(HWND hwnd) const;
    bool CanFocus(HWND hwnd) const;
    // The control of the dialog that is `hwnd` or holds it; none when it is not one of them.
    HWND ControlOf(HWND hwnd) const;
    int IndexOf(HWND control) const;
    HWND Focused() const;
    void Focus(HWND control, bool selectAll);

    HWND NextTabStop(HWND from, bool backwards) const;
    HWND NextRadioInGroup(HWND from, bool backwards) const;
    // The control whose mnemonic is `key`, from the one after the focus on, so that repeated
    // presses go round the controls that share a key.
    HWND FindMnemonic(char key) const;
    // True when a control has the key: it was pressed, or focused, or it is disabled.
    bool PressMnemonic(char key, const MSG* keyDown);
    // The character message that `keyDown` makes goes no further: the key was the dialog's.
    void SwallowCharacterOf(const MSG& keyDown);
    void PressDefault();
    void Cancel();
    bool OnKeyDown(const MSG& msg);

    WindowSystem& system_;
    HWND dialog_;
    std::vector<HWND> controls_;
    HWND lastFocus_;
    HWND defaultLook_;  // the push button that wears the default look
    // The character message that follows a key handled here, which goes no further either.
    UINT swallowMessage_ = 0;
    WPARAM swallowCharacter_ = 0;
};

}  // namespace terrix::platform
