/*
 * Formats a stream error and shows it in a message box, either at once or through a callback that
 * a stream can keep. The callback's path is worked out when it is made, so a later change of the
 * current directory does not alter it.
 */
#include "editors/StreamErrorBox.h"

#include <filesystem>
#include <utility>

#include "platform/base/CodePage.h"
#include "platform/system/Environment.h"

namespace terrix::editors {
namespace {

// Pads but never cuts: 5 in width 6 gets five spaces, and -12 in width 2 stays whole.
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

void StreamErrorBox(platform::WindowSystem& system, int code, int info, const std::string& path) {
    system.MessageBox(platform::HWND{},
                      StreamErrorText(code, info) + "\n\n" + platform::Utf8ToAnsiShown(path),
                      "Stream Error", platform::MB_OK | platform::MB_ICONEXCLAMATION);
}

StreamErrorReporter StreamErrorBoxReporter(platform::WindowSystem& system,
                                           const std::string& folder, std::string_view name) {
    const std::string where = folder.empty() ? platform::CurrentDirectory() : folder;
    const std::string file = platform::AnsiToUtf8(name);
    std::string path = where.empty() ? file : (std::filesystem::path(where) / file).string();
    // The path is owned by the lambda, but the window system is held by reference and must outlive
    // the reporter.
    return [&system, path = std::move(path)](int code, int info) {
        StreamErrorBox(system, code, info, path);
    };
}

}  // namespace terrix::editors
