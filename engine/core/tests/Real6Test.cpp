/*
 * Checks rounding to 40 significant bits and the six-byte packed form against hand-worked values,
 * then against random ones. The packing tests compare exact byte arrays, so they fix the layout as
 * well as the value, while the last test ties the two halves together: packing and unpacking must
 * give what RoundReal6 gives.
 */
#include "engine/core/Real6.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace terrix {
namespace {

Extended Pow2(int e) {
    return std::ldexp(Extended{1}, e);
}

struct RoundCase {
    const char* name;
    Extended in;
    Extended out;
};

TEST(Real6, RoundsToFortyBitsWithHalvesAwayFromZero) {
    const Extended ulp = Pow2(-39);  // one unit of the 40-bit significand at 1
    // With ulp = 2^-39 the tie above 1 lies at 2^-40. The two cases 2^-63 off that tie need at
    // least 64 significand bits in Extended; a narrower type would turn them into ties.
    const RoundCase cases[] = {
        {"exact", 1 + ulp, 1 + ulp},
        {"half rounds up, not to even", 1 + ulp / 2, 1 + ulp},
        {"negative half rounds away", -(1 + ulp / 2), -(1 + ulp)},
        {"odd half", 1 + 3 * ulp / 2, 1 + 2 * ulp},
        {"just below half", 1 + ulp / 2 - Pow2(-63), 1},
        {"just above half", 1 + ulp / 2 + Pow2(-63), 1 + ulp},
        {"carry into the exponent", 2 - ulp / 2, 2},
        {"zero", 0, 0},
        {"smallest Real6", Pow2(-128), Pow2(-128)},
        {"below the smallest", Pow2(-129), 0},
        {"integers stay", 123456789, 123456789},
    };
    for (const RoundCase& c : cases) {
        EXPECT_EQ(RoundReal6(c.in), c.out) << c.name;
    }
}

TEST(Real6, SaturatesAboveTheLargest) {
    // All 40 significand bits set at the top exponent: 2^127 - 2^87.
    const Extended largest = (2 - Pow2(-39)) * Pow2(126);
    EXPECT_EQ(RoundReal6(largest), largest);
    EXPECT_EQ(RoundReal6(Pow2(127)), largest);
    EXPECT_EQ(RoundReal6(-Pow2(200)), -largest);
}

TEST(Real6, PacksSixBytesExponentFirstSignInTheLastByte) {
    using Bytes = Real6::Bytes;
    EXPECT_EQ(Real6::Pack(0).bytes(), (Bytes{0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Real6::Pack(1).bytes(), (Bytes{129, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Real6::Pack(0.5L).bytes(), (Bytes{128, 0, 0, 0, 0, 0}));
    // 1.5 has the biased exponent 129; its fraction .5 sets 0x40 in the last byte and the sign
    // adds 0x80, giving 0xC0.
    EXPECT_EQ(Real6::Pack(-1.5L).bytes(), (Bytes{129, 0, 0, 0, 0, 0xC0}));
    EXPECT_EQ(Real6::Pack(1 + Pow2(-39)).bytes(), (Bytes{129, 1, 0, 0, 0, 0}));
    EXPECT_EQ(Real6::Pack(Pow2(-128)).bytes(), (Bytes{1, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Real6::Pack(Pow2(130)).bytes(), (Bytes{255, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}));
    EXPECT_EQ(Real6::FromBytes(Bytes{130, 0, 0, 0, 0, 0x80}).Unpack(), -2);
    // An exponent byte of 0 means zero, whatever the other five bytes hold.
    EXPECT_EQ(Real6::FromBytes(Bytes{0, 9, 9, 9, 9, 0x89}).Unpack(), 0);
}

TEST(Real6, PackThenUnpackGivesTheRoundedValue) {
    std::mt19937_64 gen(7);
    std::uniform_real_distribution<long double> mantissa(-2, 2);
    std::uniform_int_distribution<int> exponent(-120, 120);
    for (int i = 0; i < 10000; ++i) {
        const Extended v = std::ldexp(mantissa(gen), exponent(gen));
        const Extended rounded = RoundReal6(v);
        ASSERT_EQ(Real6::Pack(v).Unpack(), rounded) << static_cast<double>(v);
        ASSERT_EQ(RoundReal6(rounded), rounded);
        // Half a unit is 2^-40 of the leading power of two, which is at most |v|.
        ASSERT_LE(std::fabs(rounded - v), std::fabs(v) * Pow2(-40));
    }
}

}  // namespace
}  // namespace terrix
