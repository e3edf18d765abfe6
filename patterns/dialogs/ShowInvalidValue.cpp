/*
 * Reports a refused value in two steps: the message from the string table first, then the focus on
 * the control at fault, found by its id.
 */
#include "patterns/dialogs/ShowInvalidValue.h"

#include "patterns/dialogs/DialogText.h"
#include "patterns/files/ProgramStrings.h"

namespace terrix::editors {

void ShowInvalidValue(platform::WindowSystem& system, const platform::StringTable& strings,
                      platform::HWND dialog, int controlId) {
    constexpr int kBufferSize = 150;
    ShowProgramMessage(system, strings, dialog, kInvalidValueString, kErrorString, kBufferSize);
    system.SetFocus(system.GetDlgItem(dialog, controlId));
}

}  // namespace terrix::editors
