/*
 * Runs the tool's config and render commands through Terrix on files in a scratch folder and
 * checks exit code, standard output and standard error. The expected default text comes from
 * DefaultConfig and EncodeConfig instead of being spelled out here, so the command has to agree
 * with that codec byte for byte. Exit code 1 stands for a configuration that config check or
 * normalize cannot read, and 2 for arguments or inputs the tool refuses.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "platform/system/PngFile.h"
#include "platform/testing/ScratchFolder.h"
#include "programs/Programs.h"
#include "shell/ConfigCodec.h"
#include "tools/terrix/tests/RunTerrix.h"

namespace terrix::tool {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

class ConfigCommandTest : public ::testing::Test {
  protected:
    std::string Put(const std::string& name, const std::string& bytes) const {
        return scratch_.Put(name, bytes);
    }
    // Dereferences what ProgramNumbered returns without a check, so the number must be one that
    // exists; the tests here pass 1 to 4.
    static std::string Defaults(int program) {
        return shell::EncodeConfig(shell::DefaultConfig(*programs::ProgramNumbered(program)));
    }

    platform::testing::ScratchFolder scratch_{"config"};
    // Bound to what scratch_ returns, so scratch_ has to stay declared above it: members are
    // initialised in the order of their declaration.
    const fs::path& dir_ = scratch_.path();
};

TEST_F(ConfigCommandTest, DefaultsAndNormalizeWriteWhatTheProgramWrites) {
    for (int program = 1; program <= 4; ++program) {
        const std::string n = std::to_string(program);
        const Result defaults = Terrix({"config", "defaults", "--program", n});
        EXPECT_EQ(defaults.code, 0);
        EXPECT_EQ(defaults.out, Defaults(program));
        // Extra text behind a number and LF-only line ends come back in the program's form.
        std::string loose = "5 minutes";
        // substr(1) drops the delay's single digit, which "5 minutes" replaces, so "5\r\n1\r\n"
        // becomes "5 minutes\n1\n". A default delay other than a plain 5 would make the two texts
        // disagree.
        for (char c : defaults.out.substr(1)) {
            if (c != '\r') {
                loose += c;
            }
        }
        const std::string file = Put("loose" + n + ".ini", loose);
        const Result normal = Terrix({"config", "normalize", "--program", n, file});
        EXPECT_EQ(normal.code, 0) << normal.err;
        EXPECT_EQ(normal.out, defaults.out);
        // The loose form passes the check although normalize would rewrite it: check asks whether
        // a file can be read, not whether it is in the program's own form.
        EXPECT_EQ(Terrix({"config", "check", "--program", n, file}).code, 0);
    }
}

TEST_F(ConfigCommandTest, AnUnreadableFileNamesItsLine) {
    // The fifth line holds the entry count, and 31 is the first value above the allowed 30.
    const std::string file = Put("bad.ini", "5\r\n1\r\n0\r\n0\r\n31\r\n");
    const Result check = Terrix({"config", "check", "--program", "3", file});
    EXPECT_EQ(check.code, 1);
    EXPECT_EQ(check.out, file + ":5: the entry count 31 is outside 0 to 30\n");
    const Result normal = Terrix({"config", "normalize", "--program", "3", file});
    EXPECT_EQ(normal.code, 1);
    // A failed normalize still prints the complete defaults on standard output and puts the reason
    // on standard error, while check reports the reason on standard output.
    EXPECT_EQ(normal.out, Defaults(3));
    EXPECT_THAT(normal.err, HasSubstr(file + ":5: the entry count 31"));
}

TEST_F(ConfigCommandTest, AFileAbove1MiBIsUnreadableWhateverItHolds) {
    // The defaults and blank lines behind them: the same file to the program at any length.
    const std::string head = Defaults(3);
    // Pads to exactly 1 << 20 = 1048576 bytes, the largest size that is still read. The
    // subtraction is unsigned and needs head to be shorter than that.
    const std::string whole = head + std::string((1u << 20) - head.size(), '\n');
    const std::string largest = Put("largest.ini", whole);
    EXPECT_EQ(Terrix({"config", "check", "--program", "3", largest}).code, 0);

    // One byte more, 1048577, crosses the limit. The added byte is another blank line, so the size
    // alone makes the difference.
    const std::string above = Put("above.ini", whole + "\n");
    const Result check = Terrix({"config", "check", "--program", "3", above});
    EXPECT_EQ(check.code, 1);
    EXPECT_EQ(check.out,
              above + ": the file is larger than 1 MiB, far larger than any configuration file\n");
    const Result normal = Terrix({"config", "normalize", "--program", "3", above});
    EXPECT_EQ(normal.code, 1);
    EXPECT_EQ(normal.out, Defaults(3));
    EXPECT_THAT(normal.err, HasSubstr("larger than 1 MiB"));
    EXPECT_EQ(Lines(normal.err).size(), 1u);
}

TEST_F(ConfigCommandTest, BadArgumentsGiveOneLineAndExitCode2) {
    // A folder named like a configuration file: the path exists, so the tool has to tell it apart
    // from a missing one.
    fs::create_directories(dir_ / "folder.ini");
    struct Case {
        std::vector<std::string> args;
        const char* says;
    };
    const Case cases[] = {
        {{"config", "defaults", "--program", "5"}, "--program"},
        {{"config", "defaults"}, "--program"},
        {{"config", "check", "--program", "1"}, "FILE"},
        {{"config", "check", "--program", "1", (dir_ / "missing.ini").string()}, "no such file"},
        {{"config", "normalize", "--program", "1", (dir_ / "folder.ini").string()},
         "is not a file"},
        {{"config"}, "subcommand"},
    };
    for (const Case& c : cases) {
        const Result r = Terrix(c.args);
        EXPECT_EQ(r.code, 2) << c.says;
        EXPECT_TRUE(r.out.empty()) << c.says;
        EXPECT_THAT(r.err, HasSubstr(c.says));
        EXPECT_EQ(Lines(r.err).size(), 1u) << r.err;
        // rfind with position 0 can match at the very start and nowhere else, which makes this a
        // test for the prefix.
        EXPECT_EQ(r.err.rfind("terrix: ", 0), 0u) << r.err;
    }
}

TEST_F(ConfigCommandTest, RenderDrawsTheFilesPatternWithItsOptions) {
    // Terrix2's defaults: heights -2..2 from the two profiles -1, 0, 1, red from -1 to 1;
    // the file's own options decide the shadows.
    const std::string out = (dir_ / "config.png").string();
    // Builds the file from "5\r\n", the shadowing digit and the defaults from their fifth
    // character on: the first four are the delay, its line end and the default shadowing digit.
    // Returns the four pixels of the picture that render makes from it.
    auto rowOf = [&](const std::string& shadowing) {
        const std::string file = Put("terrix2.ini", "5\r\n" + shadowing + Defaults(2).substr(4));
        const Result r = Terrix(
            {"render", "--program", "2", "--config", file, "--size", "4x1", "--output", out});
        EXPECT_EQ(r.code, 0) << r.err;
        platform::Framebuffer picture;
        std::string error;
        EXPECT_TRUE(platform::ReadPng(out, picture, error)) << error;
        std::vector<COLORREF> row;
        for (int x = 0; x < picture.width(); ++x) {
            row.push_back(platform::ColourOfPixel(picture.at(x, 0)));
        }
        return row;
    };
    // A COLORREF keeps red in its lowest byte, so 0x0000FF is red and not blue.
    constexpr COLORREF kWhite = 0xFFFFFF, kRed = 0x0000FF;
    // x + y with y = -1: -2 (no colour), -1, 0 and -2 again as the profile repeats.
    EXPECT_EQ(rowOf("0"), (std::vector<COLORREF>{kWhite, kRed, kRed, kWhite}));
    EXPECT_NE(rowOf("1"), rowOf("0"));

    // Reuses the terrix2.ini that the last rowOf call left behind. Its shadowing digit does not
    // matter, as the option is refused for being given together with --config.
    const Result taken = Terrix({"render", "--program", "2", "--config",
                                 (dir_ / "terrix2.ini").string(), "--shadowing", "--output", out});
    EXPECT_EQ(taken.code, 2);
    EXPECT_THAT(taken.err, HasSubstr("--shadowing: --config takes it from the file"));
    const Result bad =
        Terrix({"render", "--program", "1", "--config", Put("bad.ini", "x"), "--output", out});
    // An unreadable configuration ends render with 2, where config check and normalize end with 1
    // for such a file.
    EXPECT_EQ(bad.code, 2);
    EXPECT_THAT(bad.err, HasSubstr("bad.ini:1: the delay 'x' is not a whole number"));
}

}  // namespace
}  // namespace terrix::tool
