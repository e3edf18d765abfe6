#pragma once
// A text of at most N single-byte characters, held NUL-terminated in N + 1 bytes.

#include <array>
#include <cstddef>
#include <cstring>
#include <string_view>

namespace terrix::editors {

template <std::size_t N>
struct FixedText {
    static constexpr std::size_t kMaxLength = N;

    std::array<char, N + 1> text{};

    // Copies the bytes up to the first NUL, at most N of them.
    void Set(std::string_view bytes) {
        bytes = bytes.substr(0, bytes.find('\0'));
        const std::size_t n = bytes.size() < N ? bytes.size() : N;
        text.fill('\0');
        std::memcpy(text.data(), bytes.data(), n);
    }
    static FixedText From(std::string_view bytes) {
        FixedText t;
        t.Set(bytes);
        return t;
    }
    std::size_t length() const { return std::strlen(text.data()); }
    std::string_view view() const { return {text.data(), length()}; }
    bool operator==(const FixedText&) const = default;
};

}  // namespace terrix::editors
