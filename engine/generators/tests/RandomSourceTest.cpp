#include "engine/generators/RandomSource.h"

#include <gtest/gtest.h>

namespace terrix {
namespace {

std::uint32_t Hash(std::string_view text) {
    RandomSource random;
    random.SeedHash(SeedText::FromBytes(text));
    return random.state();
}

TEST(SeedHash, FoldsTheTextIntoDecimalDigits) {
    const std::pair<const char*, std::uint32_t> cases[] = {
        {"abc", 107790},
        {"abcdefgh", 107901320},
        {"abcdefgi", 107901320},  // h and i share their code div 10
        {"TryThis452", 96705710},
        {"", 0},
        {"a", 970},
        {"abcdef", 107901120},  // six characters: no division yet
    };
    for (auto [text, state] : cases) {
        EXPECT_EQ(Hash(text), state) << '"' << text << '"';
    }
    EXPECT_NE(Hash("abc"), Hash("ABC"));
}

TEST(SeedHash, TakesCharacterCodesUnsignedAndAtMostTwentyOfThem) {
    EXPECT_EQ(Hash("\xE9"), 2330u);  // 233 * 10, not a negative code
    EXPECT_EQ(
        Hash("\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF"),
        283336550u);  // the largest state a seed can give
    EXPECT_EQ(Hash("abcdefghijklmnopqrstuvwxyz"), Hash("abcdefghijklmnopqrst"));
}

TEST(RandomSource, AdvancesByTheLinearCongruence) {
    RandomSource random;
    random.setState(107790);
    const std::uint32_t expected[] = {1905488199, 8508004, 2787421173, 789163978};
    for (std::uint32_t state : expected) {
        random.RandomInt(1);
        EXPECT_EQ(random.state(), state);
    }
}

TEST(RandomSource, RandomIntTakesTheHighHalfOfTheProduct) {
    RandomSource random;
    random.setState(107790);
    EXPECT_EQ(random.RandomInt(130), 57);
    EXPECT_EQ(random.RandomInt(130), 0);
    EXPECT_EQ(random.RandomInt(0), 0);
    EXPECT_EQ(random.state(), 2787421173u);  // a bound of 0 still advances
    random.setState(0xFFFFFFFFu / 134775813u);
    for (int i = 0; i < 1000; ++i) {
        ASSERT_LT(random.RandomInt(7), 7);
    }
}

TEST(RandomSource, RandomRealIsTheMagnitudeOverTwoToThe31) {
    RandomSource random;
    random.setState(107790);
    EXPECT_EQ(random.RandomReal(), 1905488199.0L / 2147483648.0L);
    random.setState(8508004);  // next state 2787421173 is negative as a signed value
    EXPECT_EQ(random.RandomReal(), (4294967296.0L - 2787421173.0L) / 2147483648.0L);
    random.setState(2796574515u);  // next state is 0x80000000, the one draw of exactly 1
    EXPECT_EQ(random.RandomReal(), 1.0L);
    EXPECT_EQ(random.state(), 0x80000000u);
}

}  // namespace
}  // namespace terrix
