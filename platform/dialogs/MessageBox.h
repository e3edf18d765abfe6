#pragma once

// The message box: a small window of its own with the icon, the text and an OK button, run
// modally until Enter, Escape, Space or a click on OK answers it. WindowSystem::MessageBox is
// the call for it; this level installs itself there.

#include <string_view>

#include "platform/system/Backend.h"
#include "platform/system/WindowSystem.h"

namespace terrix::platform {

// Makes `system` show its message boxes; Application does it for every program.
void InstallMessageBox(WindowSystem& system);

// Shows the box and waits for its answer. Without the dialog font it writes the box to stderr
// and answers IDOK.
int RunMessageBox(WindowSystem& system, const MessageBoxRequest& request, std::string_view title);

}  // namespace terrix::platform
