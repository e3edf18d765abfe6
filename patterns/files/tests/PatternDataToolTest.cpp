// The build's data tool, run as the build runs it.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "patterns/files/PatternDataBuild.h"
#include "platform/testing/ScratchFolder.h"

namespace terrix::editors {
namespace {

// Starts the real tool through the shell and compares its files with those of BuildPatternFiles,
// called directly on the same sources.
class PatternDataToolTest : public ::testing::Test {
  protected:
    // Runs the tool with the arguments (each quoted), its stderr into the file "err"; the exit
    // code.
    int Run(const std::vector<std::string>& arguments) const {
        // Quotes let a path hold spaces, but an argument must not contain a single quote itself.
        std::string command = std::string("'") + TERRIX_PATTERN_DATA_TOOL + "'";
        for (const std::string& a : arguments) {
            command += " '" + a + "'";
        }
        // The redirection empties "err" at each run, so it holds the messages of the latest run
        // only.
        command += " 2>'" + scratch_.Path("err") + "'";
        const int status = std::system(command.c_str());
        // std::system gives a wait status, from which the exit code must be extracted. A tool
        // ended by a signal gives -1, which no exit code can equal.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    platform::testing::ScratchFolder scratch_{"pattern-data"};
};

TEST_F(PatternDataToolTest, WritesWhatTheLibraryBuildsAndTellsAProblemInOneLine) {
    const std::string profiles = scratch_.Put("p.txt", "profile 5 kind 1\n 1 2*3 -4\n");
    const std::string strata = scratch_.Put("s.txt", "strata 2\n -3 1,2,3\n 3 200,0,9\n");
    // Both builds use the same file names, so each needs its own folder.
    std::filesystem::create_directory(scratch_.path() / "tool");
    std::filesystem::create_directory(scratch_.path() / "library");
    ASSERT_EQ(Run({profiles, strata, scratch_.Path("tool")}), 0) << scratch_.Contents("err");
    EXPECT_EQ(scratch_.Contents("err"), "");
    ASSERT_FALSE(BuildPatternFiles(profiles, strata, scratch_.Path("library")));
    for (const char* name : {"profcoll.dat", "stracoll.dat"}) {
        SCOPED_TRACE(name);
        const std::string built = scratch_.Contents(std::string("tool/") + name);
        // Without this, two empty results would pass as equal.
        EXPECT_FALSE(built.empty());
        EXPECT_EQ(built, scratch_.Contents(std::string("library/") + name));
    }

    const std::string wrong = scratch_.Put("wrong.txt", "profile 1 kind 7\n 1\n");
    EXPECT_EQ(Run({wrong, strata, scratch_.Path("tool")}), 2);
    EXPECT_EQ(scratch_.Contents("err"),
              "pattern-data: " + wrong +
                  " line 1: '7' is not a kind (0: quarter wave, 1: point-symmetric, 2: "
                  "repeated)\n");
    // Wrong usage and a wrong source both exit with 2, so only the message tells them apart.
    EXPECT_EQ(Run({profiles, strata}), 2);
    EXPECT_EQ(scratch_.Contents("err"), "usage: pattern-data PROFILES STRATA FOLDER\n");
}

}  // namespace
}  // namespace terrix::editors
