#include "tools/terrix/DesktopFiles.h"

#include <gtest/gtest.h>

#include "programs/Programs.h"
#include "shell/ProgramArguments.h"

namespace terrix::tool {
namespace {

TEST(DesktopFilesTest, ExecArgumentsAreQuotedAsTheEntryFormatWants) {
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
        const std::string file = "terrix" + std::string(program->name.substr(6));
        const std::string entry = DesktopEntryText(*program, "/usr/bin/" + file, " --hack");
        EXPECT_EQ(entry.rfind("[Desktop Entry]\n", 0), 0u);
        for (const std::string& line :
             {"Name=" + std::string(program->name), "Exec=/usr/bin/" + file + " --hack",
              "Icon=" + file, std::string("Categories=Graphics;"), std::string("Terminal=false")}) {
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

// The framework's settings dialog runs a description's command with the preview's window added
// ("terrix1 --root --window-id 0x200D5F"), and its daemon the programs: line's command with
// the window in XSCREENSAVER_WINDOW: both draw into that window.
TEST(DesktopFilesTest, TheDescriptionsCommandDrawsWhereTheFrameworkSays) {
    for (const shell::ProgramDescriptor* program : programs::AllPrograms()) {
        SCOPED_TRACE(program->name);
        const std::string description = HackDescriptionText(*program);
        const std::string opening = "<command arg=\"";
        const std::size_t at = description.find(opening);
        ASSERT_NE(at, std::string::npos) << description;
        const std::size_t from = at + opening.size();
        const std::string argument = description.substr(from, description.find('"', from) - from);
        EXPECT_EQ(description.find(opening, from), std::string::npos) << "one command argument";

        const std::string_view preview[] = {argument, "--window-id", "0x200D5F"};
        const shell::ProgramArguments previewed = shell::ParseProgramArguments(preview, "0x200D5F");
        EXPECT_EQ(previewed.mode, shell::ProgramArguments::Mode::Hack) << previewed.error;
        EXPECT_EQ(previewed.target, shell::HackTarget::Window);
        EXPECT_EQ(previewed.windowId, 0x200D5Fu);

        const std::string_view daemon[] = {argument};
        const shell::ProgramArguments run = shell::ParseProgramArguments(daemon, "0x60000C");
        EXPECT_EQ(run.target, shell::HackTarget::Window);
        EXPECT_EQ(run.windowId, 0x60000Cu);
    }
}

}  // namespace
}  // namespace terrix::tool
