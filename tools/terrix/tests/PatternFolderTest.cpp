// Where the tool's commands read the pattern files when --data does not say: where a program
// finds them.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/testing/ScratchFolder.h"
#include "tools/terrix/PatternFolder.h"
#include "tools/terrix/tests/RunTerrix.h"

namespace terrix::tool {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// Profiles 900 and 901 and colour scheme 900, which the build's pattern files do not hold.
const char* const kProfiles = "profile 900 kind 0\n  1 2 3\nprofile 901 kind 0\n  4\n";
// Program 1 needs a scheme besides its two profiles, so this one lets Render succeed on the small
// files alone.
const char* const kStrata = "strata 900\n  -2 0,0,0\n  2 200,100,1\n";

// A scratch working folder and user's folder for the programs, with the environment and the
// current directory pointed at them and put back afterwards.
class PatternFolderTest : public ::testing::Test {
  protected:
    // The current directory is taken before the body changes it. The body makes both folders
    // first, since changing into a folder that does not exist fails.
    PatternFolderTest() : before_(fs::current_path()) {
        // getenv points into the environment, which setenv below changes, so the value is copied.
        // An unset variable leaves xdgBefore_ empty, which the destructor tells apart from one set
        // to an empty text.
        if (const char* set = std::getenv("XDG_CONFIG_HOME")) {
            xdgBefore_ = set;
        }
        fs::create_directories(Work());
        fs::create_directories(User());
        ::setenv("XDG_CONFIG_HOME", (scratch_.path() / "config").c_str(), 1);
        fs::current_path(Work());
    }
    // The body runs before the members are destroyed, so the process has left the working folder
    // by the time scratch_ goes.
    ~PatternFolderTest() override {
        fs::current_path(before_);
        if (xdgBefore_) {
            ::setenv("XDG_CONFIG_HOME", xdgBefore_->c_str(), 1);
        } else {
            ::unsetenv("XDG_CONFIG_HOME");
        }
    }

    fs::path Work() const { return scratch_.path() / "work"; }
    // XDG_CONFIG_HOME names the parent `config`; the programs' own folder is `terrix` below it.
    fs::path User() const { return scratch_.path() / "config" / "terrix"; }
    // Builds the small pattern files into `folder`.
    void PutPatternFiles(const fs::path& folder) const {
        const Result r =
            Terrix({"data", "build", "--profiles", scratch_.Put("p.txt", kProfiles), "--strata",
                    scratch_.Put("s.txt", kStrata), "--output", folder.string()});
        // A failed ASSERT returns from this helper only: the calling test is marked as failed but
        // goes on.
        ASSERT_EQ(r.code, 0) << r.err;
    }
    // Without --data the tool has to find the files itself. Success shows that the small files
    // were read, as the build's files do not hold these profiles.
    Result Render() const {
        return Terrix({"render", "--program", "1", "--x-profile", "900", "--y-profile", "901",
                       "--strata", "900", "--size", "16x16", "--output",
                       (scratch_.path() / "p.png").string()});
    }

    const fs::path before_;
    std::optional<std::string> xdgBefore_;
    platform::testing::ScratchFolder scratch_{"pattern-folder"};
};

// The small files' listing.
const char* const kSmallProfiles =
    "    id kind lastIndex period\n"
    "   900    0         2     12\n"
    "   901    0         0      4\n";

TEST_F(PatternFolderTest, TheWorkingFolderThenTheUsersFolderThenTheBuildsData) {
    struct Case {
        const char* what;
        std::vector<fs::path> holders;  // the folders given the small pattern files
        bool small;                     // whether those are read
    };
    const Case cases[] = {
        {"with none of their own, the build's files", {}, false},
        {"the working folder's files", {Work()}, true},
        {"the user's folder's files", {User()}, true},
        {"the working folder's before the user's", {Work(), User()}, true},
    };
    // The full path keeps this listing out of the search, so it can serve as the expected text
    // where the build's files are read.
    const std::string buildProfiles = Terrix({"data", "list", TERRIX_DATA_DIR "/profcoll.dat"}).out;
    // Guards the comparisons below: an empty listing, or one without profile 1, would tell nothing
    // about which files were read.
    ASSERT_THAT(buildProfiles, HasSubstr("\n     1 "));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One fixture serves all the cases, so what an earlier case put down goes first. Removing
        // a file that is not there is no error.
        for (const fs::path& folder : {Work(), User()}) {
            fs::remove(folder / "profcoll.dat");
            fs::remove(folder / "stracoll.dat");
        }
        for (const fs::path& folder : c.holders) {
            PutPatternFiles(folder);
        }
        // The user's folder's profiles are then the build's, to tell them apart.
        if (c.holders.size() == 2) {
            // PutPatternFiles has just written this name, and copy_file without overwrite_existing
            // fails on an existing target. Were the user's folder read first, the listing would be
            // the build's and the render would find no profile 900.
            fs::copy_file(TERRIX_DATA_DIR "/profcoll.dat", User() / "profcoll.dat",
                          fs::copy_options::overwrite_existing);
        }

        const Result list = Terrix({"data", "list", "profcoll.dat"});
        EXPECT_EQ(list.code, 0) << list.err;
        EXPECT_EQ(list.out, c.small ? kSmallProfiles : buildProfiles);

        const Result render = Render();
        if (c.small) {
            EXPECT_EQ(render.code, 0) << render.err;
        } else {
            // The build's files lack profile 900, so the render fails, and the folder in its
            // message tells which files it opened.
            EXPECT_EQ(render.code, 2);
            EXPECT_EQ(render.err, "terrix: --x-profile: there is no profile 900 in " TERRIX_DATA_DIR
                                  "/profcoll.dat\n");
        }
    }
}

