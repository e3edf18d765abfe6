#pragma once

// The loop of a modal window: message boxes and dialogs.

#include <functional>

#include "platform/base/Types.h"
#include "platform/system/WindowSystem.h"

namespace terrix::platform {

// Shows `window` over its disabled owner and dispatches messages until `done` says so. Then
// the owner is enabled again before `window` is destroyed, so that the activation goes back
// to it, and it is activated. A WM_QUIT taken inside belongs to the loop outside and is posted
// again. Returns false when a quit ended the loop. `owner` may be none, or go away meanwhile.
bool RunModal(WindowSystem& system, HWND window, HWND owner, const std::function<bool()>& done);

}  // namespace terrix::platform
