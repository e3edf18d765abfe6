#pragma once
// The engine's real numbers: extended-precision arithmetic, and the 6-byte
// Real6 in which every stored real value is kept.

#include <array>
#include <cfloat>
#include <cstdint>

namespace terrix {

// All real arithmetic is carried out in this type. Patterns are reproducible
// only with a 64-bit significand, so a processor without the x87 format needs
// a software type behind this name.
using Extended = long double;
static_assert(LDBL_MANT_DIG == 64, "Extended needs a 64-bit significand");

// Rounds v to the 40 significant bits of a Real6, exact halves away from zero.
// Magnitudes below the smallest Real6 become 0; magnitudes above the largest
// saturate to it. Infinities and NaNs are programmer errors.
Extended RoundReal6(Extended v);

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
