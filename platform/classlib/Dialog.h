#pragma once

// The dialog object of the class library: made on a dialog template named by a text and run
// modally with its parent disabled. Control notifications reach handlers chosen by control id;
// other messages reach the handlers of Window::OnMessage as in any window. Its set-up
// (SetupWindow) runs once, after the controls exist.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/Types.h"
#include "platform/classlib/Window.h"

namespace terrix::platform {

class Dialog : public Window {
  public:
    // The template is looked up in the window system's resources when the dialog runs, by
    // name without regard to case ("patterns" finds "PATTERNS").
    Dialog(Application& application, Window* parent, std::string templateName);

    // Runs the dialog modally, its parent disabled meanwhile; returns the close code (-1 when
    // it could not be shown).
    int Execute();
    void EndDialog(int code);
    // The control of that id; none outside Execute.
    HWND Item(int id) const;
    // The template's name, and the control ids that handlers are registered for: every one
    // of them must be in the template, which a test of each dialog checks.
    const std::string& templateName() const { return templateName_; }
    std::vector<int> HandledIds() const;

  protected:
    // Runs once the controls exist (WM_INITDIALOG), before the dialog is shown. An override
    // calls this first.
    void SetupWindow() override {}
    // WM_COMMAND from control `id`; a later registration replaces an earlier one. A handler
    // for id 1 or 2 takes the place of Ok or Cancel.
    void OnCommand(int id, std::function<void(WORD notification)> handler);
    // WM_COMMAND from control `id` with the notification `code`: the handler runs for that
    // one, and the control's other notifications are taken and dropped. It is the handler of
    // `id` as OnCommand's is, and replaces it.
    void OnNotification(int id, WORD code, std::function<void()> handler);
    // A click (BN_CLICKED) of button `id`, as OnNotification.
    void OnClick(int id, std::function<void()> handler);
    // Id 1 (OK, and Enter on the default button): closes with IDOK when CanClose agrees.
    virtual void Ok();
    // Id 2 (Cancel), Escape and the close box: closes with IDCANCEL.
    virtual void Cancel();

  private:
    LRESULT Procedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
    bool OnCommandMessage(WPARAM wParam, LPARAM lParam);

    std::string templateName_;
    std::vector<std::pair<int, std::function<void(WORD)>>> commands_;
};

}  // namespace terrix::platform
