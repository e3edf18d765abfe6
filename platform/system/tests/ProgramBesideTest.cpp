/*
 * Checks that ProgramFolder gives the absolute folder of the running tests without a closing
 * slash, and that ReplaceWithProgramBeside describes its failure.
 */
#include "platform/system/ProgramBeside.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace terrix::platform {
namespace {

TEST(ProgramBesideTest, TheFolderHoldsThisProgram) {
    const std::string folder = ProgramFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.front(), '/');
    EXPECT_NE(folder.back(), '/');
    struct stat info {};
    // Holds only while the test binary is called platform_tests.
    ASSERT_EQ(stat((folder + "/platform_tests").c_str(), &info), 0) << folder;
    EXPECT_TRUE(S_ISREG(info.st_mode));
}

TEST(ProgramBesideTest, AMissingProgramIsNamedAndThisOneGoesOn) {
    // Success would replace this process, so coming back at all means failure.
    const std::string problem = ReplaceWithProgramBeside("no-such-program-here", {"--flag"});
    EXPECT_NE(problem.find(ProgramFolder() + "/no-such-program-here"), std::string::npos)
        << problem;
    EXPECT_NE(problem.find("No such file"), std::string::npos) << problem;
}

}  // namespace
}  // namespace terrix::platform
