/*
 * Runs a template dialog modally and routes its messages to the handlers of the object. Execute
 * gives DialogBox a callback into Procedure, which takes over the handle at WM_INITDIALOG. A
 * WM_COMMAND goes first to the handler kept for its control id, then to Ok or Cancel; what is left
 * is looked up among the handlers registered through Window::OnMessage.
 */
#include "platform/classlib/Dialog.h"

#include <algorithm>
#include <cassert>

#include "platform/classlib/Application.h"
#include "platform/dialogs/Dialogs.h"

namespace terrix::platform {

Dialog::Dialog(Application& application, Window* parent, std::string templateName)
    : Window(application, parent, templateName), templateName_(std::move(templateName)) {}

int Dialog::Execute() {
    // The object keeps one handle, which a second run inside the first would overwrite.
    assert(!handle_ && "a dialog object runs one dialog at a time");
    const HWND owner = parent_ != nullptr ? parent_->handle() : HWND{};
    const int code = DialogBox(system_, templateName_, owner,
                               [this](HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
                                   return Procedure(dialog, message, wParam, lParam);
                               });
    // Cleared here as well as at WM_DESTROY: a handle left over would make the destructor of
    // Window destroy that window again.
    handle_ = HWND{};
    return code;
}

void Dialog::EndDialog(int code) {
    // Qualified, because the plain name would find this member and not the function of the dialogs
    // level.
    platform::EndDialog(system_, handle_, code);
}

std::vector<int> Dialog::HandledIds() const {
    std::vector<int> ids;
    for (const auto& command : commands_) {
        ids.push_back(command.first);
    }
    return ids;
}

HWND Dialog::Item(int id) const {
    return handle_ ? system_.GetDlgItem(handle_, id) : HWND{};
}

void Dialog::OnCommand(int id, std::function<void(WORD notification)> handler) {
    auto it = std::find_if(commands_.begin(), commands_.end(),
                           [id](const auto& c) { return c.first == id; });
    if (it != commands_.end()) {
        it->second = std::move(handler);
    } else {
        commands_.emplace_back(id, std::move(handler));
    }
}

void Dialog::OnNotification(int id, WORD code, std::function<void()> handler) {
    OnCommand(id, [code, handler = std::move(handler)](WORD notification) {
        // The code is compared inside the wrapper, so OnCommandMessage counts the control's other
        // notifications as handled too.
        if (notification == code) {
            handler();
        }
    });
}

void Dialog::OnClick(int id, std::function<void()> handler) {
    OnNotification(id, BN_CLICKED, std::move(handler));
}

void Dialog::Ok() {
    if (CanClose()) {
        EndDialog(IDOK);
    }
}

void Dialog::Cancel() {
    EndDialog(IDCANCEL);
}

bool Dialog::OnCommandMessage(WPARAM wParam, LPARAM lParam) {
    const int id = wParam;
    const WORD notification = CommandCode(lParam);
    for (const auto& [commandId, handler] : commands_) {
        if (commandId == id) {
            // A copy: the handler may replace itself.
            const std::function<void(WORD)> h = handler;
            h(notification);
            // Leaves the loop at once: the handler may have registered others, which can move the
            // list being walked.
            return true;
        }
    }
    // Only a click falls back to Ok or Cancel; another notification from the OK button must not
    // close the dialog.
    if (notification != BN_CLICKED) {
        return false;
    }
    if (id == IDOK) {
        Ok();
        return true;
    }
    if (id == IDCANCEL) {
        Cancel();
        return true;
    }
    return false;
}

LRESULT Dialog::Procedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        // Set before SetupWindow, so that an override can already reach its controls through Item.
        handle_ = dialog;
        SetupWindow();
        return TRUE;
    }
    // A command that nobody took goes on to the loop below, where a handler for WM_COMMAND itself
    // can still get it.
    if (message == WM_COMMAND && OnCommandMessage(wParam, lParam)) {
        return TRUE;
    }
    LRESULT result = 0;
    bool handled = false;
    for (const auto& [number, handler] : handlers_) {
        if (number == message) {
            // A copy: the handler may replace itself.
            const Handler h = handler;
            result = h(wParam, lParam);
            handled = true;
            break;
        }
    }
    // The handle goes only after the handler for WM_DESTROY has run, so that handler can still use
    // Item.
    if (message == WM_DESTROY) {
        handle_ = HWND{};
        return 0;
    }
    // A handler replaces the dialog's own handling, whatever it returns.
    return handled ? (result != 0 ? result : TRUE) : 0;
}

}  // namespace terrix::platform
