// A program's first blanking, drawn by `terrix render` from the records its first start
// makes, is the pattern its dialog calls current, as `terrix render` draws it from the numbers.

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "platform/system/PngFile.h"
#include "platform/testing/ScratchFolder.h"
#include "programs/Programs.h"
#include "shell/ConfigCodec.h"
#include "shell/ConfigFile.h"
#include "shell/FirstStartPattern.h"
#include "tools/terrix/tests/RunTerrix.h"

namespace terrix::tool {
namespace {

// The pixels `terrix render` draws with these arguments, at a small size.
std::vector<COLORREF> Drawn(std::vector<std::string> args, const std::string& output) {
    for (const char* more : {"--size", "48x32", "--output", output.c_str()}) {
        args.emplace_back(more);
    }
    const Result r = Terrix(args);
    EXPECT_EQ(r.code, 0) << r.err;
    platform::Framebuffer picture;
    std::string error;
    EXPECT_TRUE(platform::ReadPng(output, picture, error)) << error;
    std::vector<COLORREF> pixels;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            pixels.push_back(platform::ColourOfPixel(picture.at(x, y)));
        }
    }
    return pixels;
}

TEST(FirstStartRenderTest, TheFirstBlankingIsTheCurrentPatternOfTheDialog) {
    struct Case {
        int program;
        std::vector<std::string> numbers;  // the current pattern of the defaults, as options
    };
    const Case cases[] = {
        {1, {"--x-profile", "3", "--y-profile", "3", "--strata", "12"}},
        {3, {"--seed", "abc123", "--strata", "12"}},
        {4, {"--seed", "ab23", "--strata", "12", "--wave", "sine"}},
    };
    platform::testing::ScratchFolder scratch("first-render");
    const std::string png = scratch.Path("drawn.png");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        const std::string n = std::to_string(c.program);
        const shell::ProgramDescriptor& program = *programs::ProgramNumbered(c.program);
        const shell::ProgramConfig defaults = shell::DefaultConfig(program);
        shell::ProgramConfig first = defaults;
        shell::LoadFirstStartPattern(first, TERRIX_DATA_DIR);
        const std::string name = shell::ConfigFileName(program);
        scratch.Put("first-" + name, shell::EncodeConfig(first));
        scratch.Put("defaults-" + name, shell::EncodeConfig(defaults));

        std::vector<std::string> fromNumbers = {"render",      "--program", n,
                                                "--shadowing", "--data",    TERRIX_DATA_DIR};
        fromNumbers.insert(fromNumbers.end(), c.numbers.begin(), c.numbers.end());
        const std::vector<COLORREF> expected = Drawn(fromNumbers, png);
        EXPECT_EQ(Drawn({"render", "--program", n, "--config", scratch.Path("first-" + name)}, png),
                  expected);
        // The defaults alone draw something else.
        EXPECT_NE(
            Drawn({"render", "--program", n, "--config", scratch.Path("defaults-" + name)}, png),
            expected);
    }
}

}  // namespace
}  // namespace terrix::tool
