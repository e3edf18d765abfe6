/*
 * Checks the terrix command line from the outside: a test hands an argument list to Terrix() and
 * compares the exit code, output and error text in the returned Result. Lines() splits output
 * where a test needs single rows. The tests cover seed and grid results, then refused arguments,
 * and last the help and version texts. They share no state, so their order does not matter.
 */
#include "tools/terrix/tests/RunTerrix.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "shell/ProgramArguments.h"

namespace terrix::tool {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

TEST(TerrixSeed, PrintsTheStateAfterHashing) {
    // The short results fit a state that starts at 0, adds each byte and multiplies by ten: 97,
    // 98, 99 give 970, 10680, 107790.
    EXPECT_EQ(Terrix({"seed", "abc"}).out, "107790\n");
    EXPECT_EQ(Terrix({"seed", "TryThis452"}).out, "96705710\n");
    EXPECT_EQ(Terrix({"seed", "\xC3\xA9"}).out, "2330\n");      // é is the one byte 0xE9
    EXPECT_EQ(Terrix({"seed", "\xE2\x82\xAC"}).out, "1280\n");  // the euro sign is 0x80
    // Twenty characters are still accepted; the argument table below refuses a seed of 21.
    EXPECT_EQ(Terrix({"seed", "12345678901234567890"}).code, 0);
    EXPECT_EQ(Terrix({"seed", "--", "-abc"}).out, "557790\n");  // a seed may start with '-'
}

TEST(TerrixGrid, PrintsTheSizeTheHighestValueAndOneLinePerRow) {
    const Result r = Terrix({"grid", "--program", "3", "--seed", "abc"});
    ASSERT_EQ(r.code, 0) << r.err;
    const std::vector<std::string> lines = Lines(r.out);
    // One header line plus 39 rows. This has to be an ASSERT because the lines are indexed next.
    ASSERT_EQ(lines.size(), 40u);
    EXPECT_EQ(lines[0], "96 39 1");
    // Row 0: column 17 carries the wrapped first line.
    std::istringstream row0(lines[1]);
    std::vector<int> cells;
    for (int v; row0 >> v;) {
        cells.push_back(v);
    }
    ASSERT_EQ(cells.size(), 96u);
    EXPECT_EQ(cells[17], 1);
    // Stream extraction skips runs of blanks, so the count of 96 cells alone would not notice a
    // doubled separator.
    EXPECT_EQ(lines[1].find("  "), std::string::npos);
}

TEST(TerrixGrid, GrowsAndGeneratesWaves) {
    EXPECT_THAT(Terrix({"grid", "--program", "3", "--seed", "abc", "--generations", "3"}).out,
                StartsWith("96 39 7\n"));
    // Each text covers the header and, for two waves, the first cell of row 0. The blank after
    // that cell pins the whole number: "21 " does not match 210.
    const std::pair<const char*, const char*> waves[] = {
        {"sine", "96 39 37\n0 "}, {"square", "96 39 50\n21 "}, {"sawtooth", "96 39 46\n"}};
    for (auto [wave, head] : waves) {
        const Result r = Terrix({"grid", "--program", "4", "--seed", "abc", "--wave", wave});
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_THAT(r.out, StartsWith(head)) << wave;
        EXPECT_EQ(Lines(r.out).size(), 40u);
    }
    // Also covers the joined --wave=square form, where the loop passes the value as a separate
    // argument.
    const std::vector<std::string> square =
        Lines(Terrix({"grid", "--program", "4", "--seed", "abc", "--wave=square"}).out);
    // The header takes index 0, so row 38 is at index 39. The leading blank keeps a longer number
    // from matching.
    EXPECT_THAT(square[39], testing::EndsWith(" -21"));  // cell (95, 38)
}

TEST(TerrixArguments, BadArgumentsGiveOneLineNamingTheArgumentAndExitCode2) {
    // Each pair holds the arguments and a text the error must contain. Program 4 needs --wave and
    // refuses --generations, while program 3 refuses --wave. 1000000001 is one above the limit for
    // --lines, and the 400 nines exceed even the range of a double.
    const std::pair<std::vector<std::string>, const char*> cases[] = {
        {{"grid", "--program", "4", "--seed", "abc", "--wave", "triangle"}, "--wave"},
        {{"grid", "--program", "3", "--seed", "abcdefghijklmnopqrstu"}, "--seed"},
        {{"grid", "--program", "3", "--seed", "\xE4\xB8\xAD"}, "--seed"},
        {{"grid", "--program", "3", "--seed", "abc", "--generations", "-1"}, "--generations"},
        {{"grid", "--program", "3", "--seed", "abc", "--generations", "many"}, "--generations"},
        {{"grid", "--program", "3", "--seed", "abc", "--generations", "1000000000000000000"},
         "--generations"},
        {{"idle", "--lines", "-1"}, "'-1' is not a whole number from 0 to 1000000000"},
        {{"idle", "--lines", "1000000001"}, "--lines"},
        {{"idle", "--lines", "1e3"}, "--lines"},
        {{"idle", "--lines", std::string(400, '9')}, "--lines"},
        {{"grid", "--program", "3", "--seed"}, "--seed"},
        {{"grid", "--program", "3"}, "--seed"},
        {{"grid", "--program", "2", "--seed", "abc"}, "--program"},
        {{"grid", "--program", "4", "--seed", "abc"}, "--wave"},
        {{"grid", "--program", "3", "--seed", "abc", "--wave", "sine"}, "--wave"},
        {{"grid", "--program", "4", "--seed", "abc", "--wave", "sine", "--generations", "2"},
         "--generations"},
        {{"seed", "abcdefghijklmnopqrstuvwxyz"}, "TEXT"},
        {{"seed"}, "TEXT"},
        {{"bogus"}, "bogus"},
        {{}, "a command is required"},
    };
    for (const auto& [args, name] : cases) {
        const Result r = Terrix(args);
        // Joins the arguments so that a failure shows which case it belongs to.
        std::string call;
        for (const std::string& a : args) {
            call += a + " ";
        }
        EXPECT_EQ(r.code, 2) << call;
        EXPECT_EQ(r.out, "") << call;
        EXPECT_THAT(r.err, StartsWith("terrix: ")) << call;
        EXPECT_THAT(r.err, HasSubstr(name)) << call << "-> " << r.err;
        EXPECT_EQ(Lines(r.err).size(), 1u) << call << "-> " << r.err;
        // The bound also means that the 400-digit value cannot be repeated whole in its message.
        EXPECT_LE(r.err.size(), 100u) << call << "-> a line for a person to read: " << r.err;
    }
}

TEST(TerrixArguments, HelpDescribesEveryOption) {
    const Result top = Terrix({"--help"});
    EXPECT_EQ(top.code, 0);
    EXPECT_THAT(top.out, HasSubstr("seed"));
    EXPECT_THAT(top.out, HasSubstr("grid"));
    const Result grid = Terrix({"grid", "--help"});
    EXPECT_EQ(grid.code, 0);
    for (const char* option : {"--program", "--seed", "--generations", "--wave"}) {
        EXPECT_THAT(grid.out, HasSubstr(option));
    }
}

// The manual page is made from it: every command with its own options.
TEST(TerrixArguments, HelpAllDescribesEveryCommandsOptions) {
    const Result all = Terrix({"--help-all"});
    EXPECT_EQ(all.code, 0) << all.err;
    // The line breaks around a command name demand a line of its own, so the word inside a
    // description does not count.
    for (const char* text : {"\nseed\n", "\nrender\n", "--scans", "\ndesktop-file\n", "--kind",
                             "\nsession\n", "--timer-limit", "\nidle\n", "--source"}) {
        EXPECT_THAT(all.out, HasSubstr(text));
    }
}

// The commands come from one table: each is listed once, in the table's order, with its line,
// and answers its own --help with that line and its usage.
TEST(TerrixArguments, HelpListsEveryCommandOnceAndEachAnswersItsHelp) {
    const Result top = Terrix({"--help"});
    ASSERT_EQ(top.code, 0) << top.err;
    std::vector<std::pair<std::string, std::string>> listed;  // name, description
    bool inList = false;
    for (const std::string& line : Lines(top.out)) {
        if (line == "Subcommands:") {
            inList = true;
        } else if (inList && line.size() > 30 && line.rfind("  ", 0) == 0) {
            // The name runs from column 2 to the next blank and the description starts at column
            // 30; the length check above keeps substr(30) in range. An indented continuation line
            // of that length would yield an empty name and fail the comparison below.
            const std::size_t end = line.find(' ', 2);
            listed.emplace_back(line.substr(2, end - 2), line.substr(30));
        }
    }
    std::vector<std::string> names;
    for (const auto& [name, description] : listed) {
        names.push_back(name);
    }
    // Comparing whole vectors catches a missing, repeated or reordered command, and also an empty
    // list, with which the loop below would check nothing.
    EXPECT_EQ(names, (std::vector<std::string>{"seed", "grid", "render", "data", "config", "idle",
                                               "dialog", "session", "desktop-file", "autostart",
                                               "activate", "deactivate", "status", "exit"}));
    for (const auto& [name, description] : listed) {
        SCOPED_TRACE(name);
        const Result help = Terrix({name, "--help"});
        EXPECT_EQ(help.code, 0) << help.err;
        const std::vector<std::string> lines = Lines(help.out);
        // Guards the two indexed lines. A failure here leaves the whole test, so the commands
        // after this one go unchecked.
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines[0], description);
        EXPECT_THAT(lines[1], StartsWith("Usage: terrix " + name + " "));
    }
}

TEST(TerrixArguments, VersionIsSpeltAsTheProgramsSpellTheirs) {
    // In the second case --version wins over the command after it: seed without its TEXT would
    // otherwise end with code 2.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--version"}, std::vector<std::string>{"--version", "seed"}}) {
        const Result r = Terrix(args);
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(r.out, "terrix (Terrix) " + std::string(shell::TerrixVersion()) + "\n");
        EXPECT_EQ(r.err, "");
    }
    EXPECT_THAT(Terrix({"--help"}).out, HasSubstr("--version"));
}

}  // namespace
}  // namespace terrix::tool
