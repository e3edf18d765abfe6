/*
 * Checks how the arguments and the window named by the environment together become a mode, a
 * target, a window id and an error, and what the help and version texts contain. The first test
 * runs a table through ParseProgramArguments; the others look closely at the wording of single
 * results. The tests share no state, so their order does not matter.
 */
#include "shell/ProgramArguments.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace terrix::shell {
namespace {

using Mode = ProgramArguments::Mode;

TEST(ProgramArgumentsTest, EachCommandLineAsksForWhatItSays) {
    struct Case {
        std::vector<std::string_view> arguments;
        // Null stands for an environment that names no window.
        const char* environment;
        Mode mode;
        HackTarget target;
        // Stays 0 in each row whose target is not Window, errors included.
        std::uint64_t windowId;
    };
    // Ids are read in C notation: "0x2A" is 2 * 16 + 10 = 42 and "017" is octal, 8 + 7 = 15. Zero,
    // a negative number and 0x100000000, the first value beyond 32 bits, are errors. An id in the
    // arguments wins over the environment's, and the environment's wins over --root, but --root
    // and --window-id together are an error.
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
        {{"--root", "--window-id", "7"}, nullptr, Mode::Error, HackTarget::OwnWindow, 0},
        {{"--hack"}, "window", Mode::Error, HackTarget::OwnWindow, 0},
    };
    for (const Case& c : cases) {
        std::string line;
        for (std::string_view a : c.arguments) {
            line += std::string(a) + ' ';
        }
        // Names the row in a failure, since all rows share the same expectations.
        SCOPED_TRACE(line + (c.environment != nullptr ? c.environment : "(no window set)"));
        const ProgramArguments parsed = ParseProgramArguments(c.arguments, c.environment);
        EXPECT_EQ(parsed.mode, c.mode);
        EXPECT_EQ(parsed.target, c.target);
        EXPECT_EQ(parsed.windowId, c.windowId);
        // An error text is there exactly when the mode is Error.
        EXPECT_EQ(parsed.error.empty(), c.mode != Mode::Error) << parsed.error;
    }
}

TEST(ProgramArgumentsTest, ErrorsNameWhatIsWrong) {
    const std::string_view bogus[] = {"--window-id", "zz"};
    EXPECT_EQ(ParseProgramArguments(bogus, nullptr).error, "--window-id: 'zz' is not a window id");
    const std::string_view unknown[] = {"-x"};
    EXPECT_EQ(ParseProgramArguments(unknown, nullptr).error, "unknown option '-x'");
}

TEST(ProgramArgumentsTest, HelpAndVersionNameTheProgram) {
    ProgramDescriptor program;
    program.name = "Terrix9";
    program.summary = "little squares";
    const std::string help = ProgramHelp(program);
    // Searching backwards from position 0 can match at the very start alone, so this tests a
    // prefix. The command is the program's name in lower case.
    EXPECT_EQ(help.rfind("Usage: terrix9 [--hack", 0), 0u) << help;
    std::size_t longest = 0;
    // A copy with its line breaks turned into spaces, so that a sentence can be found wherever the
    // help wraps it.
    std::string flowing = help;
    for (std::size_t start = 0; start < help.size();) {
        const std::size_t end = help.find('\n', start);
        // The test has to stop here: npos + 1 is 0, so going on would start the loop over from the
        // first line.
        ASSERT_NE(end, std::string::npos) << "the help ends with a line break";
        longest = std::max(longest, end - start);
        flowing[end] = ' ';
        start = end + 1;
    }
    EXPECT_LE(longest, 79u) << help;
    EXPECT_NE(flowing.find("Terrix9 covers the screen with little squares, drawn"),
              std::string::npos)
        << help;
    EXPECT_NE(help.find("terrix9.ini"), std::string::npos);
    EXPECT_EQ(ProgramVersion(program), "terrix9 (Terrix) " + std::string(TerrixVersion()) + "\n");
    // An empty version would still pass the comparison above, so it is ruled out by itself.
    EXPECT_FALSE(TerrixVersion().empty());
}

}  // namespace
}  // namespace terrix::shell
