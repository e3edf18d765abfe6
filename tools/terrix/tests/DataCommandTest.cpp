/*
 * Builds the two pattern data files from text sources with `data build` and reads them back with
 * `data list`, comparing exit codes, output and error text. The fixture keeps everything in one
 * scratch folder: Build writes both sources there and has the tool put profcoll.dat and
 * stracoll.dat beside them, where the tests open them by name. A test that lists a built file
 * therefore has to build first, and the damaged files are made from a fresh build. The last test
 * feeds the builder faulty sources and folders and looks at which option the message blames.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "patterns/files/tests/PatternTextSamples.h"
#include "platform/testing/ScratchFolder.h"
#include "tools/terrix/tests/RunTerrix.h"

namespace terrix::tool {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

class DataCommandTest : public ::testing::Test {
  protected:
    // The returned path goes straight into the tool's arguments, so a file can be written and
    // named in one expression.
    std::string Put(const std::string& name, const std::string& text) const {
        return scratch_.Put(name, text);
    }
    std::string Contents(const std::string& name) const { return scratch_.Contents(name); }
    // Builds from the two sources; the result of the tool.
    Result Build(const std::string& profiles, const std::string& strata) {
        // A second Build in the same test would write over the sources and the results of the
        // first, because the names are fixed.
        return Terrix({"data", "build", "--profiles", Put("profiles.txt", profiles), "--strata",
                       Put("strata.txt", strata), "--output", dir_.string()});
    }

    platform::testing::ScratchFolder scratch_{"data"};
    // Initialised from scratch_, so it has to stay declared after it.
    const std::filesystem::path& dir_ = scratch_.path();
};

const std::string kProfiles{editors::testing::kSampleProfiles};
const std::string kStrata{editors::testing::kSampleStrata};

TEST_F(DataCommandTest, ListPrintsOneLinePerItemUnderAHeader) {
    // An ASSERT, because without the built files the listings below would fail for a reason that
    // has nothing to do with listing.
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
    // 8 + 807 + 1 = 816 bytes are kept. That is enough for the first profile and one empty slot,
    // and then the reader runs out, so the test sees both kinds of line before the error.
    Put("cut.dat", whole.substr(0, 8 + 807 + 1));
    const Result r = Terrix({"data", "list", (dir_ / "cut.dat").string()});
    EXPECT_EQ(r.code, 2);
    // What was read before the end of the file is still printed, although the exit code is 2.
    EXPECT_EQ(r.out,
              "    id kind lastIndex period\n"
              "     3    0         2     12\n"
              "     - empty slot\n");
    EXPECT_THAT(r.err, StartsWith("terrix: FILE: "));
    EXPECT_THAT(r.err, HasSubstr("cut.dat: the file ends too early\n"));

    // Keeps the first two bytes of a real file and sets the next six to zero, which makes a file
    // of 8 bytes. It lists as having no items, without even the header line.
    Put("empty.dat", whole.substr(0, 2) + std::string(6, '\0'));
    EXPECT_EQ(Terrix({"data", "list", (dir_ / "empty.dat").string()}).out, "no items\n");
}

TEST_F(DataCommandTest, ListRefusesAFileItCannotRead) {
    const std::string missing = (dir_ / "missing.dat").string();
    const Result r = Terrix({"data", "list", missing});
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "terrix: FILE: " + missing + ": the file is missing\n");
    // 80 characters is one more than the longest name allowed. The message speaks of the length
    // and not of a missing file, so the two refusals can be told apart.
    const Result longName = Terrix({"data", "list", std::string(80, 'n')});
    EXPECT_EQ(longName.code, 2);
    EXPECT_THAT(longName.err, HasSubstr("1 to 79 characters"));
}

// The format and the building are the pattern text library's (patterns/files/tests); here, that a
// problem names the option it concerns, in one line.
TEST_F(DataCommandTest, BuildNamesTheOptionOfWhatItCannotReadOrWrite) {
    // Neither path is created, so the first fails when it is read as a source and the second when
    // it is used as the output folder.
    const std::string none = (dir_ / "none.txt").string();
    const std::string nowhere = (dir_ / "nowhere").string();
    struct Case {
        std::string profiles;
        std::string strata;
        std::string output;
        std::string message;
    };
    const std::string profiles = Put("p.txt", kProfiles);
    const std::string strata = Put("s.txt", kStrata);
    const std::string badKind = Put("bad-kind.txt", "profile 1 kind 3\n 1\n");
    const std::string badHeight = Put("bad-height.txt", "strata 1\n -127 0,0,0\n");
    // Each case has a single fault and is otherwise valid, so the option named in the message can
    // come from that fault alone.
    const Case cases[] = {
        {none, strata, dir_.string(), "terrix: --profiles: cannot read '" + none + "'\n"},
        {profiles, none, dir_.string(), "terrix: --strata: cannot read '" + none + "'\n"},
        {badKind, strata, dir_.string(),
         "terrix: --profiles: " + badKind +
             " line 1: '3' is not a kind (0: quarter wave, 1: point-symmetric, 2: repeated)\n"},
        {profiles, badHeight, dir_.string(),
         "terrix: --strata: " + badHeight +
             " line 2: '-127' is not a height H or a band LOW..HIGH of heights from -126 to "
             "126\n"},
        {profiles, strata, nowhere,
         "terrix: --output: cannot write " + nowhere + "/profcoll.dat: its folder is missing\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const Result r = Terrix({"data", "build", "--profiles", c.profiles, "--strata", c.strata,
                                 "--output", c.output});
        EXPECT_EQ(r.code, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, c.message);
    }

    // The message has to name the option that was left out. The file p.txt of the scratch folder
    // plays no part, as the name given here is relative.
    const Result missingOption = Terrix({"data", "build", "--profiles", "p.txt"});
    EXPECT_EQ(missingOption.code, 2);
    EXPECT_THAT(missingOption.err, HasSubstr("--strata"));
    EXPECT_EQ(Terrix({"data"}).code, 2);
}

}  // namespace
}  // namespace terrix::tool
