/*
 * Runs `terrix render` on tiny pattern files that the fixture writes, and checks the pixels, the
 * error lines and what is left on the disk. The profiles and the scheme are small enough to work
 * out each expected pixel by hand, so a one-row picture read back through RowOf is compared whole.
 * The refusals are checked by exit code 2 and a single line on stderr. The last test turns to the
 * output path: a render that fails must leave what stood there untouched and no file of its own
 * beside it.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "patterns/files/PatternFile.h"
#include "patterns/files/ProfileItem.h"
#include "patterns/files/StrataItem.h"
#include "platform/system/PngFile.h"
#include "platform/testing/FileSizeLimit.h"
#include "platform/testing/ScratchFolder.h"
#include "tools/terrix/tests/RunTerrix.h"

namespace terrix::tool {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// Each height gets its own red, so a pixel tells which height it was drawn from: -1, 0 and 1 give
// 99, 100 and 101. The cast holds for heights from -100 to 155.
COLORREF ColourOf(int h) {
    return MakeColour(static_cast<std::uint8_t>(100 + h), 7, 9);
}

// Data files of two profiles and one scheme, in a folder of their own.
class RenderCommandTest : public ::testing::Test {
  protected:
    // A folder of each run's own: CTest runs the tests of this file side by side, and other
    // builds may run them at the same time.
    RenderCommandTest()
        : dir(fs::path(::testing::TempDir()) /
              (std::string("render-") +
               ::testing::UnitTest::GetInstance()->current_test_info()->name() + "-" +
               std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()))) {
        // The folder has to exist before WritePatternFile is called on it below.
        fs::create_directories(dir);
        // WritePatternFile is handed this registry, so the pattern types are registered before
        // either collection is written.
        editors::StreamTypeRegistry types;
        editors::RegisterPatternTypes(types);
        editors::ItemCollection profiles(2, 0);
        ProfileRec ramp;  // repeated -2, -1, 0, 1, 2
        // The last index is 4 for five heights, so the profile repeats every five pixels.
        ramp.kind = 2;
        ramp.lastIndex = 4;
        for (int i = 0; i < 5; ++i) {
            ramp.heights[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(i - 2);
        }
        profiles.Add(std::make_unique<editors::ProfileItem>(1, ramp));
        // No heights are set here. The expected rows count on this profile, used for Y, leaving
        // the heights of profile 1 as they are.
        ProfileRec flat;
        flat.kind = 2;
        profiles.Add(std::make_unique<editors::ProfileItem>(2, flat));
        editors::ItemCollection strata(1, 0);
        // The scheme stops at -1 and 1 while the ramp reaches -2 and 2, so the pictures also show
        // what is drawn for heights without a colour.
        ColourRec scheme;
        scheme.first = -1;
        scheme.last = 1;
        for (int h = -1; h <= 1; ++h) {
            scheme.colour(h) = ColourOf(h);
        }
        strata.Add(std::make_unique<editors::StrataItem>(1, scheme));
        const editors::StreamErrorReporter ignore;
        // A fatal assertion cannot be used in a constructor, so a failed write is recorded and the
        // test still runs.
        EXPECT_TRUE(editors::WritePatternFile(types, editors::kProfileFileName, profiles, ignore,
                                              dir.string()));
        EXPECT_TRUE(editors::WritePatternFile(types, editors::kStrataFileName, strata, ignore,
                                              dir.string()));
    }

    // The one row of a rendered picture.
    std::vector<COLORREF> RowOf(const std::vector<std::string>& args) {
        // Each call writes to the same name, so the picture is read back before the next call
        // replaces it.
        const std::string out = (dir / "render.png").string();
        std::vector<std::string> all = args;
        for (const char* extra : {"--data", dir.c_str(), "--output", out.c_str()}) {
            all.emplace_back(extra);
        }
        const Result r = Terrix(all);
        // This function returns a value, which rules out ASSERT; after a failed render it goes on
        // and the row compared is not the expected one.
        EXPECT_EQ(r.code, 0) << r.err;
        platform::Framebuffer picture;
        std::string error;
        EXPECT_TRUE(platform::ReadPng(out, picture, error)) << error;
        std::vector<COLORREF> row;
        // Only y = 0 is read, so the callers ask for pictures one pixel high.
        for (int x = 0; x < picture.width(); ++x) {
            row.push_back(platform::ColourOfPixel(picture.at(x, 0)));
        }
        return row;
    }

    // Takes the data files, the pictures and whatever else a test put into the folder with it.
    ~RenderCommandTest() override { fs::remove_all(dir); }

    fs::path dir;
};

TEST_F(RenderCommandTest, DrawsTheProfilesInTheirSchemeAndBuildsARampForProgram2) {
    // The colour expected for heights outside the scheme; all its bytes are equal, so their order
    // does not matter.
    constexpr COLORREF kWhite = 0xFFFFFF;
    // Seven pixels are more than the period of five: the heights are -2, -1, 0, 1, 2, -2, -1, and
    // those at -2 and 2 come out white.
    EXPECT_EQ(RowOf({"render", "--program", "1", "--x-profile", "1", "--y-profile", "2", "--strata",
                     "1", "--size", "7x1"}),
              (std::vector<COLORREF>{kWhite, ColourOf(-1), ColourOf(0), ColourOf(1), kWhite, kWhite,
                                     ColourOf(-1)}));
    // The ramp spreads black to red over the heights -2..2, halves going to even.
    std::vector<COLORREF> reds;
    // Each height adds 255 / 4 = 63.75, giving 0, 63.75, 127.5, 191.25 and 255 before rounding.
    // The middle value is the half, and it goes to 128.
    for (int red : {0, 64, 128, 191, 255}) {
        reds.push_back(MakeColour(static_cast<std::uint8_t>(red), 0, 0));
    }
    EXPECT_EQ(RowOf({"render", "--program", "2", "--x-profile", "1", "--y-profile", "2", "--from",
                     "0,0,0", "--to", "255,0,0", "--size", "5x1"}),
              reds);
    // The second scan with inverted contours shows the heights negated.
    EXPECT_EQ(RowOf({"render", "--program", "1", "--x-profile", "1", "--y-profile", "2", "--strata",
                     "1", "--size", "5x1", "--scans", "2", "--invert-contours"}),
              (std::vector<COLORREF>{kWhite, ColourOf(1), ColourOf(0), ColourOf(-1), kWhite}));
}

TEST_F(RenderCommandTest, BadArgumentsAndMissingDataGiveOneLineAndWriteNothing) {
    const std::string out = (dir / "never.png").string();
    const std::string data = dir.string();
    // A complete set of arguments for program 1 apart from the output, so what a case adds to it
    // is the one fault.
    const std::vector<std::string> p1 = {"render", "--program",   "1", "--x-profile",
                                         "1",      "--y-profile", "2", "--strata",
                                         "1",      "--data",      data};
    // Both lists are taken by value, so p1 stays as it is for the next case.
    auto with = [&](std::vector<std::string> base, std::vector<std::string> more) {
        base.insert(base.end(), more.begin(), more.end());
        return base;
    };
    struct Case {
        std::vector<std::string> args;
        // A text that the error line must contain: the option at fault, or what the data lacks.
        const char* names;
    };
    // --wave appears for two opposite faults: given to program 1, which does not take it, and left
    // out for program 4, which needs it. The cases without --data have to be refused for their
    // options, not for pattern files.
    const Case cases[] = {
        {with(p1, {"--size", "0x10", "--output", out}), "--size"},
        {with(p1, {"--size", "8193x1", "--output", out}), "--size"},
        {with(p1, {"--size", "wide", "--output", out}), "--size"},
        {with(p1, {"--scans", "0", "--output", out}), "--scans"},
        {with(p1, {"--wave", "sine", "--output", out}), "--wave"},
        {{"render", "--program", "1", "--x-profile", "1", "--y-profile", "2", "--output", out},
         "--strata"},
        {{"render", "--program", "2", "--x-profile", "1", "--y-profile", "2", "--from", "1,2",
          "--to", "0,0,0", "--output", out},
         "--from"},
        {{"render", "--program", "4", "--seed", "abc", "--strata", "1", "--output", out}, "--wave"},
        {{"render", "--program", "1", "--x-profile", "9", "--y-profile", "2", "--strata", "1",
          "--data", data, "--output", out},
         "there is no profile 9"},
        {{"render", "--program", "3", "--seed", "abc", "--strata", "4", "--data", data, "--output",
          out},
         "there is no colour scheme 4"},
        {{"render", "--program", "3", "--seed", "abc", "--strata", "1", "--data", data + "/missing",
          "--output", out},
         "stracoll.dat"},
        {with(p1, {"--output", data + "/no/such/folder/x.png"}), "--output"},
    };
    for (const Case& c : cases) {
        const Result r = Terrix(c.args);
        EXPECT_EQ(r.code, 2) << c.names;
        EXPECT_THAT(r.err, StartsWith("terrix: "));
        EXPECT_THAT(r.err, HasSubstr(c.names));
        EXPECT_EQ(Lines(r.err).size(), 1u) << r.err;
        // The cases share this path except the last, which writes elsewhere. A picture left by one
        // case would make the later ones fail as well.
        EXPECT_FALSE(fs::exists(out)) << c.names;
    }
}

TEST_F(RenderCommandTest, AFailedRenderLeavesWhatStoodAtTheOutputAsItWas) {
    // The list ends with --output, so the path that `to` appends becomes its value.
    const std::vector<std::string> p1 = {
        "render",   "--program", "1",      "--x-profile", "1",      "--y-profile", "2",
        "--strata", "1",         "--data", dir.string(),  "--size", "64x64",       "--output"};
    auto to = [&p1](const fs::path& output) {
        std::vector<std::string> args = p1;
        args.push_back(output.string());
        return args;
    };
    const fs::path older = dir / "older.png";
    // The temporary stream is closed at the end of this statement, so the text is in the file
    // before the render starts.
    std::ofstream(older) << "an older picture";
    Result full;
    {
        // The limit holds for this block only, and `full` is declared outside it so that the
        // checks run without the limit. A 64x64 picture has to take more than 100 bytes for the
        // write to fail.
        const platform::testing::FileSizeLimit limit(100);  // the disk fills up
        full = Terrix(to(older));
    }
    EXPECT_EQ(full.code, 2);
    EXPECT_THAT(full.err, StartsWith("terrix: --output: "));
    EXPECT_THAT(full.err, HasSubstr("no space left on the disk"));
    // The failure comes while the new picture is being written, yet the old content is whole: it
    // was neither cut short nor partly replaced.
    EXPECT_EQ(platform::testing::ReadWholeFile(older), "an older picture");

    // A device, a FIFO or a folder is refused, and stays as it was.
    fs::create_symlink("/dev/full", dir / "device.png");
    // The checks on the FIFO mean nothing without one, so the test stops here if it cannot be
    // made.
    ASSERT_EQ(::mkfifo((dir / "fifo.png").c_str(), 0644), 0);
    fs::create_directory(dir / "folder.png");
    for (const char* name : {"device.png", "fifo.png", "folder.png"}) {
        const Result r = Terrix(to(dir / name));
        EXPECT_EQ(r.code, 2) << name;
        EXPECT_EQ(r.err,
                  "terrix: --output: cannot write " + (dir / name).string() + ": access denied\n");
    }
    // is_symlink looks at the link itself, so a link replaced by a regular picture would be
    // noticed. The next check follows up on its target.
    EXPECT_TRUE(fs::is_symlink(dir / "device.png"));
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
    EXPECT_TRUE(fs::is_fifo(dir / "fifo.png"));
    EXPECT_TRUE(fs::is_directory(dir / "folder.png"));
    // A link that another user could have put in a folder they may write leads nowhere, and a
    // file in a folder that takes no new file is not said to be missing.
    fs::create_directory(dir / "shared");
    fs::permissions(dir / "shared", fs::perms(0777));
    // The link points at the older picture, so a render that followed it would overwrite that
    // file; its content is checked again after the loop.
    fs::create_symlink(older, dir / "shared" / "p.png");
    const struct {
        fs::path output;
        const char* why;
    } refused[] = {
        {dir / "shared" / "p.png", "a link that another user may have made or may change"},
        {"/proc/self/mem", "its folder takes no new file"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.output);
        const Result r = Terrix(to(c.output));
        EXPECT_EQ(r.code, 2);
        EXPECT_EQ(r.err,
                  "terrix: --output: cannot write " + c.output.string() + ": " + c.why + "\n");
    }
    EXPECT_EQ(platform::testing::ReadWholeFile(older), "an older picture");
    // The one entry is the link: the refused render left no file beside it. The folder is counted
    // before it is removed, and removed so that the last count covers the remaining entries.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "shared"), fs::directory_iterator()), 1);
    fs::remove_all(dir / "shared");
    // The two data files, the older picture and the three: nothing left beside them.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 6);
}

}  // namespace
}  // namespace terrix::tool
