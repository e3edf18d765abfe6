// The readable sources of the pattern files and the files built from them.

#include "patterns/files/PatternTextFormat.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "patterns/files/PatternDataBuild.h"
#include "patterns/files/PatternFile.h"
#include "patterns/files/tests/PatternTextSamples.h"
#include "platform/testing/FileSizeLimit.h"
#include "platform/testing/ScratchFolder.h"

namespace terrix::editors {
namespace {

using ::testing::HasSubstr;

class PatternTextFormatTest : public ::testing::Test {
  protected:
    // The types are for ReadBack; the build is given no registry.
    void SetUp() override { RegisterPatternTypes(types_); }

    std::string Put(const std::string& name, const std::string& text) const {
        return scratch_.Put(name, text);
    }
    std::string Contents(const std::string& name) const { return scratch_.Contents(name); }
    // Builds from the two sources into the scratch folder.
    std::optional<PatternDataProblem> Build(const std::string& profiles,
                                            const std::string& strata) {
        // An empty result means success. Both sources are written anew on each call, so one test
        // can build several times.
        return BuildPatternFiles(Put("profiles.txt", profiles), Put("strata.txt", strata),
                                 dir_.string());
    }
    ItemCollection ReadBack(std::string_view name) {
        // No reporter is passed, so a failed read would have to show in what the collection holds.
        return ReadPatternFile(types_, name, {}, dir_.string());
    }

