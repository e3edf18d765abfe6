#include "platform/base/Mnemonic.h"

namespace terrix::platform {

char MnemonicKeyOf(char c) {
    const auto u = static_cast<unsigned char>(c);
    if (u >= 'a' && u <= 'z') {
        return static_cast<char>(u - 32);
    }
    // The Western code page's small accented letters lie 32 above their capitals, but for
    // the division sign and the y with diaeresis.
    if (u >= 0xE0 && u != 0xF7 && u != 0xFF) {
        return static_cast<char>(u - 32);
    }
    return c;
}

MnemonicText ParseMnemonic(std::string_view text) {
    MnemonicText out;
    out.shown.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '&') {
            out.shown.push_back(text[i]);
            continue;
        }
        if (i + 1 == text.size()) {
            break;  // a marker with nothing after it marks nothing
        }
        ++i;
        if (text[i] != '&' && out.underline < 0) {
            out.underline = static_cast<int>(out.shown.size());
            out.key = MnemonicKeyOf(text[i]);
        }
        out.shown.push_back(text[i]);
    }
    return out;
}

}  // namespace terrix::platform
