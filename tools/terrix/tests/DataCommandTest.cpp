#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "editors/PatternFile.h"
#include "platform/testing/FileSizeLimit.h"
#include "platform/testing/ScratchFolder.h"
#include "tools/terrix/tests/RunTerrix.h"

namespace terrix::tool {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

class DataCommandTest : public ::testing::Test {
  protected:
    void SetUp() override { editors::RegisterPatternTypes(types_); }

    std::string Put(const std::string& name, const std::string& text) const {
        return scratch_.Put(name, text);
    }
    std::string Contents(const std::string& name) const { return scratch_.Contents(name); }
    // Builds from the two sources; the result of the tool.
    Result Build(const std::string& profiles, const std::string& strata) {
        return Terrix({"data", "build", "--profiles", Put("profiles.txt", profiles), "--strata",
                       Put("strata.txt", strata), "--output", dir_.string()});
    }
    editors::ItemCollection ReadBack(std::string_view name) {
        return editors::ReadPatternFile(types_, name, {}, dir_.string());
    }

    platform::testing::ScratchFolder scratch_{"data"};
    const std::filesystem::path& dir_ = scratch_.path();
    editors::StreamTypeRegistry types_;
};

const std::string kProfiles =
    "# two profiles\n"
    "profile 3 kind 0 \"small\"\n"
    "  1 2 3   # a comment\n"
    "profile 12 kind 2\n"
    "  -5 7*3\n"
    "  9\n";
const std::string kStrata =
    "strata 1 \"blend\"\n"
    "  -2 0,0,0\n"
    "  2 200,100,1\n"
    "strata 7\n"
    "  steps 2 stripes 50\n"
    "  -3..-1 100,100,100\n"
    "  0..2 201,0,0\n";

TEST_F(DataCommandTest, BuildWritesBothFilesFromTheSources) {
    const Result r = Build(kProfiles, kStrata);
    ASSERT_EQ(r.code, 0) << r.err;
    const editors::ItemCollection profiles = ReadBack(editors::kProfileFileName);
    ASSERT_EQ(profiles.count(), 2);
    EXPECT_EQ(profiles.capacity(), 2);  // the limit is the count
    const ProfileRec& small = profiles.FindProfile(3)->record;
    EXPECT_EQ(small.kind, 0);
    EXPECT_EQ(small.lastIndex, 2);
    EXPECT_EQ((std::vector<int>(small.heights.begin(), small.heights.begin() + 4)),
              (std::vector<int>{1, 2, 3, 0}));
    const ProfileRec& repeated = profiles.FindProfile(12)->record;
    EXPECT_EQ(repeated.lastIndex, 4);
    EXPECT_EQ((std::vector<int>(repeated.heights.begin(), repeated.heights.begin() + 5)),
              (std::vector<int>{-5, 7, 7, 7, 9}));
    EXPECT_EQ(std::filesystem::file_size(dir_ / "profcoll.dat"), 8u + 2 * 807);
    EXPECT_EQ(std::filesystem::file_size(dir_ / "stracoll.dat"), 8u + 2 * 1020);
}

TEST_F(DataCommandTest, ColoursBlendBetweenLinesAndStepsAndStripesMakeBands) {
    ASSERT_EQ(Build(kProfiles, kStrata).code, 0);
    const editors::ItemCollection strata = ReadBack(editors::kStrataFileName);
    const ColourRec& blend = strata.FindStrata(1)->record;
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
    const Case banded[] = {{-3, MakeColour(100, 100, 100)}, {-2, MakeColour(50, 50, 50)},
                           {-1, MakeColour(50, 50, 50)},    {0, MakeColour(201, 0, 0)},
                           {1, MakeColour(201, 0, 0)},      {2, MakeColour(101, 0, 0)}};
    for (const Case& c : banded) {
        EXPECT_EQ(bands.colour(c.height), c.colour) << c.height;
    }
}

TEST_F(DataCommandTest, ListPrintsOneLinePerItemUnderAHeader) {
    ASSERT_EQ(Build(kProfiles, kStrata).code, 0);
    const Result profiles = Terrix({"data", "list", (dir_ / "profcoll.dat").string()});
    EXPECT_EQ(profiles.code, 0) << profiles.err;
    EXPECT_EQ(profiles.out,
              "    id kind lastIndex period\n"
              "     3    0         2     12\n"
              "    12    2         4      5\n");
    const Result strata = Terrix({"data", "list", (dir_ / "stracoll.dat").string()});
    EXPECT_EQ(strata.code, 0) << strata.err;
    EXPECT_EQ(strata.out,
              "    id first..last\n"
              "     1       -2..2\n"
              "     7       -3..2\n");
}

TEST_F(DataCommandTest, ListShowsWhatACutFileHeldAndThenTheError) {
    ASSERT_EQ(Build(kProfiles, kStrata).code, 0);
    const std::string whole = Contents("profcoll.dat");
    Put("cut.dat", whole.substr(0, 8 + 807 + 1));
    const Result r = Terrix({"data", "list", (dir_ / "cut.dat").string()});
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.out,
              "    id kind lastIndex period\n"
              "     3    0         2     12\n"
              "     - empty slot\n");
    EXPECT_THAT(r.err, StartsWith("terrix: FILE: "));
    EXPECT_THAT(r.err, HasSubstr("cut.dat: the file ends too early\n"));

