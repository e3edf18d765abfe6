/*
 * Asks for the message box first and sets the focus second, so that the control at fault is the
 * last thing given the focus.
 */
#include "editors/dialogs/ShowInvalidValue.h"

#include "editors/ProgramStrings.h"
#include "editors/dialogs/DialogText.h"

namespace terrix::editors {

void ShowInvalidValue(platform::WindowSystem& system, const platform::StringTable& strings,
                      platform::HWND dialog, int controlId) {
    constexpr int kBufferSize = 150;
    ShowProgramMessage(system, strings, dialog, kInvalidValueString, kErrorString, kBufferSize);
    system.SetFocus(system.GetDlgItem(dialog, controlId));
}

}  // namespace terrix::editors
