// The shipped pattern files, as the build makes them from data/*.txt.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/core/PatternHelpers.h"
#include "engine/render/ProfileStrataRenderer.h"
#include "engine/render/tests/ShadingReference.h"
#include "patterns/files/PatternFile.h"
#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/classlib/PlainWindow.h"
#include "platform/testing/ScratchFolder.h"

namespace terrix::editors {
namespace {

// The three numbers are item ids, looked up with FindProfile and FindStrata, not positions in the
// collections.
struct Pattern {
    int xProfile;
    int yProfile;
    int strata;
};

// The default pattern list of Terrix1.
const Pattern kDefaults[] = {{3, 3, 12},  {2, 4, 6},   {20, 20, 9}, {12, 12, 14},
                             {10, 10, 4}, {20, 12, 8}, {9, 7, 3}};

// Each test gets its own fixture, so both files are read afresh and no test sees what another did
// to the collections.
class PatternDataTest : public ::testing::Test {
  protected:
    void SetUp() override {
        RegisterPatternTypes(types_);
        // Errors are gathered rather than shown, so one check after both reads covers the two
        // files.
        const auto report = [this](int code, int info) { errors_.emplace_back(code, info); };
        profiles_ = ReadPatternFile(types_, kProfileFileName, report, TERRIX_DATA_DIR);
        strata_ = ReadPatternFile(types_, kStrataFileName, report, TERRIX_DATA_DIR);
        // The message is evaluated only when the check fails, so errors_[0] exists by then. A
        // failure here also keeps the test body from running on collections that were not read.
        ASSERT_TRUE(errors_.empty()) << errors_[0].first << ", " << errors_[0].second;
    }
    static std::vector<int> Ids(const ItemCollection& items) {
        std::vector<int> ids;
        for (int i = 0; i < items.count(); ++i) {
            // An empty slot becomes -1, so a gap shows up as a mismatch in the id list instead of
            // a null dereference.
            ids.push_back(items.slot(i) != nullptr ? items.slot(i)->id : -1);
        }
        return ids;
    }
    // Lowest and highest entry of one period.
    static std::pair<int, int> Range(const ProfileRec& profile) {
        const ProfileTable table = ExpandProfile(profile);
        // Only the first `period` entries are searched. The results are iterators into the local
        // table, so they are dereferenced before it goes away.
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
    for (int i = 0; i < 20; ++i) {
        expected[static_cast<std::size_t>(i)] = i + 1;
    }
    // Fatal on purpose: the loop below dereferences FindProfile for ids 1 to 20 without a null
    // check. It also fixes the order of the items in the file.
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
        // With each profile inside -60 to 60, the sum of two stays inside -120 to 120.
        EXPECT_GE(low, -60) << id;
        EXPECT_LE(high, 60) << id;
        EXPECT_GT(high - low, 20) << id;
    }
    // At most four of the twenty profiles may have a period above 170.
    EXPECT_GE(shadedWhole, 16);
    for (const int count : kinds) {
        EXPECT_GE(count, 4);
    }
}

TEST_F(PatternDataTest, TwentySchemesReachBothSidesOfZeroInBands) {
    std::vector<int> expected(20);
    for (int i = 0; i < 20; ++i) {
        expected[static_cast<std::size_t>(i)] = i + 1;
    }
    ASSERT_EQ(Ids(strata_), expected);
    for (int id = 1; id <= 20; ++id) {
        const ColourRec& scheme = strata_.FindStrata(id)->record;
        // Together the two checks make every scheme cover heights -1, 0 and 1.
        EXPECT_LE(scheme.first, -1) << id;
        EXPECT_GE(scheme.last, 1) << id;
        // The contours show: a new colour at least every 12 heights, four colours at least.
        std::set<COLORREF> colours;
        int run = 1;
        for (int h = scheme.first; h <= scheme.last; ++h) {
            colours.insert(scheme.colour(h));
            // Length of the current stretch of one colour. The test of h > scheme.first comes
            // first so that no height below the scheme is looked up. Colours A, A, B give runs 1,
            // 2, 1; a thirteenth equal height fails.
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
        // A cell's height is the sum of one entry from each profile, so no cell can lie outside
        // these two sums and the field need not be walked. Ranges of -20 to 30 and -10 to 25 would
        // need a scheme from -30 to 55 at least.
        EXPECT_GE(xLow + yLow, scheme.first) << p.xProfile << "+" << p.yProfile;
        EXPECT_LE(xHigh + yHigh, scheme.last) << p.xProfile << "+" << p.yProfile;
    }
}

TEST_F(PatternDataTest, WritingTheCollectionsAgainGivesTheSameBytes) {
    const platform::testing::ScratchFolder scratch("data");
    const auto& dir = scratch.path();
    for (const auto& [name, items] :
         {std::pair{kProfileFileName, &profiles_}, std::pair{kStrataFileName, &strata_}}) {
        // Reading and writing have to be exact inverses for the shipped files; the write must
        // succeed before its bytes are compared.
        ASSERT_TRUE(WritePatternFile(types_, name, *items, {}, dir.string()));
        EXPECT_EQ(platform::testing::ReadWholeFile(dir / name),
                  platform::testing::ReadWholeFile(std::filesystem::path(TERRIX_DATA_DIR) / name));
    }
}

// Every shipped profile beside the next one, and the default patterns: the renderer shades a
// whole period, on the first scan and on the second with its contours negated, exactly as
// the full ray march of every cell does.
TEST_F(PatternDataTest, TheShippedPatternsAreShadedAsTheFullRayMarch) {
    std::vector<Pattern> patterns(std::begin(kDefaults), std::end(kDefaults));
    for (int id = 1; id <= 20; ++id) {
        // The remainder wraps the neighbour: 19 is paired with 20, and 20 with 1. Each pair uses
        // the strata of its first profile's id, so all twenty schemes are used too.
        patterns.push_back(Pattern{id, id % 20 + 1, id});
    }
    platform::HeadlessBackend backend(16, 16);
    platform::WindowSystem system(backend);
    // The painted picture is not examined, so one pixel is enough; the shading is read through the
    // probe.
    const platform::HWND canvas = platform::CreatePlainWindow(system, "Probe", 1, 1);
    Settings settings;
    settings.shadowing = true;
    settings.invertContours = true;
    ProfileStrataRenderer renderer(system, settings);
    const terrix::testing::ShadowProbe probe(renderer);
    for (const Pattern& p : patterns) {
        SCOPED_TRACE(::testing::Message() << p.xProfile << "+" << p.yProfile << " in " << p.strata);
        const ProfileRec& x = profiles_.FindProfile(p.xProfile)->record;
        const ProfileRec& y = profiles_.FindProfile(p.yProfile)->record;
        const ColourRec& scheme = strata_.FindStrata(p.strata)->record;
        const ProfileTable xs = ExpandProfile(x);
        const ProfileTable ys = ExpandProfile(y);
        std::vector<terrix::testing::Cells> shaded;
        // Set again for each pattern, because the lambda refers to this iteration's tables and
        // result list. Each call copies out one period before the next scan replaces it. Run goes
        // on scanning until asked to stop, so the stop at scan 2 is what ends it.
        renderer.SetScanObserver([&](int scan) {
            shaded.push_back(probe.Period(xs.period, ys.period));
            if (scan == 2) {
                renderer.RequestStop();
            }
        });
        renderer.Open(canvas);
        renderer.Prepare(x, y, scheme);
        renderer.Run();
        renderer.Close();
        // Checked first because both elements are indexed below.
        ASSERT_EQ(shaded.size(), 2u);
        using terrix::testing::Negated;
        using terrix::testing::ReferenceShading;
        EXPECT_TRUE(terrix::testing::SameCells(shaded[0], ReferenceShading(xs, ys, scheme)));
        // Negating both profiles negates every sum, while the scheme stays as it is: 7 + -2 = 5
        // becomes -7 + 2 = -5, coloured as height -5.
        EXPECT_TRUE(terrix::testing::SameCells(shaded[1],
                                               ReferenceShading(Negated(xs), Negated(ys), scheme)));
    }
}

}  // namespace
}  // namespace terrix::editors
