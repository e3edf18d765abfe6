/*
 * Turns the two numbers of a stream error into one line of text and shows it in a message box,
 * directly or through a reporter.
 */
#include "patterns/files/StreamErrorBox.h"

namespace terrix::editors {
namespace {

std::string RightAligned(int value, std::size_t width) {
    std::string text = std::to_string(value);
    if (text.size() < width) {
        text.insert(0, width - text.size(), ' ');
    }
    return text;
}

}  // namespace

std::string StreamErrorText(int code, int info) {
    return "Error code = " + RightAligned(code, 2) + ", ErrorInfo = " + RightAligned(info, 6);
}

void StreamErrorBox(platform::WindowSystem& system, int code, int info) {
    system.MessageBox(platform::HWND{}, StreamErrorText(code, info), "Stream Error",
                      platform::MB_OK | platform::MB_ICONEXCLAMATION);
}

StreamErrorReporter StreamErrorBoxReporter(platform::WindowSystem& system) {
    // The reporter keeps only a reference, so the window system must outlive every copy of it.
    return [&system](int code, int info) { StreamErrorBox(system, code, info); };
}

}  // namespace terrix::editors
