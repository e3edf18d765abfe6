/*
 * Checks the desktop entry and the screen saver description made for each program by reading the
 * texts back as their users would. The description's command and settings are cut out of the XML
 * by plain string search and given to the programs' own argument parser, so an option renamed on
 * one side alone makes a test fail. The tests share no state: each walks the same list of
 * programs, and the small helpers before the last test serve that test.
 */
#include "tools/terrix/DesktopFiles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "programs/Programs.h"
#include "shell/ProgramArguments.h"

namespace terrix::tool {
namespace {

// Two layers of escaping meet here. Quoting puts a backslash before a quote, a dollar or a
// backslash, and the entry's string format then doubles each backslash. One backslash in the path
// thus becomes two and then four, and a dollar ends up behind two. A percent sign is doubled as
// well, but does not call for quotes by itself.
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
        // Drops the first six characters of the name and puts the lower case word in their place,
        // so "Terrix1" gives "terrix1". A name shorter than six characters would make substr
        // throw.
        const std::string file = "terrix" + std::string(program->name.substr(6));
        const std::string entry = DesktopEntryText(*program, "/usr/bin/" + file, " --hack");
        // With 0 as the last position to try, rfind succeeds only if the text starts with the
        // header.
        EXPECT_EQ(entry.rfind("[Desktop Entry]\n", 0), 0u);
        for (const std::string& line :
             {"Name=" + std::string(program->name), "Exec=/usr/bin/" + file + " --hack",
              "Icon=" + file, std::string("Categories=Graphics;"), std::string("Terminal=false")}) {
            // The line breaks on both sides make this a match of a whole line, so a longer key
            // that ends in "Name=" or a value with something after it does not count. The header
            // comes first, so even the first key has a line break before it.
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
        // Has to stop here when the command is missing, because the position computed next would
        // be meaningless.
        ASSERT_NE(at, std::string::npos) << description;
        const std::size_t from = at + opening.size();
        const std::string argument = description.substr(from, description.find('"', from) - from);
        // The search goes on from behind the first command, so a second one anywhere later in the
        // description is found.
        EXPECT_EQ(description.find(opening, from), std::string::npos) << "one command argument";

        // The window is given twice with the same value, as an option and as the variable's value,
        // so this case does not settle which of the two wins.
        const std::string_view preview[] = {argument, "--window-id", "0x200D5F"};
        const shell::ProgramArguments previewed = shell::ParseProgramArguments(preview, "0x200D5F");
        EXPECT_EQ(previewed.mode, shell::ProgramArguments::Mode::Hack) << previewed.error;
        EXPECT_EQ(previewed.target, shell::HackTarget::Window);
        EXPECT_EQ(previewed.windowId, 0x200D5Fu);

        // No window option this time: the number has to come from the variable's value, which
        // differs from the one above so that the two cases cannot be confused.
        const std::string_view daemon[] = {argument};
        const shell::ProgramArguments run = shell::ParseProgramArguments(daemon, "0x60000C");
        EXPECT_EQ(run.target, shell::HackTarget::Window);
        EXPECT_EQ(run.windowId, 0x60000Cu);
    }
}

// The values of every `attribute="…"` in `text`, in order.
std::vector<std::string> AttributeValues(const std::string& text, const std::string& attribute) {
    std::vector<std::string> values;
    // The leading space and the equals sign keep the match to the whole name: asking for "arg"
    // skips "arg-set", and asking for "id" skips a longer name that ends in "id".
    const std::string opening = " " + attribute + "=\"";
    for (std::size_t at = text.find(opening); at != std::string::npos;
         at = text.find(opening, at + 1)) {
        const std::size_t from = at + opening.size();
        values.push_back(text.substr(from, text.find('"', from) - from));
    }
    return values;
}

// Puts one setting behind --root, as the dialog does when it adds the setting to the description's
// command.
shell::ProgramArguments Parsed(const std::string& argument) {
    const std::string_view arguments[] = {"--root", argument};
    return shell::ParseProgramArguments(arguments, "0x200D5F");
}

// Each setting of the settings dialog is an option of the hack: the spin button's number is
// --entry's (0, its default, the current pattern), and each switch has three choices, the
// default with no argument (the configuration file's value), on and off.
TEST(DesktopFilesTest, TheDescriptionsSettingsAreTheHacksOptions) {
    using Option = std::optional<bool> shell::HackOptions::*;
    // The member pointer lets one loop set a different option for each row of the table.
    struct Choice {
        const char* argument;
        Option option;
        bool value;
    };
    // The order counts: the arguments are compared as a list with the description's, so each
    // switch has on before off and the switches follow the dialog's order.
    const Choice choices[] = {
        {"--shadowing", &shell::HackOptions::shadowing, true},
        {"--no-shadowing", &shell::HackOptions::shadowing, false},
        {"--invert-colours", &shell::HackOptions::invertColours, true},
        {"--no-invert-colours", &shell::HackOptions::invertColours, false},
        {"--invert-contours", &shell::HackOptions::invertContours, true},
        {"--no-invert-contours", &shell::HackOptions::invertContours, false},
    };
    for (const shell::ProgramDescriptor* program : programs::AllPrograms()) {
        SCOPED_TRACE(program->name);
        const std::string description = HackDescriptionText(*program);
        std::vector<std::string> expected;
        for (const Choice& choice : choices) {
            expected.push_back(choice.argument);
            SCOPED_TRACE(choice.argument);
            const shell::ProgramArguments parsed = Parsed(choice.argument);
            EXPECT_EQ(parsed.mode, shell::ProgramArguments::Mode::Hack) << parsed.error;
            // Starts from the defaults with one option changed and is compared as a whole, so an
            // argument that also touched another option would fail.
            shell::HackOptions wanted;
            wanted.*(choice.option) = choice.value;
            EXPECT_TRUE(parsed.options == wanted);
        }
        EXPECT_EQ(AttributeValues(description, "arg-set"), expected);
        // 1 + 3 * 4 = 13: one for the spin button, and for each select its own and those of its
        // three options.
        EXPECT_EQ(AttributeValues(description, "id").size(), 1 + 3 * 4u)
            << "the spin button, and three selects of three options";
        std::size_t options = 0;
        for (std::size_t at = description.find("<option "); at != std::string::npos;
             at = description.find("<option ", at + 1)) {
            ++options;
        }
        // Nine options, but six arguments in the list above, which leaves three options without
        // one.
        EXPECT_EQ(options, 9u) << "each select's default gives no argument";

        const std::vector<std::string> numbers = AttributeValues(description, "arg");
        // The spin button's argument is read as numbers[1] below, so the count must be right
        // before the loop starts.
        ASSERT_EQ(numbers.size(), 2u) << description;  // the command's and the spin button's
        EXPECT_EQ(AttributeValues(description, "type"), std::vector<std::string>{"spinbutton"});
        EXPECT_EQ(AttributeValues(description, "low"), std::vector<std::string>{"0"});
        EXPECT_EQ(AttributeValues(description, "default"), std::vector<std::string>{"0"});
        EXPECT_EQ(AttributeValues(description, "high"),
                  std::vector<std::string>{std::to_string(shell::kMaxPatternEntries)});
        // Both ends of the spin button's range and a number between them.
        for (const int entry : {0, 3, shell::kMaxPatternEntries}) {
            // The dialog puts the number in the place of % and runs the command through a
            // shell, which splits it at the space.
            const std::string number = std::to_string(entry);
            const std::string_view arguments[] = {"--root", "--entry", number};
            // Ties the description to the parser: the same "--entry" that is parsed below must be
            // the text before the percent sign.
            EXPECT_EQ(numbers[1], std::string(arguments[1]) + " %");
            const shell::ProgramArguments parsed =
                shell::ParseProgramArguments(arguments, "0x200D5F");
            EXPECT_EQ(parsed.options.entry, entry) << parsed.error;
        }
    }
}

}  // namespace
}  // namespace terrix::tool
