/*
 * Converts a message box's Windows-1252 texts to UTF-8, asks the backend for the answer and falls
 * back to IDOK without one.
 */
#include "platform/CodePage.h"
#include "platform/WindowSystem.h"

namespace terrix::platform {

int WindowSystem::MessageBox(HWND owner, std::string_view text, std::string_view caption,
                             UINT style) {
    const MessageBoxRequest request{owner, AnsiToUtf8(text), AnsiToUtf8(caption), style};
    if (const auto answer = backend_.AnswerMessageBox(request)) {
        return *answer;
    }
    return IDOK;
}

}  // namespace terrix::platform
