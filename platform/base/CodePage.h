#pragma once
// The one crossing between the outside world's UTF-8 and the system's
// single-byte texts in the Western code page (Windows-1252).

#include <string>
#include <string_view>

namespace terrix::platform {

struct AnsiText {
    bool ok = false;
    std::string bytes;    // the converted text when ok
    std::string problem;  // why not, e.g. "U+4E2D is not in the Windows-1252 code page"
};

// Refuses malformed UTF-8 and every character the code page cannot hold.
AnsiText Utf8ToAnsi(std::string_view utf8);

// The same for a text that a message only shows, such as a host path: one that the code page
// cannot hold is shown byte for byte rather than not at all.
std::string Utf8ToAnsiShown(std::string_view utf8);

// Every byte of the code page has a character except 0x81, 0x8D, 0x8F, 0x90
// and 0x9D, which come out as U+FFFD.
std::string AnsiToUtf8(std::string_view ansi);

}  // namespace terrix::platform
