#pragma once
// Reading back a desktop entry that may have been written by someone else: the value of a key
// of its main group, and the program that its Exec key starts.

#include <optional>
#include <string>
#include <string_view>

namespace terrix::tool {

// The value of `key` (no locale) in the [Desktop Entry] group of `text`, with the escapes of
// a string value (\s \n \t \r \\) undone; nothing when the group has no such key.
std::optional<std::string> DesktopEntryValue(std::string_view text, std::string_view key);

// The first argument of an Exec value (as DesktopEntryValue gives it): the program, its quotes
// and their escapes undone and %% made %. Empty when there is none or its quote is not closed.
std::string ExecProgram(std::string_view exec);

}  // namespace terrix::tool
