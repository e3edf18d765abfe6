#pragma once
// Reading what the user typed into a pattern dialog, and the messages the dialogs show from
// the program's strings.

#include <optional>
#include <string>
#include <string_view>

#include "platform/base/Types.h"
#include "platform/system/StringTable.h"
#include "platform/system/WindowSystem.h"

namespace terrix::editors {

// A signed decimal integer after any leading spaces, with nothing after its digits.
std::optional<int> ReadNumber(std::string_view text);

// The text of control `id` of `dialog`, at most `limit` characters of it.
std::string EditText(platform::WindowSystem& system, platform::HWND dialog, int id, int limit);

// Shows string `textId`, captioned by string `captionId`, each read into a buffer of
// `bufferSize` bytes, in a box owned by `owner` with the exclamation icon and an OK button.
void ShowProgramMessage(platform::WindowSystem& system, const platform::StringTable& strings,
                        platform::HWND owner, platform::UINT textId, platform::UINT captionId,
                        int bufferSize);

}  // namespace terrix::editors
