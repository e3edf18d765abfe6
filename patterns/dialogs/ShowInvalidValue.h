#pragma once
// The message that answers a value the user typed and a dialog cannot take.

#include "platform/base/Types.h"
#include "platform/system/StringTable.h"
#include "platform/system/WindowSystem.h"

namespace terrix::editors {

// Shows "invalid value" (string 1, captioned by string 2 of `strings`) in a box owned by
// `dialog`, with the exclamation icon and an OK button, then puts the focus on the control
// `controlId` of the dialog so that the user can put the value right.
void ShowInvalidValue(platform::WindowSystem& system, const platform::StringTable& strings,
                      platform::HWND dialog, int controlId);

}  // namespace terrix::editors
