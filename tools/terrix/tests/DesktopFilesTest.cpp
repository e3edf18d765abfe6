/*
 * Checks the texts written for a desktop: the quoted Exec argument, the desktop entry and the
 * screensaver description. The argument is compared with exact strings, the two longer texts by
 * the parts that must be in them, for each program in AllPrograms.
 */
#include "tools/terrix/DesktopFiles.h"

#include <gtest/gtest.h>

#include "programs/Programs.h"

namespace terrix::tool {
namespace {

TEST(DesktopFilesTest, ExecArgumentsAreQuotedAsTheEntryFormatWants) {
    // Two layers of escaping meet here. A quote becomes \" inside the quoted argument, and the
    // value's own escaping doubles that backslash. A percent sign is doubled but does not call for
    // quotes.
    const struct {
        const char* path;
        const char* exec;
    } cases[] = {
        {"terrix1", "terrix1"},
        {"/usr/bin/terrix1", "/usr/bin/terrix1"},
        {"/home/a b/bin/terrix1", "\"/home/a b/bin/terrix1\""},
        {"/opt/100%/terrix1", "/opt/100%%/terrix1"},
        {"/x/\"q\"/t", "\"/x/\\\\\"q\\\\\"/t\""},
        {"/x/$HOME/t", "\"/x/\\\\$HOME/t\""},
        {"/x/back\\slash", "\"/x/back\\\\\\\\slash\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(DesktopExecArgument(c.path), c.exec);
    }
}

TEST(DesktopFilesTest, EachProgramHasItsOwnEntryAndDescription) {
    for (const shell::ProgramDescriptor* program : programs::AllPrograms()) {
        SCOPED_TRACE(program->name);
        // Keeps what follows the first six letters, so Terrix1 gives terrix1; substr throws for a
        // shorter name.
        const std::string file = "terrix" + std::string(program->name.substr(6));
        const std::string entry = DesktopEntryText(*program, "/usr/bin/" + file, " --hack");
        EXPECT_EQ(entry.rfind("[Desktop Entry]\n", 0), 0u);
        for (const std::string& line :
             {"Name=" + std::string(program->name), "Exec=/usr/bin/" + file + " --hack",
              "Icon=" + file, std::string("Categories=Graphics;"), std::string("Terminal=false")}) {
            // The line breaks on both sides make this a match of the whole line, so a longer value
            // does not pass.
            EXPECT_NE(entry.find("\n" + line + "\n"), std::string::npos) << line << "\n" << entry;
        }
        EXPECT_FALSE(program->summary.empty());
        const std::string description = HackDescriptionText(*program);
        EXPECT_NE(description.find("<screensaver name=\"" + file + "\" _label=\"" +
                                   std::string(program->name) + "\">"),
                  std::string::npos)
            << description;
        EXPECT_NE(description.find("</screensaver>"), std::string::npos);
    }
}

}  // namespace
}  // namespace terrix::tool
