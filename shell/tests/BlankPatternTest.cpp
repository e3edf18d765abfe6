/*
 * Checks that BlankPatternOf picks the current pattern out of each of the four configuration
 * forms. The helpers build records whose values differ from one another, so that a swapped
 * profile, a list entry taken for the current seed or a wrong colour table shows up as a failed
 * comparison. The expected records are built by the same helpers with the same numbers.
 */
#include "shell/BlankPattern.h"

#include <gtest/gtest.h>

#include "shell/tests/ConfigTestSupport.h"

namespace terrix::shell {
namespace {

using testing::SameColours;
using testing::SameProfile;

// Records in which no two values that blanking could mix up are equal.
ProfileRec Profile(std::uint8_t kind, std::int16_t first) {
    ProfileRec p;
    p.kind = kind;
    p.lastIndex = 2;
    // Three heights counting up from `first`, to match lastIndex 2: Profile(1, -20) holds -20, -19
    // and -18.
    for (std::size_t i = 0; i < 3; ++i) {
        p.heights[i] = static_cast<std::int16_t>(first + static_cast<int>(i));
    }
    return p;
}

ColourRec Colours(int first, int last, COLORREF salt) {
    ColourRec c;
    c.first = static_cast<std::int16_t>(first);
    c.last = static_cast<std::int16_t>(last);
    for (int h = first; h <= last; ++h) {
        // Each height gets its own colour. The 200 keeps the added number positive for the
        // negative heights used here: height -3 adds 197, height 4 adds 204.
        c.colour(h) = salt + static_cast<COLORREF>(h + 200);
    }
    return c;
}

template <class Config>
Config ProfileRecords() {
    // Works for both profile forms because their records share these field names; the X and Y
    // profiles differ in kind and in heights.
    Config c;
    c.settings.delay = 9;
    c.xProfile = Profile(0, 10);
    c.yProfile = Profile(1, -20);
    c.colours = Colours(-3, 4, 0x010203);
    return c;
}

template <class Config>
Config SeededRecords() {
    Config c;
    c.settings.delay = 9;
    c.seed = SeedText::FromBytes("current seed");
    // The list's entries are not the current pattern.
    c.patterns.count = 1;
    c.patterns.entries[0].seed = SeedText::FromBytes("first entry");
    // Differs from the eight heights, -2 to 5, that the current colours span.
    c.patterns.strata = 7;
    c.colours = Colours(-2, 5, 0x040506);
    return c;
}

TEST(BlankPatternTest, TheCurrentPatternOfEachFormIsWhatBlankingDraws) {
    const Terrix1Config t1 = ProfileRecords<Terrix1Config>();
    const Terrix2Config t2 = ProfileRecords<Terrix2Config>();
    const Terrix3Config t3 = SeededRecords<Terrix3Config>();
    Terrix4Config t4 = SeededRecords<Terrix4Config>();
    t4.patterns.waveKind = WaveKind::Sawtooth;
    struct Case {
        const char* name;
        ProgramConfig config;
        PatternForm form;
    };
    const Case cases[] = {
        {"profiles in a scheme", t1, PatternForm::Profiles},
        {"profiles in a ramp", t2, PatternForm::Profiles},
        {"a seeded field", t3, PatternForm::SeededField},
        {"a wave field", t4, PatternForm::WaveField},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BlankPattern pattern = BlankPatternOf(c.config);
        EXPECT_EQ(pattern.form, c.form);
        EXPECT_EQ(SettingsOf(c.config).delay, 9);
        // Only the fields that the form uses are compared; nothing is asked of the others.
        if (c.form == PatternForm::Profiles) {
            EXPECT_TRUE(SameProfile(pattern.xProfile, Profile(0, 10)));
            EXPECT_TRUE(SameProfile(pattern.yProfile, Profile(1, -20)));
            EXPECT_TRUE(SameColours(pattern.colours, Colours(-3, 4, 0x010203)));
        } else {
            EXPECT_EQ(pattern.seed.view(), "current seed");
            EXPECT_TRUE(SameColours(pattern.colours, Colours(-2, 5, 0x040506)));
        }
    }
    // The wave is checked with two kinds, so a fixed answer would fail. The cases above hold
    // copies, which the change to `t4` does not touch.
    EXPECT_EQ(BlankPatternOf(t4).wave, WaveKind::Sawtooth);
    t4.patterns.waveKind = WaveKind::Square;
    EXPECT_EQ(BlankPatternOf(t4).wave, WaveKind::Square);
}

}  // namespace
}  // namespace terrix::shell
