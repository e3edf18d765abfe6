#pragma once

// Dialog boxes: a dialog window of the class "bordlg" made from a template, its controls made
// in template order, run modally over its disabled owner until EndDialog. The dialog procedure
// sees the dialog's messages from WM_INITDIALOG on, which comes once every control exists;
// after it the focus goes to the first tab stop, unless the procedure put it on a control.
// What the procedure does not handle (it returns 0) gets the dialog's own handling: WM_CLOSE
// and the close box become WM_COMMAND with IDCANCEL, and a WM_COMMAND of IDOK or IDCANCEL that
// it leaves ends the dialog with that code. The keyboard is DialogNavigation's.

#include <functional>
#include <string_view>

#include "platform/base/Types.h"
#include "platform/dialogs/DialogTemplate.h"
#include "platform/system/WindowSystem.h"

namespace terrix::platform {

// Returns nonzero when it handled the message.
using DialogProc = std::function<LRESULT(HWND dialog, UINT message, WPARAM, LPARAM)>;

// The template named so in system.resources() (names compared without regard to case); there
// must be one. Returns the code given to EndDialog; IDCANCEL when the dialog went otherwise
// (destroyed, or the program told to quit); -1 when it could not be made (no dialog font).
int DialogBox(WindowSystem& system, std::string_view templateName, HWND owner, DialogProc proc);
int DialogBoxIndirect(WindowSystem& system, const DialogTemplate& dialog, HWND owner,
                      DialogProc proc);
// Ends the dialog's modal loop with `code`, once the message being handled is done.
void EndDialog(WindowSystem& system, HWND dialog, int code);

// The text of control `id` into `buffer` of `limit` bytes, the terminating NUL counted:
// at most limit - 1 characters. Returns how many were copied; 0 when there is no such control.
UINT GetDlgItemText(WindowSystem& system, HWND dialog, int id, char* buffer, int limit);
// Sets the text of control `id` (Windows-1252 bytes) as WM_SETTEXT does; false when there is
// no such control or it refused the text.
bool SetDlgItemText(WindowSystem& system, HWND dialog, int id, std::string_view ansi);
// BST_CHECKED or BST_UNCHECKED; false when there is no such control.
bool CheckDlgButton(WindowSystem& system, HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(WindowSystem& system, HWND dialog, int id);

}  // namespace terrix::platform
