/*
 * Turns the text of a dialog's edit controls into bounded strings and whole numbers, and shows
 * messages from string ids through buffers that live until the box returns.
 */
#include "patterns/dialogs/DialogText.h"

#include <charconv>
#include <vector>

#include "platform/dialogs/Dialogs.h"

namespace terrix::editors {

using namespace platform;

std::optional<int> ReadNumber(std::string_view text) {
    while (!text.empty() && text.front() == ' ') {
        text.remove_prefix(1);
    }
    // from_chars accepts a minus but no plus, so a plus is dropped first; without the inner check
    // "+-5" would then read as -5.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') {
            return std::nullopt;
        }
    }
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // Empty text and values beyond int set the error; "12a" parses as 12 but stops before the end.
    if (error != std::errc{} || stop != end) {
        return std::nullopt;
    }
    return value;
}

std::string EditText(WindowSystem& system, HWND dialog, int id, int limit) {
    // The extra byte holds the terminating null, which the resize cuts off again.
    std::string text(static_cast<std::size_t>(limit) + 1, '\0');
    const UINT length = GetDlgItemText(system, dialog, id, text.data(), limit + 1);
    text.resize(length);
    return text;
}

void ShowProgramMessage(WindowSystem& system, const StringTable& strings, HWND owner, UINT textId,
                        UINT captionId, int bufferSize) {
    std::vector<char> text(static_cast<std::size_t>(bufferSize));
    std::vector<char> caption(static_cast<std::size_t>(bufferSize));
    LoadString(strings, textId, text.data(), bufferSize);
    LoadString(strings, captionId, caption.data(), bufferSize);
    system.MessageBox(owner, text.data(), caption.data(), MB_OK | MB_ICONEXCLAMATION);
}

}  // namespace terrix::editors
