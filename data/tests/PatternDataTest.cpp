// The shipped pattern files, as the build makes them from data/*.txt.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "editors/PatternFile.h"
#include "engine/core/PatternHelpers.h"
#include "platform/testing/ScratchFolder.h"

namespace terrix::editors {
namespace {

struct Pattern {
    int xProfile;
    int yProfile;
    int strata;
};

// The default pattern list of Terrix1.
const Pattern kDefaults[] = {{3, 3, 12},  {2, 4, 6},   {20, 20, 9}, {12, 12, 14},
                             {10, 10, 4}, {20, 12, 8}, {9, 7, 3}};

class PatternDataTest : public ::testing::Test {
  protected:
    void SetUp() override {
        RegisterPatternTypes(types_);
        const auto report = [this](int code, int info) { errors_.emplace_back(code, info); };
        profiles_ = ReadPatternFile(types_, kProfileFileName, report, TERRIX_DATA_DIR);
        strata_ = ReadPatternFile(types_, kStrataFileName, report, TERRIX_DATA_DIR);
        ASSERT_TRUE(errors_.empty()) << errors_[0].first << ", " << errors_[0].second;
    }
    static std::vector<int> Ids(const ItemCollection& items) {
        std::vector<int> ids;
        for (int i = 0; i < items.count(); ++i)
            ids.push_back(items.slot(i) != nullptr ? items.slot(i)->id : -1);
        return ids;
    }
    // Lowest and highest entry of one period.
    static std::pair<int, int> Range(const ProfileRec& profile) {
        const ProfileTable table = ExpandProfile(profile);
        const auto [low, high] =
            std::minmax_element(table.entries.begin(), table.entries.begin() + table.period);
        return {*low, *high};
    }

    StreamTypeRegistry types_;
    std::vector<std::pair<int, int>> errors_;
    ItemCollection profiles_;
    ItemCollection strata_;
};

TEST_F(PatternDataTest, TwentyProfilesOfEveryKindWithMostPeriodsShadedWhole) {
    std::vector<int> expected(20);
    for (int i = 0; i < 20; ++i)
        expected[static_cast<std::size_t>(i)] = i + 1;
    ASSERT_EQ(Ids(profiles_), expected);
    std::vector<int> kinds(3);
    int shadedWhole = 0;
    for (int id = 1; id <= 20; ++id) {
        const ProfileRec& profile = profiles_.FindProfile(id)->record;
        ++kinds[profile.kind];
        const ProfileTable table = ExpandProfile(profile);
        EXPECT_GE(table.period, 20) << id;
        shadedWhole += table.period <= 170 ? 1 : 0;
        // Any two profiles add up to heights inside the colour schemes.
        const auto [low, high] = Range(profile);
        EXPECT_GE(low, -60) << id;
        EXPECT_LE(high, 60) << id;
        EXPECT_GT(high - low, 20) << id;
    }
    EXPECT_GE(shadedWhole, 16);
    for (const int count : kinds)
        EXPECT_GE(count, 4);
}

TEST_F(PatternDataTest, TwentySchemesReachBothSidesOfZeroInBands) {
    std::vector<int> expected(20);
    for (int i = 0; i < 20; ++i)
        expected[static_cast<std::size_t>(i)] = i + 1;
    ASSERT_EQ(Ids(strata_), expected);
    for (int id = 1; id <= 20; ++id) {
        const ColourRec& scheme = strata_.FindStrata(id)->record;
        EXPECT_LE(scheme.first, -1) << id;
        EXPECT_GE(scheme.last, 1) << id;
        // The contours show: a new colour at least every 12 heights, four colours at least.
        std::set<COLORREF> colours;
        int run = 1;
        for (int h = scheme.first; h <= scheme.last; ++h) {
            colours.insert(scheme.colour(h));
            run = h > scheme.first && scheme.colour(h) == scheme.colour(h - 1) ? run + 1 : 1;
            EXPECT_LE(run, 12) << "strata " << id << " at height " << h;
        }
        EXPECT_GE(colours.size(), 4u) << id;
    }
}

TEST_F(PatternDataTest, TheDefaultPatternsAreColouredEverywhere) {
    for (const Pattern& p : kDefaults) {
        const auto [xLow, xHigh] = Range(profiles_.FindProfile(p.xProfile)->record);
        const auto [yLow, yHigh] = Range(profiles_.FindProfile(p.yProfile)->record);
        const ColourRec& scheme = strata_.FindStrata(p.strata)->record;
        EXPECT_GE(xLow + yLow, scheme.first) << p.xProfile << "+" << p.yProfile;
        EXPECT_LE(xHigh + yHigh, scheme.last) << p.xProfile << "+" << p.yProfile;
    }
}

TEST_F(PatternDataTest, WritingTheCollectionsAgainGivesTheSameBytes) {
    const platform::testing::ScratchFolder scratch("data");
    const auto& dir = scratch.path();
    for (const auto& [name, items] :
         {std::pair{kProfileFileName, &profiles_}, std::pair{kStrataFileName, &strata_}}) {
        ASSERT_TRUE(WritePatternFile(types_, name, *items, {}, dir.string()));
        EXPECT_EQ(platform::testing::ReadWholeFile(dir / name),
                  platform::testing::ReadWholeFile(std::filesystem::path(TERRIX_DATA_DIR) / name));
    }
}

}  // namespace
}  // namespace terrix::editors