TEST_F(PatternFolderTest, WhatIsGivenIsReadAsItIs) {
    // The working folder holds files that would do for this render, so its failure shows that a
    // folder given with --data is not followed by a search elsewhere.
    PutPatternFiles(Work());
    const std::string elsewhere = (scratch_.path() / "elsewhere").string();
    fs::create_directory(elsewhere);
    const Result render =
        Terrix({"render", "--program", "1", "--x-profile", "900", "--y-profile", "901", "--strata",
                "900", "--data", elsewhere, "--output", (scratch_.path() / "p.png").string()});
    EXPECT_EQ(render.code, 2);
    // The empty folder lacks both files; the profiles are the ones reported.
    EXPECT_EQ(render.err, "terrix: " + elsewhere + "/profcoll.dat: the file is missing\n");
    // A name with a folder is that file, not looked for.
    const Result list = Terrix({"data", "list", "./nothing.dat"});
    EXPECT_EQ(list.code, 2);
    EXPECT_EQ(list.err, "terrix: FILE: ./nothing.dat: the file is missing\n");
}

TEST_F(PatternFolderTest, ANameFoundNowhereNamesThePlacesLookedIn) {
    const Result list = Terrix({"data", "list", "nothing.dat"});
    EXPECT_EQ(list.code, 2);
    EXPECT_EQ(list.out, "");
    // The system reports the current directory with symbolic links resolved, which may differ in
    // text from Work(), so the expected message is built from this form.
    const std::string work = fs::current_path().string();
    // The working folder comes first and the user's second. The build's folder is checked apart,
    // at the end of the line, which leaves room for other places between them.
    EXPECT_THAT(list.err,
                ::testing::StartsWith("terrix: FILE: nothing.dat was not found: looked in " + work +
                                      ", " + User().string() + ", "));
    EXPECT_THAT(list.err, HasSubstr(", " TERRIX_DATA_DIR "\n"));
}

TEST_F(PatternFolderTest, AWorkingFolderThatOthersMayWriteIsNotRead) {
    PutPatternFiles(Work());
    fs::permissions(Work(), fs::perms(0777));
    const std::string work = fs::current_path().string();
    const Result render = Render();
    // Exit code 2 would also come from the build's files, which lack profile 900. The message is
    // what shows that the search stopped at the refused folder instead of passing on to the next.
    EXPECT_EQ(render.code, 2);
    EXPECT_EQ(render.err, "terrix render: the pattern files in " + work + " are not read: " + work +
                              " may be written to by other users (--data " + work +
                              " reads them)\n");
    // Here the exit code tells too: had the search gone on to the build's folder, the listing
    // would have succeeded.
    const Result list = Terrix({"data", "list", "profcoll.dat"});
    EXPECT_EQ(list.code, 2);
    EXPECT_EQ(list.err, "terrix: FILE: profcoll.dat in " + work + " is not read: " + work +
                            " may be written to by other users (" + work +
                            "/profcoll.dat reads it)\n");
    // The same file in the same folder is read once its name holds a folder, as the hint in the
    // message above says.
    EXPECT_EQ(Terrix({"data", "list", "./profcoll.dat"}).out, kSmallProfiles);
    fs::permissions(Work(), fs::perms(0700));
}

TEST(PatternFolderProblemTest, SaysWhatIsMissingAndWhere) {
    shell::FoundPatternFolder none;
    // These paths are only put into the text. The empty one stands for the current directory and
    // is printed as a dot.
    none.lookedIn = {"", "/home/u/.config/terrix", "/usr/share/terrix"};
    EXPECT_EQ(PatternFolderProblem(none, {"profcoll.dat", "stracoll.dat"}, ReadAnyway::DataOption),
              "the pattern files were not found: looked in ., /home/u/.config/terrix, "
              "/usr/share/terrix");
    // A single name is printed itself, with "was"; the two together above become "the pattern
    // files were".
    EXPECT_EQ(PatternFolderProblem(none, {"stracoll.dat"}, ReadAnyway::DataOption),
              "stracoll.dat was not found: looked in ., /home/u/.config/terrix, "
              "/usr/share/terrix");
    shell::FoundPatternFolder refused;
    refused.folder = "/tmp";
    refused.problem = "/tmp may be written to by other users";
    // ReadAnyway::Never leaves off the closing hint in brackets that the render's message above
    // carries.
    EXPECT_EQ(PatternFolderProblem(refused, {"profcoll.dat", "stracoll.dat"}, ReadAnyway::Never),
              "the pattern files in /tmp are not read: /tmp may be written to by other users");
}

// Profiles call for profcoll.dat and a scheme calls for stracoll.dat. A ramp needs no scheme file,
// and the seeded and wave forms need no profiles.
TEST(PatternFolderProblemTest, APatternNeedsTheFilesOfItsForm) {
    struct Case {
        shell::PatternForm form;
        shell::PatternColours colours;
        std::vector<std::string_view> names;
    };
    const Case cases[] = {
        {shell::PatternForm::Profiles,
         shell::PatternColours::Scheme,
         {"profcoll.dat", "stracoll.dat"}},
        {shell::PatternForm::Profiles, shell::PatternColours::Ramp, {"profcoll.dat"}},
        {shell::PatternForm::SeededField, shell::PatternColours::Scheme, {"stracoll.dat"}},
        {shell::PatternForm::WaveField, shell::PatternColours::Scheme, {"stracoll.dat"}},
    };
    for (const Case& c : cases) {
        shell::ProgramDescriptor program;
        program.form = c.form;
        program.colours = c.colours;
        EXPECT_EQ(PatternFilesOf(program), c.names);
    }
}

}  // namespace
}  // namespace terrix::tool
