#pragma once
// The message box that tells the user of a pattern file's stream error.

#include <string>

#include "patterns/files/ObjectStream.h"
#include "platform/system/WindowSystem.h"

namespace terrix::editors {

// "Error code = -2, ErrorInfo =      5": the code in at least 2 characters, the info in at
// least 6, both right-aligned.
std::string StreamErrorText(int code, int info);

// Shows the text in a box of no owner, captioned "Stream Error", with the exclamation icon
// and an OK button. The stream keeps its error and the program goes on.
void StreamErrorBox(platform::WindowSystem& system, int code, int info);

// The reporter that the programs hand to their streams: a StreamErrorBox for the error.
StreamErrorReporter StreamErrorBoxReporter(platform::WindowSystem& system);

}  // namespace terrix::editors
