#pragma once

// The & mnemonic of a control's text: "&Add" shows "Add" with the A underlined and answers
// Alt+A; "&&" shows one ampersand.

#include <string>
#include <string_view>

namespace terrix::platform {

struct MnemonicText {
    std::string shown;   // the text without its markers, in the same bytes
    int underline = -1;  // the index in `shown` of the underlined character, -1 for none
    char key = 0;        // that character upper-cased (Windows-1252 letters too), 0 for none
};

MnemonicText ParseMnemonic(std::string_view text);

// The key a character answers to: letters upper-cased (also the accented Western ones).
char MnemonicKeyOf(char c);

}  // namespace terrix::platform
