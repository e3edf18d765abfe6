#include "engine/Real6.h"

#include <cassert>
#include <cmath>
#include <cstring>

namespace terrix {
namespace {

constexpr int kExtendedBias = 16383;
constexpr int kReal6Bias = 129;
constexpr int kMinExponent = 1 - kReal6Bias;    // unbiased exponent of exponent byte 1
constexpr int kMaxExponent = 255 - kReal6Bias;  // unbiased exponent of exponent byte 255
constexpr int kDroppedBits = 64 - 40;
constexpr std::uint64_t kDroppedMask = (std::uint64_t{1} << kDroppedBits) - 1;

// The parts of a finite, non-zero value rounded to 40 significant bits:
// value = (-1)^negative * significand * 2^(exponent - 63), top bit of the
// significand set and its low 24 bits clear. exponent is unbounded here.
struct Rounded {
    bool negative;
    int exponent;
    std::uint64_t significand;
};

// Reads the x87 layout directly: rounding is on every hot path of the wave
// generator, and frexp/ldexp cost more than the sine they surround.
Rounded RoundSignificand(Extended v) {
    std::uint64_t significand;
    std::uint16_t signAndExponent;
    std::memcpy(&significand, &v, sizeof significand);
    std::memcpy(&signAndExponent, reinterpret_cast<const char*>(&v) + 8, sizeof signAndExponent);
    Rounded r{(signAndExponent & 0x8000) != 0, (signAndExponent & 0x7FFF) - kExtendedBias, 0};
    // Adding half of the dropped part to the magnitude and cutting rounds
    // exact halves away from zero.
    std::uint64_t sum = significand + (std::uint64_t{1} << (kDroppedBits - 1));
    if (sum < significand) {
        sum = std::uint64_t{1} << 63;
        ++r.exponent;
    }
    r.significand = sum & ~kDroppedMask;
    return r;
}

}  // namespace

Extended RoundReal6(Extended v) {
    assert(std::isfinite(v) && "Real6 holds finite values only");
    if (v == 0)
        return v;
    if (std::fpclassify(v) == FP_SUBNORMAL)
        return 0;
    const Rounded r = RoundSignificand(v);
    Extended magnitude;
    if (r.exponent < kMinExponent) {
        magnitude = 0;
    } else if (r.exponent > kMaxExponent) {
        magnitude = std::ldexp(static_cast<Extended>(~kDroppedMask), kMaxExponent - 63);
    } else {
        std::uint16_t signAndExponent = static_cast<std::uint16_t>(r.exponent + kExtendedBias);
        Extended out = 0;
        std::memcpy(&out, &r.significand, sizeof r.significand);
        std::memcpy(reinterpret_cast<char*>(&out) + 8, &signAndExponent, sizeof signAndExponent);
        magnitude = out;
    }
    return r.negative ? -magnitude : magnitude;
}

Real6 Real6::Pack(Extended v) {
    const Extended rounded = RoundReal6(v);
    Bytes bytes{};
    if (rounded == 0)
        return Real6(bytes);
    const Rounded r = RoundSignificand(rounded);  // already 40 bits: unchanged
    bytes[0] = static_cast<std::uint8_t>(r.exponent + kReal6Bias);
    std::uint64_t fraction = (r.significand >> kDroppedBits) & ((std::uint64_t{1} << 39) - 1);
    for (int i = 1; i <= 5; ++i) {
        bytes[i] = static_cast<std::uint8_t>(fraction & 0xFF);
        fraction >>= 8;
    }
    if (r.negative)
        bytes[5] |= 0x80;
    return Real6(bytes);
}

Extended Real6::Unpack() const {
    if (bytes_[0] == 0)
        return 0;
    std::uint64_t fraction = 0;
    for (int i = 5; i >= 1; --i)
        fraction = (fraction << 8) | bytes_[i];
    const bool negative = (fraction & (std::uint64_t{1} << 39)) != 0;
    const std::uint64_t significand =
        (fraction & ((std::uint64_t{1} << 39) - 1)) | (std::uint64_t{1} << 39);
    const Extended magnitude =
        std::ldexp(static_cast<Extended>(significand), bytes_[0] - kReal6Bias - 39);
    return negative ? -magnitude : magnitude;
}

}  // namespace terrix
