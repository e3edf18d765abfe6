/*
 * Checks how a command line and the window named in the environment become a mode, a target window
 * and a set of drawing options, and what the help, version and error texts say. The two large
 * tests are tables: a row holds the arguments and the result expected of ParseProgramArguments,
 * and one loop compares them field by field. In both, the error text must be filled exactly when
 * the mode is Error. The last test builds a program description of its own and checks the wording
 * and line widths made from it.
 */
#include "shell/ProgramArguments.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace terrix::shell {
namespace {

using Mode = ProgramArguments::Mode;

// `environment` stands for the value of the window variable, with nullptr for one that is not set.
// Rows that end in Help, Version or Error expect the target and window id at their defaults.
TEST(ProgramArgumentsTest, EachCommandLineAsksForWhatItSays) {
    struct Case {
        std::vector<std::string_view> arguments;
        const char* environment;
        Mode mode;
        HackTarget target;
        std::uint64_t windowId;
    };
    // For a hack, --window-id beats the environment's window, and that beats --root; the order of
    // the options does not matter. Ids are read as in C: 0x2A is 42, and 017 is octal, 1 * 8 + 7 =
    // 15. Zero is no window, and 0x100000000 is the first number that needs more than 32 bits. An
    // unreadable environment value is an error for a hack. "--version --bogus" gives the version,
    // though "--bogus" alone is refused.
    const Case cases[] = {
        {{}, nullptr, Mode::Icon, HackTarget::OwnWindow, 0},
        // The framework sets its window in the environment, but an icon run ignores it.
        {{}, "0x2A", Mode::Icon, HackTarget::OwnWindow, 0},
        {{"--hack"}, nullptr, Mode::Hack, HackTarget::OwnWindow, 0},
        {{"--hack"}, "0x2A", Mode::Hack, HackTarget::Window, 42},
        {{"--root"}, nullptr, Mode::Hack, HackTarget::Root, 0},
        {{"-root"}, "0x1A00003", Mode::Hack, HackTarget::Window, 0x1A00003},
        {{"--hack", "--window-id", "0x1a00003"}, "0x2A", Mode::Hack, HackTarget::Window, 0x1A00003},
        {{"-window-id", "1234"}, nullptr, Mode::Hack, HackTarget::Window, 1234},
        {{"--window-id=017"}, nullptr, Mode::Hack, HackTarget::Window, 15},
        {{"--hack", "--help"}, nullptr, Mode::Help, HackTarget::OwnWindow, 0},
        {{"--version", "--bogus"}, nullptr, Mode::Version, HackTarget::OwnWindow, 0},
        {{"--bogus"}, nullptr, Mode::Error, HackTarget::OwnWindow, 0},
        {{"--window-id"}, nullptr, Mode::Error, HackTarget::OwnWindow, 0},
        {{"--window-id", "0x"}, nullptr, Mode::Error, HackTarget::OwnWindow, 0},
        {{"--window-id", "12z"}, nullptr, Mode::Error, HackTarget::OwnWindow, 0},
        {{"--window-id", "0"}, nullptr, Mode::Error, HackTarget::OwnWindow, 0},
        {{"--window-id", "-5"}, nullptr, Mode::Error, HackTarget::OwnWindow, 0},
        {{"--window-id", "0x100000000"}, nullptr, Mode::Error, HackTarget::OwnWindow, 0},
        // The settings dialog's preview adds its window to the command of the description.
        {{"--root", "--window-id", "0x200E23"},
         "0x200E23",
         Mode::Hack,
         HackTarget::Window,
         0x200E23},
        {{"-window-id", "7", "-root"}, nullptr, Mode::Hack, HackTarget::Window, 7},
        {{"--hack"}, "window", Mode::Error, HackTarget::OwnWindow, 0},
    };
    for (const Case& c : cases) {
        std::string line;
        for (std::string_view a : c.arguments) {
            line += std::string(a) + ' ';
        }
        // The trace shows the command line and the environment, since rows have no name of their
        // own.
        SCOPED_TRACE(line + (c.environment != nullptr ? c.environment : "(no window set)"));
        const ProgramArguments parsed = ParseProgramArguments(c.arguments, c.environment);
        EXPECT_EQ(parsed.mode, c.mode);
        EXPECT_EQ(parsed.target, c.target);
        EXPECT_EQ(parsed.windowId, c.windowId);
        // Keeps error and mode in step: a text without Error, or Error without a text, fails here.
        EXPECT_EQ(parsed.error.empty(), c.mode != Mode::Error) << parsed.error;
    }
}

// A hack's options over its configuration file: each switch on or off (the last one given
// counts), absent as the file says; --entry's number 0 (the current pattern) or more, which the
// hack checks against its list once it has read it.
TEST(ProgramArgumentsTest, AHacksOptionsSetWhatTheyNameAndNothingElse) {
    struct Case {
        std::vector<std::string_view> arguments;
        Mode mode;
        // 0 is expected both when --entry is absent and when it is given as 0, so the two cannot
        // be told apart by this field.
        int entry;
        // Three states: nullopt leaves the file's setting alone, while true and false override it.
        std::optional<bool> shadowing;
        std::optional<bool> invertColours;
        std::optional<bool> invertContours;
    };
    using std::nullopt;
    // 99999 is the largest entry taken and 100000 is refused; a sign is refused even in "+3".
    // --window-id alone makes the run a hack, so switches may go with it. Rows that end in Error
    // or Help expect none of the options read on the way: "--entry 3 --help" still has entry 0.
    const Case cases[] = {
        {{"--root"}, Mode::Hack, 0, nullopt, nullopt, nullopt},
        {{"--root", "--entry", "3", "--no-shadowing"}, Mode::Hack, 3, false, nullopt, nullopt},
        {{"--hack", "--entry=12"}, Mode::Hack, 12, nullopt, nullopt, nullopt},
        {{"--entry", "0", "--root"}, Mode::Hack, 0, nullopt, nullopt, nullopt},
        {{"--root", "--entry", "99999"}, Mode::Hack, 99999, nullopt, nullopt, nullopt},
        {{"--root", "--entry", "2", "--entry", "5"}, Mode::Hack, 5, nullopt, nullopt, nullopt},
        {{"--root", "--shadowing"}, Mode::Hack, 0, true, nullopt, nullopt},
        {{"--root", "--shadowing", "--no-shadowing"}, Mode::Hack, 0, false, nullopt, nullopt},
        {{"--invert-colours", "--no-invert-contours", "--window-id", "7"},
         Mode::Hack,
         0,
         nullopt,
         true,
         false},
        {{"-root", "--no-invert-colours", "--invert-contours", "--shadowing"},
         Mode::Hack,
         0,
         true,
         false,
         true},
        // What is not a number from 0 on.
        {{"--root", "--entry"}, Mode::Error, 0, nullopt, nullopt, nullopt},
        {{"--root", "--entry="}, Mode::Error, 0, nullopt, nullopt, nullopt},
        {{"--root", "--entry", "-1"}, Mode::Error, 0, nullopt, nullopt, nullopt},
        {{"--root", "--entry", "+3"}, Mode::Error, 0, nullopt, nullopt, nullopt},
        {{"--root", "--entry", "3x"}, Mode::Error, 0, nullopt, nullopt, nullopt},
        {{"--root", "--entry", "three"}, Mode::Error, 0, nullopt, nullopt, nullopt},
        {{"--root", "--entry", "100000"}, Mode::Error, 0, nullopt, nullopt, nullopt},
        {{"--root", "--entry", "--shadowing"}, Mode::Error, 0, nullopt, nullopt, nullopt},
        // Spellings that are not ours.
        {{"--root", "--shadowing=yes"}, Mode::Error, 0, nullopt, nullopt, nullopt},
        {{"--root", "-shadowing"}, Mode::Error, 0, nullopt, nullopt, nullopt},
        {{"--root", "--invert-colors"}, Mode::Error, 0, nullopt, nullopt, nullopt},
        {{"--root", "--entries", "3"}, Mode::Error, 0, nullopt, nullopt, nullopt},
        // An icon draws what its file says, and writes it at its end.
        {{"--entry", "3"}, Mode::Error, 0, nullopt, nullopt, nullopt},
        {{"--no-invert-contours"}, Mode::Error, 0, nullopt, nullopt, nullopt},
        {{"--entry", "3", "--help"}, Mode::Help, 0, nullopt, nullopt, nullopt},
    };
    for (const Case& c : cases) {
        std::string line;
        for (std::string_view a : c.arguments) {
            line += std::string(a) + ' ';
        }
        SCOPED_TRACE(line);
        // No window in the environment, so the arguments alone decide whether the run is a hack.
        const ProgramArguments parsed = ParseProgramArguments(c.arguments, nullptr);
        EXPECT_EQ(parsed.mode, c.mode) << parsed.error;
        EXPECT_EQ(parsed.options.entry, c.entry);
        EXPECT_EQ(parsed.options.shadowing, c.shadowing);
        EXPECT_EQ(parsed.options.invertColours, c.invertColours);
        EXPECT_EQ(parsed.options.invertContours, c.invertContours);
        EXPECT_EQ(parsed.error.empty(), c.mode != Mode::Error) << parsed.error;
    }
}

// The texts are compared whole, because they are what the user sees. The offending word is quoted
// as it was typed.
TEST(ProgramArgumentsTest, ErrorsNameWhatIsWrong) {
    const std::string_view bogus[] = {"--window-id", "zz"};
    EXPECT_EQ(ParseProgramArguments(bogus, nullptr).error, "--window-id: 'zz' is not a window id");
    const std::string_view unknown[] = {"-x"};
    EXPECT_EQ(ParseProgramArguments(unknown, nullptr).error, "unknown option '-x'");
    const std::string_view entry[] = {"--root", "--entry", "-2"};
    EXPECT_EQ(ParseProgramArguments(entry, nullptr).error,
              "--entry: '-2' is not an entry number (1 for the pattern list's first, 0 for the "
              "current pattern)");
    // Two options here need a hack; the message names the first one given.
    const std::string_view icon[] = {"--no-shadowing", "--entry", "2"};
    EXPECT_EQ(ParseProgramArguments(icon, nullptr).error,
              "--no-shadowing is an option of a hack: give it with --hack, --root or --window-id");
}

TEST(ProgramArgumentsTest, HelpAndVersionNameTheProgram) {
    ProgramDescriptor program;
    program.name = "Terrix9";
    program.summary = "little squares";
    const std::string help = ProgramHelp(program);
    // rfind with position 0 can match only at the very start, so this tests for a prefix. The name
    // is expected in lower case here, though the description spells it "Terrix9".
    EXPECT_EQ(help.rfind("Usage: terrix9 [--hack", 0), 0u) << help;
    std::size_t longest = 0;
    // A copy with its line breaks turned into spaces, so that a phrase is found even where the
    // help wraps in the middle of it.
    std::string flowing = help;
    for (std::size_t start = 0; start < help.size();) {
        const std::size_t end = help.find('\n', start);
        // Must stop the test: without a line break `end` would be npos, and the write to
        // flowing[end] below would lie outside the string.
        ASSERT_NE(end, std::string::npos) << "the help ends with a line break";
        longest = std::max(longest, end - start);
        flowing[end] = ' ';
        start = end + 1;
    }
    // 79 characters without the line break, so a line fits a terminal of 80 columns.
    EXPECT_LE(longest, 79u) << help;
    EXPECT_NE(flowing.find("Terrix9 covers the screen with little squares, drawn"),
              std::string::npos)
        << help;
    EXPECT_NE(help.find("terrix9.ini"), std::string::npos);
    for (const char* option :
         {"--entry N", "--shadowing, --no-shadowing", "--invert-colours, --no-invert-colours",
          "--invert-contours, --no-invert-contours"}) {
        // The line break and two spaces tie the option to the start of a line in the list; a
        // mention inside a sentence does not count.
        EXPECT_NE(help.find(std::string("\n  ") + option), std::string::npos) << option;
    }
    EXPECT_EQ(ProgramVersion(program), "terrix9 (Terrix) " + std::string(TerrixVersion()) + "\n");
    EXPECT_FALSE(TerrixVersion().empty());
}

}  // namespace
}  // namespace terrix::shell