    Put("empty.dat", whole.substr(0, 2) + std::string(6, '\0'));
    EXPECT_EQ(Terrix({"data", "list", (dir_ / "empty.dat").string()}).out, "no items\n");
}

TEST_F(DataCommandTest, ListRefusesAFileItCannotRead) {
    const std::string missing = (dir_ / "missing.dat").string();
    const Result r = Terrix({"data", "list", missing});
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "terrix: FILE: " + missing + ": the file is missing\n");
    const Result longName = Terrix({"data", "list", std::string(80, 'n')});
    EXPECT_EQ(longName.code, 2);
    EXPECT_THAT(longName.err, HasSubstr("1 to 79 characters"));
}

TEST_F(DataCommandTest, MistakesInTheSourcesNameTheOptionTheLineAndTheFault) {
    struct Case {
        const char* profiles;
        const char* strata;
        const char* message;
    };
    const Case cases[] = {
        {"profile 1 kind 3\n 1\n", "", "--profiles: "},
        {"profile 1 kind 3\n 1\n", "", "line 1: '3' is not a kind"},
        {"profile 1 kind 0\n 1 x 2\n", "", "line 2: 'x' is not a height"},
        {"profile 1 kind 0\n 1 40000\n", "", "line 2: '40000' is not a height"},
        {"profile 1 kind 0\n 1*0\n", "", "line 2: '1*0' is not a height"},
        {"profile 1 kind 0\n 5*101\n", "", "line 2: profile 1 has more than 100 heights"},
        {"profile 1 kind 1\n 0*201\n", "", "more than 200 heights"},
        {"profile 1 kind 2\n 0*400 0\n", "", "more than 400 heights"},
        {"profile 1 kind 0\nprofile 2 kind 0\n 1\n", "", "line 2: profile 1 has no heights"},
        {"profile 1 kind 0\n 1\nprofile 1 kind 2\n 1\n", "", "line 3: profile 1 is there twice"},
        {"profile 1\n 1\n", "", "line 2: profile 1 needs 'kind' here, not '1'"},
        {"1 2 3\n", "", "line 1: a profile needs 'profile' here, not '1'"},
        {"profile 40000 kind 0\n 1\n", "", "'40000' is not an id"},
        {"profile 1 kind 0 \"open\n 1\n", "", "line 1: a name has no closing '\"'"},
        {"profile 1 kind 0\n 1\n", "strata 1\n -127 0,0,0\n", "--strata: "},
        {"profile 1 kind 0\n 1\n", "strata 1\n -127 0,0,0\n", "line 2: '-127' is not a height"},
        {"profile 1 kind 0\n 1\n", "strata 1\n 3..2 0,0,0\n", "'3..2' is not a height"},
        {"profile 1 kind 0\n 1\n", "strata 1\n 1 0,0,0\n 1 1,1,1\n",
         "line 3: strata 1: height 1 comes after 1"},
        {"profile 1 kind 0\n 1\n", "strata 1\n 0..5 0,0,0\n 4 1,1,1\n", "height 4 comes after 5"},
        {"profile 1 kind 0\n 1\n", "strata 1\n 1\n 2 0,0,0\n", "line 2: height 1 needs a colour"},
        {"profile 1 kind 0\n 1\n", "strata 1\n 1 0,256,0\n", "'0,256,0' is not a colour"},
        {"profile 1 kind 0\n 1\n", "strata 1\n 1 0,0\n", "'0,0' is not a colour"},
        {"profile 1 kind 0\n 1\n", "strata 1\n 1 0,0,0,0\n", "'0,0,0,0' is not a colour"},
        {"profile 1 kind 0\n 1\n", "strata 1\nstrata 2\n 1 0,0,0\n",
         "line 2: strata 1 has no colours"},
        {"profile 1 kind 0\n 1\n", "strata 1\n steps 0\n 1 0,0,0\n", "'0' is not a run length"},
        {"profile 1 kind 0\n 1\n", "strata 1\n stripes 101\n 1 0,0,0\n",
         "'101' is not a darkening"},
    };
    for (const Case& c : cases) {
        const Result r = Build(c.profiles, c.strata);
        EXPECT_EQ(r.code, 2) << c.message;
        EXPECT_THAT(r.err, HasSubstr(c.message));
        EXPECT_THAT(r.err, StartsWith("terrix: --"));
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
}

TEST_F(DataCommandTest, BuildNamesWhatItCannotReadOrWrite) {
    const Result noSource = Terrix({"data", "build", "--profiles", (dir_ / "none.txt").string(),
                                    "--strata", Put("s.txt", kStrata), "--output", dir_.string()});
    EXPECT_EQ(noSource.code, 2);
    EXPECT_EQ(noSource.err,
              "terrix: --profiles: cannot read '" + (dir_ / "none.txt").string() + "'\n");

    const std::string nowhere = (dir_ / "nowhere").string();
    const Result noOutput = Terrix({"data", "build", "--profiles", Put("p.txt", kProfiles),
                                    "--strata", Put("s.txt", kStrata), "--output", nowhere});
    EXPECT_EQ(noOutput.code, 2);
    EXPECT_EQ(noOutput.err, "terrix: --output: cannot write " + nowhere +
                                "/profcoll.dat: its folder is missing\n");

    const Result missingOption = Terrix({"data", "build", "--profiles", "p.txt"});
    EXPECT_EQ(missingOption.code, 2);
    EXPECT_THAT(missingOption.err, HasSubstr("--strata"));
    EXPECT_EQ(Terrix({"data"}).code, 2);
}

TEST_F(DataCommandTest, AFailedBuildLeavesTheOldFilesWhole) {
    ASSERT_EQ(Build(kProfiles, kStrata).code, 0);
    const std::string oldStrata = Contents("stracoll.dat");
    std::string fiveSchemes;
    for (int id = 1; id <= 5; ++id) {
        fiveSchemes += "strata " + std::to_string(id) + "\n  0 1,2,3\n";
    }
    Result full;
    {
        // Room for profcoll.dat, not for the 5108 bytes of stracoll.dat.
        const platform::testing::FileSizeLimit limit(4096);
        full = Build(kProfiles, fiveSchemes);
    }
    EXPECT_EQ(full.code, 2);
    EXPECT_EQ(full.err, "terrix: --output: cannot write " + dir_.string() +
                            "/stracoll.dat: fewer bytes were written than asked for\n");
    EXPECT_EQ(Contents("stracoll.dat"), oldStrata);
    // The sources, the two pattern files: nothing was left beside them.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_),
                            std::filesystem::directory_iterator()),
              4);

    // What is not a plain file is refused and stays.
    std::filesystem::remove(dir_ / "stracoll.dat");
    std::filesystem::create_symlink("/dev/full", dir_ / "stracoll.dat");
    const Result device = Build(kProfiles, kStrata);
    EXPECT_EQ(device.code, 2);
    EXPECT_THAT(device.err, HasSubstr("stracoll.dat: the file may not be opened (access denied)"));
    EXPECT_TRUE(std::filesystem::is_symlink(dir_ / "stracoll.dat"));
}

}  // namespace
}  // namespace terrix::tool
