/*
 * Checks where a helper program is looked for and what is reported when it cannot be started.
 * Expected paths are built from the running test binary's own folder, so they hold wherever the
 * build puts it. The replacing call is tried only with a name that should not exist, because a
 * success would end the test run.
 */
#include "platform/os/ProgramBeside.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

namespace terrix::platform {
namespace {

TEST(ProgramBesideTest, TheFolderHoldsThisProgram) {
    const std::string folder = ProgramFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.front(), '/');
    EXPECT_NE(folder.back(), '/');
    struct stat info {};
    ASSERT_EQ(stat((folder + "/platform_tests").c_str(), &info), 0) << folder;
    EXPECT_TRUE(S_ISREG(info.st_mode));
}

// The build's folder first, then an install's helpers, named without "..".
TEST(ProgramBesideTest, ThisFolderComesBeforeTheHelpersFolder) {
    const std::string folder = ProgramFolder();
    // Normalizing works on the text alone, so the helpers folder need not exist for this test.
    const std::string helpers = (std::filesystem::path(folder) / TERRIX_HELPER_FOLDER_FROM_PROGRAMS)
                                    .lexically_normal()
                                    .string();
    const std::vector<std::string> places = ProgramBesidePlaces("terrix-idle");
    ASSERT_EQ(places.size(), 2u);
    EXPECT_EQ(places[0], folder + "/terrix-idle");
    EXPECT_EQ(places[1], helpers + "/terrix-idle");
    EXPECT_EQ(places[1].front(), '/');
    EXPECT_EQ(places[1].find("/../"), std::string::npos) << places[1];
    EXPECT_NE(places[0], places[1]);
}

TEST(ProgramBesideTest, AMissingProgramIsNamedAndThisOneGoesOn) {
    const std::string problem = ReplaceWithProgramBeside("no-such-program-here", {"--flag"});
    // Every place tried, each with why it failed.
    for (const std::string& place : ProgramBesidePlaces("no-such-program-here")) {
        EXPECT_NE(problem.find(place + ": No such file"), std::string::npos) << problem;
    }
    // Position 0, not merely found: the message has to begin with the first place tried.
    EXPECT_EQ(problem.find("cannot run " + ProgramFolder() + "/no-such-program-here: "), 0u)
        << problem;
}

}  // namespace
}  // namespace terrix::platform
