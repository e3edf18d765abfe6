#pragma once
// The message box that tells the user of a pattern file's stream error.

#include <string>
#include <string_view>

#include "editors/ObjectStream.h"
#include "platform/system/WindowSystem.h"

namespace terrix::editors {

// "Error code = -2, ErrorInfo =      5": the code in at least 2 characters, the info in at
// least 6, both right-aligned.
std::string StreamErrorText(int code, int info);

// Shows the text in a box of no owner, captioned "Stream Error", with the exclamation icon
// and an OK button, and below it `path`, the file's full host path, so that the user knows
// which file it is. The stream keeps its error and the program goes on.
void StreamErrorBox(platform::WindowSystem& system, int code, int info, const std::string& path);

// The reporter that the programs hand to their stream of the file `name` (in the code page) in
// `folder` (a host path; empty: the current directory): a StreamErrorBox for the error.
StreamErrorReporter StreamErrorBoxReporter(platform::WindowSystem& system,
                                           const std::string& folder, std::string_view name);

}  // namespace terrix::editors