    platform::testing::ScratchFolder scratch_{"pattern-text"};
    // Refers to the path inside scratch_, which must therefore be declared, and so constructed,
    // before it.
    const std::filesystem::path& dir_ = scratch_.path();
    StreamTypeRegistry types_;
};

// The samples are constexpr, so they are ready before these strings are made, with no dependence
// on the order in which globals are initialised.
const std::string kProfiles{editors::testing::kSampleProfiles};
const std::string kStrata{editors::testing::kSampleStrata};

TEST_F(PatternTextFormatTest, BuildWritesBothFilesFromTheSources) {
    const auto problem = Build(kProfiles, kStrata);
    // The message after << is evaluated only when the check fails, which is when there is a
    // problem to read.
    ASSERT_FALSE(problem) << problem->what;
    const ItemCollection profiles = ReadBack(kProfileFileName);
    ASSERT_EQ(profiles.count(), 2);
    EXPECT_EQ(profiles.capacity(), 2);  // the limit is the count
    const ProfileRec& small = profiles.FindProfile(3)->record;
    EXPECT_EQ(small.kind, 0);
    // Three heights give a lastIndex of 2, and the fourth height, past it, is 0.
    EXPECT_EQ(small.lastIndex, 2);
    EXPECT_EQ((std::vector<int>(small.heights.begin(), small.heights.begin() + 4)),
              (std::vector<int>{1, 2, 3, 0}));
    // The source has -5 7*3 and, on its next line, 9: the repeat stands for three heights, and a
    // line break does not end the profile.
    const ProfileRec& repeated = profiles.FindProfile(12)->record;
    EXPECT_EQ(repeated.lastIndex, 4);
    EXPECT_EQ((std::vector<int>(repeated.heights.begin(), repeated.heights.begin() + 5)),
              (std::vector<int>{-5, 7, 7, 7, 9}));
    // A record has its full length however few heights it uses: 2 + 2 + 800 + 2 + 1 = 807 bytes
    // for a profile and 2 + 2 + 253 * 4 + 2 + 2 = 1020 for a scheme, behind a header of 8.
    EXPECT_EQ(std::filesystem::file_size(dir_ / "profcoll.dat"), 8u + 2 * 807);
    EXPECT_EQ(std::filesystem::file_size(dir_ / "stracoll.dat"), 8u + 2 * 1020);
}

TEST_F(PatternTextFormatTest, ColoursBlendBetweenLinesAndStepsAndStripesMakeBands) {
    ASSERT_FALSE(Build(kProfiles, kStrata));
    const ItemCollection strata = ReadBack(kStrataFileName);
    const ColourRec& blend = strata.FindStrata(1)->record;
    // The lowest and highest height named in the source become the bounds.
    EXPECT_EQ(blend.first, -2);
    EXPECT_EQ(blend.last, 2);
    struct Case {
        int height;
        COLORREF colour;
    };
    // From 0,0,0 to 200,100,1 over four heights, rounded half up: 0.25 is 0, 0.5 is 1.
    const Case blended[] = {{-2, MakeColour(0, 0, 0)},
                            {-1, MakeColour(50, 25, 0)},
                            {0, MakeColour(100, 50, 1)},
                            {1, MakeColour(150, 75, 1)},
                            {2, MakeColour(200, 100, 1)}};
    for (const Case& c : blended) {
        EXPECT_EQ(blend.colour(c.height), c.colour) << c.height;
    }
    EXPECT_EQ(blend.colour(3), 0u);  // outside the range

    // Runs of two: -4..-3 (cut to -3), -2..-1, 0..1, 2..3 (cut to 2); the odd runs, from
    // 0..1 counted as run 0, half as bright, 201 * 0.5 rounding up to 101.
    const ColourRec& bands = strata.FindStrata(7)->record;
    // Runs below zero must be numbered by rounding down: -1 / 2 gives run -1, not 0, or height -1
    // would join the bright run of 0 and 1. So -2 and -1 are in an odd run and get 50, while -3 is
    // in the even run -2 and keeps its 100.
    const Case banded[] = {{-3, MakeColour(100, 100, 100)}, {-2, MakeColour(50, 50, 50)},
                           {-1, MakeColour(50, 50, 50)},    {0, MakeColour(201, 0, 0)},
                           {1, MakeColour(201, 0, 0)},      {2, MakeColour(101, 0, 0)}};
    for (const Case& c : banded) {
        EXPECT_EQ(bands.colour(c.height), c.colour) << c.height;
    }
}

TEST_F(PatternTextFormatTest, MistakesInTheSourcesNameTheSourceTheLineAndTheFault) {
    constexpr PatternDataPlace kProfilesSource = PatternDataPlace::Profiles;
    constexpr PatternDataPlace kStrataSource = PatternDataPlace::Strata;
    struct Case {
        const char* profiles;
        const char* strata;
        PatternDataPlace place;
        const char* message;
    };
    const Case cases[] = {
        {"profile 1 kind 3\n 1\n", "", kProfilesSource, "line 1: '3' is not a kind"},
        {"profile 1 kind 0\n 1 x 2\n", "", kProfilesSource, "line 2: 'x' is not a height"},
        {"profile 1 kind 0\n 1 40000\n", "", kProfilesSource, "line 2: '40000' is not a height"},
        {"profile 1 kind 0\n 1*0\n", "", kProfilesSource, "line 2: '1*0' is not a height"},
        {"profile 1 kind 0\n 5*101\n", "", kProfilesSource,
         "line 2: profile 1 has more than 100 heights"},
        {"profile 1 kind 1\n 0*201\n", "", kProfilesSource, "more than 200 heights"},
        {"profile 1 kind 2\n 0*400 0\n", "", kProfilesSource, "more than 400 heights"},
        {"profile 1 kind 0\nprofile 2 kind 0\n 1\n", "", kProfilesSource,
         "line 2: profile 1 has no heights"},
        {"profile 1 kind 0\n 1\nprofile 1 kind 2\n 1\n", "", kProfilesSource,
         "line 3: profile 1 is there twice"},
        {"profile 1\n 1\n", "", kProfilesSource, "line 2: profile 1 needs 'kind' here, not '1'"},
        {"1 2 3\n", "", kProfilesSource, "line 1: a profile needs 'profile' here, not '1'"},
        {"profile 40000 kind 0\n 1\n", "", kProfilesSource, "'40000' is not an id"},
        {"profile 1 kind 0 \"open\n 1\n", "", kProfilesSource,
         "line 1: a name has no closing '\"'"},
        {"profile 1 kind 0\n 1\n", "strata 1\n -127 0,0,0\n", kStrataSource,
         "line 2: '-127' is not a height"},
        {"profile 1 kind 0\n 1\n", "strata 1\n 3..2 0,0,0\n", kStrataSource,
         "'3..2' is not a height"},
        {"profile 1 kind 0\n 1\n", "strata 1\n 1 0,0,0\n 1 1,1,1\n", kStrataSource,
         "line 3: strata 1: height 1 comes after 1"},
        {"profile 1 kind 0\n 1\n", "strata 1\n 0..5 0,0,0\n 4 1,1,1\n", kStrataSource,
         "height 4 comes after 5"},
        {"profile 1 kind 0\n 1\n", "strata 1\n 1\n 2 0,0,0\n", kStrataSource,
         "line 2: height 1 needs a colour"},
        {"profile 1 kind 0\n 1\n", "strata 1\n 1 0,256,0\n", kStrataSource,
         "'0,256,0' is not a colour"},
        {"profile 1 kind 0\n 1\n", "strata 1\n 1 0,0\n", kStrataSource, "'0,0' is not a colour"},
        {"profile 1 kind 0\n 1\n", "strata 1\n 1 0,0,0,0\n", kStrataSource,
         "'0,0,0,0' is not a colour"},
        {"profile 1 kind 0\n 1\n", "strata 1\nstrata 2\n 1 0,0,0\n", kStrataSource,
         "line 2: strata 1 has no colours"},
        {"profile 1 kind 0\n 1\n", "strata 1\n steps 0\n 1 0,0,0\n", kStrataSource,
         "'0' is not a run length"},
        {"profile 1 kind 0\n 1\n", "strata 1\n stripes 101\n 1 0,0,0\n", kStrataSource,
         "'101' is not a darkening"},
    };
    for (const Case& c : cases) {
        // Without this a failure would not say which case it came from.
        SCOPED_TRACE(c.message);
        const auto problem = Build(c.profiles, c.strata);
        ASSERT_TRUE(problem);
        EXPECT_EQ(problem->place, c.place);
        // The source's path first, then the line and the fault.
        const std::string source =
            scratch_.Path(c.place == kProfilesSource ? "profiles.txt" : "strata.txt");
        // rfind from position 0 can match only at the start, so this asks whether the message
        // begins with the path and the word line.
        EXPECT_EQ(problem->what.rfind(source + " line ", 0), 0u) << problem->what;
        EXPECT_THAT(problem->what, HasSubstr(c.message));
        // The text has to stay on one line: the pattern-data tool prints it behind its own name
        // and adds the line end itself.
        EXPECT_EQ(std::count(problem->what.begin(), problem->what.end(), '\n'), 0);
    }
}

TEST_F(PatternTextFormatTest, BuildNamesWhatItCannotReadOrWrite) {
    // No file is put at this path. It serves first as the profiles source, then as the strata
    // source.
    const std::string none = (dir_ / "none.txt").string();
    const auto noSource = BuildPatternFiles(none, Put("s.txt", kStrata), dir_.string());
    ASSERT_TRUE(noSource);
    EXPECT_EQ(noSource->place, PatternDataPlace::Profiles);
    EXPECT_EQ(noSource->what, "cannot read '" + none + "'");
    const auto noStrata = BuildPatternFiles(Put("p.txt", kProfiles), none, dir_.string());
    ASSERT_TRUE(noStrata);
    EXPECT_EQ(noStrata->place, PatternDataPlace::Strata);

    // The build does not create a missing folder. Neither file could be written there, and the
    // message names profcoll.dat.
    const std::string nowhere = (dir_ / "nowhere").string();
    const auto noOutput =
        BuildPatternFiles(Put("p.txt", kProfiles), Put("s.txt", kStrata), nowhere);
    ASSERT_TRUE(noOutput);
    EXPECT_EQ(noOutput->place, PatternDataPlace::Output);
    EXPECT_EQ(noOutput->what, "cannot write " + nowhere + "/profcoll.dat: its folder is missing");
}

TEST_F(PatternTextFormatTest, AFailedBuildLeavesTheOldFilesWhole) {
    // A good build comes first, so that there are old files to lose.
    ASSERT_FALSE(Build(kProfiles, kStrata));
    const std::string oldStrata = Contents("stracoll.dat");
    std::string fiveSchemes;
    for (int id = 1; id <= 5; ++id) {
        // One colour is enough for a scheme of full length: these few short lines make 8 + 5 *
        // 1020 = 5108 bytes.
        fiveSchemes += "strata " + std::to_string(id) + "\n  0 1,2,3\n";
    }
    std::optional<PatternDataProblem> full;
    {
        // Room for profcoll.dat, not for the 5108 bytes of stracoll.dat.
        const platform::testing::FileSizeLimit limit(4096);
        // profcoll.dat takes 8 + 2 * 807 = 1622 bytes and fits, so the failure falls on
        // stracoll.dat. The two sources are written under the limit too and are far smaller than
        // it.
        full = Build(kProfiles, fiveSchemes);
    }
    ASSERT_TRUE(full);
    EXPECT_EQ(full->place, PatternDataPlace::Output);
    EXPECT_EQ(full->what, "cannot write " + dir_.string() +
                              "/stracoll.dat: fewer bytes were written than asked for");
    EXPECT_EQ(Contents("stracoll.dat"), oldStrata);
    // The sources, the two pattern files: nothing was left beside them.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_),
                            std::filesystem::directory_iterator()),
              4);

    // What is not a plain file is refused and stays.
    std::filesystem::remove(dir_ / "stracoll.dat");
    // Opening /dev/full works, but writing to it fails for want of space. The message about access
    // thus shows that the device is refused before a write is tried.
    std::filesystem::create_symlink("/dev/full", dir_ / "stracoll.dat");
    const auto device = Build(kProfiles, kStrata);
    ASSERT_TRUE(device);
    EXPECT_THAT(device->what,
                HasSubstr("stracoll.dat: the file may not be opened (access denied)"));
    EXPECT_TRUE(std::filesystem::is_symlink(dir_ / "stracoll.dat"));
}

}  // namespace
}  // namespace terrix::editors
