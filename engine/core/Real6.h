#pragma once
// The engine's real numbers: extended-precision arithmetic, and the 6-byte
// Real6 in which every stored real value is kept.

#include <array>
#include <cassert>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace terrix {

// All real arithmetic is carried out in this type. Patterns are reproducible
// only with a 64-bit significand, so a processor without the x87 format needs
// a software type behind this name.
using Extended = long double;
static_assert(LDBL_MANT_DIG == 64, "Extended needs a 64-bit significand");

namespace real6_detail {

constexpr int kExtendedBias = 16383;
constexpr int kReal6Bias = 129;
constexpr int kMinExponent = 1 - kReal6Bias;    // unbiased exponent of Real6 exponent byte 1
constexpr int kMaxExponent = 255 - kReal6Bias;  // unbiased exponent of Real6 exponent byte 255
constexpr int kDroppedBits = 64 - 40;
constexpr std::uint64_t kDroppedMask = (std::uint64_t{1} << kDroppedBits) - 1;

// A value rounded to 40 significant bits: (-1)^negative * significand *
// 2^(exponent - 63), the low 24 bits of the significand clear. The exponent is
// not yet limited to the range of a Real6.
struct Rounded {
    bool negative;
    int exponent;
    std::uint64_t significand;
};

// Works on the x87 layout directly: rounding sits on every hot path of the
// wave generator, and frexp and ldexp would cost as much as the sines.
inline Rounded RoundSignificand(Extended v) {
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

}  // namespace real6_detail

// Rounds v to the 40 significant bits of a Real6, exact halves away from zero.
// Magnitudes below the smallest Real6 become 0; magnitudes above the largest
// saturate to it. Infinities and NaNs are programmer errors.
inline Extended RoundReal6(Extended v) {
    using namespace real6_detail;
    const Rounded r = RoundSignificand(v);
    // Zero and subnormals have the exponent field 0; infinities and NaNs 0x7FFF.
    assert(r.exponent != 0x7FFF - kExtendedBias && "Real6 holds finite values only");
    Extended magnitude = 0;
    if (r.exponent > kMaxExponent) {
        magnitude = std::ldexp(static_cast<Extended>(~kDroppedMask), kMaxExponent - 63);
    } else if (r.exponent >= kMinExponent) {
        const auto signAndExponent = static_cast<std::uint16_t>(r.exponent + kExtendedBias);
        std::memcpy(&magnitude, &r.significand, sizeof r.significand);
        std::memcpy(reinterpret_cast<char*>(&magnitude) + 8, &signAndExponent,
                    sizeof signAndExponent);
    }
    return r.negative ? -magnitude : magnitude;
}

// 1 sign bit, an 8-bit exponent biased by 129 (0 means the value 0) and a
// 39-bit fraction below an implicit leading 1. Byte 0 is the exponent,
// bytes 1..5 the fraction little-endian with the sign in the top bit of byte 5.
class Real6 {
  public:
    using Bytes = std::array<std::uint8_t, 6>;

    Real6() = default;
    static Real6 Pack(Extended v);  // rounds as RoundReal6 does
    static Real6 FromBytes(const Bytes& bytes) { return Real6(bytes); }

    Extended Unpack() const;
    const Bytes& bytes() const { return bytes_; }

  private:
    explicit Real6(const Bytes& bytes) : bytes_(bytes) {}
    Bytes bytes_{};
};

}  // namespace terrix
