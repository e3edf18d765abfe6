/*
 * Converts between Extended and the six stored bytes. Pack rounds and limits the value first, then
 * takes it apart into exponent, fraction and sign, and Unpack reverses those steps. For example,
 * 1.0 is stored as exponent byte 129 with five zero bytes, and -1.0 differs only by 0x80 in byte
 * 5.
 */
#include "engine/core/Real6.h"

#include <cassert>
#include <cmath>
#include <cstring>

namespace terrix {
Real6 Real6::Pack(Extended v) {
    const Extended rounded = RoundReal6(v);
    Bytes bytes{};
    if (rounded == 0) {
        return Real6(bytes);
    }
    const real6_detail::Rounded r =
        real6_detail::RoundSignificand(rounded);  // already 40 bits: unchanged
    bytes[0] = static_cast<std::uint8_t>(r.exponent + real6_detail::kReal6Bias);
    // The mask drops the implicit leading 1, which leaves the top bit of byte 5 free for the sign.
    std::uint64_t fraction =
        (r.significand >> real6_detail::kDroppedBits) & ((std::uint64_t{1} << 39) - 1);
    for (int i = 1; i <= 5; ++i) {
        bytes[i] = static_cast<std::uint8_t>(fraction & 0xFF);
        fraction >>= 8;
    }
    if (r.negative) {
        bytes[5] |= 0x80;
    }
    return Real6(bytes);
}

Extended Real6::Unpack() const {
    if (bytes_[0] == 0) {
        return 0;
    }
    std::uint64_t fraction = 0;
    for (int i = 5; i >= 1; --i) {
        fraction = (fraction << 8) | bytes_[i];
    }
    const bool negative = (fraction & (std::uint64_t{1} << 39)) != 0;
    const std::uint64_t significand =
        (fraction & ((std::uint64_t{1} << 39) - 1)) | (std::uint64_t{1} << 39);
    // The significand is an integer whose leading 1 stands at bit 39, hence the extra 39 in the
    // exponent.
    const Extended magnitude =
        std::ldexp(static_cast<Extended>(significand), bytes_[0] - real6_detail::kReal6Bias - 39);
    return negative ? -magnitude : magnitude;
}

}  // namespace terrix
