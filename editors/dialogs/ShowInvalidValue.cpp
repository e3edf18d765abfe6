#include "editors/dialogs/ShowInvalidValue.h"

#include "editors/ProgramStrings.h"

namespace terrix::editors {

void ShowInvalidValue(platform::WindowSystem& system, const platform::StringTable& strings,
                      platform::HWND dialog, int controlId) {
    constexpr int kBufferSize = 150;
    char text[kBufferSize];
    char caption[kBufferSize];
    platform::LoadString(strings, kInvalidValueString, text, kBufferSize);
    platform::LoadString(strings, kErrorString, caption, kBufferSize);
    system.MessageBox(dialog, text, caption, platform::MB_OK | platform::MB_ICONEXCLAMATION);
    system.SetFocus(system.GetDlgItem(dialog, controlId));
}

}  // namespace terrix::editors
