/*
 * Converts text between UTF-8 and the Windows-1252 code page, one character at a time by way of
 * its Unicode number. Towards the code page, text is decoded strictly and stops at the first
 * character that is malformed or has no byte, with the reason in the result. The way back cannot
 * fail, because a byte without a character becomes U+FFFD. Both directions read the same table for
 * 0x80 to 0x9F.
 */
#include "platform/base/CodePage.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <utility>

namespace terrix::platform {
namespace {

constexpr char32_t kUnassigned = 0xFFFD;

// Characters of the bytes 0x80..0x9F; the rest of the page is Latin-1.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC,      kUnassigned, 0x201A, 0x0192, 0x201E, 0x2026,      0x2020, 0x2021,
    0x02C6,      0x2030,      0x0160, 0x2039, 0x0152, kUnassigned, 0x017D, kUnassigned,
    kUnassigned, 0x2018,      0x2019, 0x201C, 0x201D, 0x2022,      0x2013, 0x2014,
    0x02DC,      0x2122,      0x0161, 0x203A, 0x0153, kUnassigned, 0x017E, 0x0178};

char32_t CharacterOf(unsigned char byte) {
    if (byte >= 0x80 && byte <= 0x9F) {
        return kHighControls[byte - 0x80u];
    }
    return byte;
}

// Characters U+0080 to U+009F fall through to the table and find nothing there, so they have no
// byte.
std::optional<unsigned char> ByteOf(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
        return static_cast<unsigned char>(c);
    }
    for (std::size_t i = 0; i < kHighControls.size(); ++i) {
        // Without the second test, a U+FFFD in the text would match the first gap in the table and
        // come out as byte 0x81.
        if (kHighControls[i] == c && c != kUnassigned) {
            return static_cast<unsigned char>(0x80 + i);
        }
    }
    return std::nullopt;
}

// Decodes one character at text[pos], advancing pos; nullopt for malformed input.
std::optional<char32_t> DecodeUtf8(std::string_view text, std::size_t& pos) {
    // The caller must make sure that pos lies inside the text.
    const auto lead = static_cast<unsigned char>(text[pos++]);
    if (lead < 0x80) {
        return lead;
    }
    int extra;
    char32_t c;
    // The smallest number that needs this length. It catches overlong forms: C0 AF decodes to
    // 0x2F, below 0x80, and is refused.
    char32_t least;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1, c = lead & 0x1Fu, least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2, c = lead & 0x0Fu, least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3, c = lead & 0x07u, least = 0x10000;
    } else {
        return std::nullopt;
    }
    for (int i = 0; i < extra; ++i) {
        if (pos >= text.size()) {
            return std::nullopt;
        }
        const auto next = static_cast<unsigned char>(text[pos]);
        if ((next & 0xC0) != 0x80) {
            return std::nullopt;
        }
        c = (c << 6) | (next & 0x3Fu);
        ++pos;
    }
    if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        return std::nullopt;
    }
    return c;
}

void AppendUtf8(std::string& out, char32_t c) {
    auto put = [&out](char32_t byte) { out.push_back(static_cast<char>(byte)); };
    if (c < 0x80) {
        put(c);
    } else if (c < 0x800) {
        put(0xC0 | (c >> 6));
        put(0x80 | (c & 0x3F));
    } else {
        // Three bytes are enough, as CharacterOf gives nothing above 0xFFFD: 0x20AC becomes E2 82
        // AC.
        put(0xE0 | (c >> 12));
        put(0x80 | ((c >> 6) & 0x3F));
        put(0x80 | (c & 0x3F));
    }
}

}  // namespace

AnsiText Utf8ToAnsi(std::string_view utf8) {
    AnsiText result;
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        const std::optional<char32_t> c = DecodeUtf8(utf8, pos);
        if (!c) {
            // The bytes converted so far stay in the result, so callers must look at ok first.
            result.problem = "the text is not valid UTF-8";
            return result;
        }
        const std::optional<unsigned char> byte = ByteOf(*c);
        if (!byte) {
            char name[16];
            std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(*c));
            result.problem = std::string(name) + " is not in the Windows-1252 code page";
            return result;
        }
        result.bytes.push_back(static_cast<char>(*byte));
    }
    result.ok = true;
    return result;
}

// For display, where some text beats none: if any character cannot be converted, the whole input
// comes back as it was, still UTF-8.
std::string Utf8ToAnsiShown(std::string_view utf8) {
    AnsiText text = Utf8ToAnsi(utf8);
    return text.ok ? std::move(text.bytes) : std::string(utf8);
}

std::string AnsiToUtf8(std::string_view ansi) {
    std::string out;
    for (char byte : ansi) {
        AppendUtf8(out, CharacterOf(static_cast<unsigned char>(byte)));
    }
    return out;
}

}  // namespace terrix::platform
