/*
 * Ties a control object to its window and supplies the handling the controls share. Procedure
 * makes the object at WM_CREATE, keeps it in the window's data and routes messages to its
 * OnMessage. It also counts nested messages, so that the object is deleted only after the
 * outermost one returns. The helpers that can run foreign handlers, Notify and FocusOnPress, rely
 * on this when they read destroyed_ afterwards.
 */
#include "platform/controls/ControlWindow.h"

#include <algorithm>
#include <cstring>

#include "platform/base/CodePage.h"
#include "platform/base/Mnemonic.h"

namespace terrix::platform {

ControlLabel ControlLabel::Of(std::string_view ansi) {
    const MnemonicText m = ParseMnemonic(ansi);
    ControlLabel label;
    label.utf8 = AnsiToUtf8(m.shown);
    // The underline is an index into ANSI bytes, while drawing needs UTF-8 offsets, so the text
    // before it is converted and measured. If the one character before the mark takes two bytes in
    // UTF-8, index 1 becomes offset 2.
    if (m.underline >= 0) {
        const auto at = static_cast<std::size_t>(m.underline);
        label.underlineAt = AnsiToUtf8(std::string_view(m.shown).substr(0, at)).size();
        label.underlineLength = AnsiToUtf8(std::string_view(m.shown).substr(at, 1)).size();
    }
    return label;
}

LRESULT ControlWindow::Procedure(WindowSystem& system, const StylePainter& look, Factory make,
                                 HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CREATE) {
        // What a creator passed as its create parameter is not ours: the control's own object
        // takes the window's data.
        std::unique_ptr<ControlWindow> made = make(system, hwnd, look);
        if (!made) {
            // Answering WM_CREATE with -1 makes the creation of the window fail.
            return -1;
        }
        // From here the window's data holds the only pointer to the object, which is deleted at
        // the end of this function.
        system.SetWindowData(hwnd, made.release());
    }
    auto* control = static_cast<ControlWindow*>(system.GetWindowData(hwnd));
    // Messages before WM_CREATE and after WM_DESTROY have no object to go to.
    if (control == nullptr) {
        return system.DefWindowProc(hwnd, message, wParam, lParam);
    }
    // If a parent destroys the dialog while a click is handled at depth 1, WM_DESTROY arrives at
    // depth 2. It marks the object and returns to depth 1, so nothing is deleted yet; the click's
    // own return reaches 0 and frees it.
    ++control->depth_;
    const LRESULT result = control->OnMessage(message, wParam, lParam);
    --control->depth_;
    if (message == WM_DESTROY) {
        control->destroyed_ = true;
        system.SetWindowData(hwnd, nullptr);
    }
    if (control->destroyed_ && control->depth_ == 0) {
        delete control;
    }
    return result;
}

LRESULT ControlWindow::CopyText(std::string_view text, WPARAM size, LPARAM buffer) {
    auto* out = reinterpret_cast<char*>(buffer);
    // Turning away a size of 0 also keeps size - 1 below from wrapping around.
    if (out == nullptr || size == 0) {
        return 0;
    }
    // A text of five bytes with a size of 5 is cut to four, and 4 is returned.
    const std::size_t n = std::min<std::size_t>(text.size(), size - 1u);
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
    return static_cast<LRESULT>(n);
}

LRESULT ControlWindow::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT: {
            PAINTSTRUCT ps;
            system_.BeginPaint(hwnd_, ps);
            Painter painter(system_.TargetOf(ps.hdc));
            Paint(painter, ps.hdc, DialogFont());
            system_.EndPaint(hwnd_, ps);
            return 0;
        }
        case WM_ERASEBKGND:
            return 1;  // Paint covers everything it owns
        case WM_ENABLE:
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            Invalidate();
            return 0;
        case WM_SETTEXT: {
            const char* text = reinterpret_cast<const char*>(lParam);
            system_.SetWindowText(hwnd_, text != nullptr ? text : "");
            Invalidate();
            return TRUE;
        }
        case WM_GETTEXT:
            return CopyText(system_.GetWindowText(hwnd_), wParam, lParam);
        case WM_GETTEXTLENGTH:
            return static_cast<LRESULT>(system_.GetWindowText(hwnd_).size());
        case WM_GETDLGCODE:
            return DialogCode();
        default:
            return system_.DefWindowProc(hwnd_, message, wParam, lParam);
    }
}

bool ControlWindow::Notify(WORD code) {
    const HWND parent = system_.GetParent(hwnd_);
    const int id = system_.GetDlgCtrlID(hwnd_);
    system_.SendMessage(parent, WM_COMMAND, static_cast<WPARAM>(id), CommandParam(hwnd_, code));
    // The member can still be read after the parent has destroyed the window, because the message
    // being handled keeps the object alive.
    return !destroyed_;
}

void ControlWindow::Invalidate() {
    system_.InvalidateRect(hwnd_, nullptr, false);
}

bool ControlWindow::FocusOnPress() {
    // A control that already has the focus is left alone, so a repeated press sets off no focus
    // messages.
    if (!Focused()) {
        system_.SetFocus(hwnd_);
    }
    return !destroyed_;
}

RECT ControlWindow::ClientRect() const {
    RECT r;
    system_.GetClientRect(hwnd_, r);
    return r;
}

const Font* ControlWindow::DialogFont() const {
    // The reason for a missing font is dropped; Paint learns of it through the null pointer.
    std::string error;
    return system_.DialogFont(error);
}

}  // namespace terrix::platform
