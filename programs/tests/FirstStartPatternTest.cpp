// The pattern of a first start: the defaults' current pattern, with its records from the
// pattern files that the build makes.

#include "shell/FirstStartPattern.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "patterns/files/PatternFile.h"
#include "platform/testing/ScratchFolder.h"
#include "programs/Programs.h"
#include "shell/tests/ConfigTestSupport.h"

namespace terrix::shell {
namespace {

namespace fs = std::filesystem;
using testing::SameColours;
using testing::SameConfig;
using namespace std::string_literals;

const fs::path kData = TERRIX_DATA_DIR;

ProgramConfig Defaults(int program) {
    return DefaultConfig(*programs::ProgramNumbered(program));
}

// The collection of one of the build's pattern files, read whole.
editors::ItemCollection Shipped(std::string_view name) {
    editors::StreamTypeRegistry types;
    editors::RegisterPatternTypes(types);
    return editors::ReadPatternFile(
        types, name, [](int code, int info) { ADD_FAILURE() << code << ", " << info; },
        kData.string());
}

const ProfileRec& ShippedProfile(int id) {
    static const editors::ItemCollection profiles = Shipped(editors::kProfileFileName);
    const editors::ProfileItem* item = profiles.FindProfile(id);
    EXPECT_NE(item, nullptr) << id;
    static const ProfileRec none;
    return item != nullptr ? item->record : none;
}

const ColourRec& ShippedScheme(int id) {
    static const editors::ItemCollection strata = Shipped(editors::kStrataFileName);
    const editors::StrataItem* item = strata.FindStrata(id);
    EXPECT_NE(item, nullptr) << id;
    static const ColourRec none;
    return item != nullptr ? item->record : none;
}

std::string ShippedBytes(std::string_view name) {
    return platform::testing::ReadWholeFile(kData / name);
}

// A scheme file of the shipped schemes numbered below `id`.
std::string SchemesBelow(int id) {
    const editors::ItemCollection strata = Shipped(editors::kStrataFileName);
    editors::ItemCollection fewer(strata.count(), 0);
    for (int i = 0; i < strata.count(); ++i) {
        const auto* item = dynamic_cast<const editors::StrataItem*>(strata.slot(i));
        if (item != nullptr && item->id < id) {
            fewer.Add(std::make_unique<editors::StrataItem>(item->id, item->record));
        }
    }
    EXPECT_EQ(fewer.FindStrata(id), nullptr);
    platform::testing::ScratchFolder scratch("schemes");
    editors::StreamTypeRegistry types;
    editors::RegisterPatternTypes(types);
    EXPECT_TRUE(
        editors::WritePatternFile(types, editors::kStrataFileName, fewer, {}, scratch.dir()));
    return scratch.Contents(editors::kStrataFileName);
}

// The records as `terrix render` builds them from the same numbers.
TEST(FirstStartPatternTest, TheCurrentPatternComesFromThePatternFilesByItsNumbers) {
    struct Case {
        int program;
        // The records before; the defaults unless changed here.
        std::function<void(ProgramConfig&)> change;
        int xProfile, yProfile, strata;  // what the records then hold
    };
    const Case cases[] = {
        {1, nullptr, 3, 3, 12},
        {3, nullptr, 0, 0, 12},
        {4, nullptr, 0, 0, 12},
        // The numbers are the list's, whatever they are.
        {1,
         [](ProgramConfig& c) {
             auto& list = std::get<Terrix1Config>(c).patterns;
             list.xProfile = 20;
             list.yProfile = 7;
             list.strata = 3;
         },
         20, 7, 3},
        {3, [](ProgramConfig& c) { std::get<Terrix3Config>(c).patterns.strata = 16; }, 0, 0, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("Terrix" + std::to_string(c.program) + " strata " + std::to_string(c.strata));
        ProgramConfig config = Defaults(c.program);
        if (c.change) {
            c.change(config);
        }
        ProgramConfig expected = config;
        std::visit(
            [&](auto& e) {
                if constexpr (requires { e.xProfile; }) {
                    e.xProfile = ShippedProfile(c.xProfile);
                    e.yProfile = ShippedProfile(c.yProfile);
                }
                e.colours = ShippedScheme(c.strata);
            },
            expected);
        LoadFirstStartPattern(config, kData);
        EXPECT_TRUE(SameConfig(config, expected));
        // Not black any more.
        std::visit([](const auto& r) { EXPECT_NE(r.colours.colour(0), 0u); }, config);
    }
}

TEST(FirstStartPatternTest, Terrix2sRampNeedsNoFile) {
    ProgramConfig config = Defaults(2);
    LoadFirstStartPattern(config, kData);
    EXPECT_TRUE(SameConfig(config, Defaults(2)));
}

// Pattern files that cannot be read whole, or lack the numbers, leave the records as they were.
TEST(FirstStartPatternTest, UnreadableOrIncompleteFilesKeepTheDefaults) {
    platform::testing::ScratchFolder scratch("first-start");
    const std::string profiles = ShippedBytes(editors::kProfileFileName);
    const std::string strata = ShippedBytes(editors::kStrataFileName);
    struct Case {
        const char* what;
        std::string profcoll;  // "-": no file
        std::string stracoll;
        bool loads1;  // whether Terrix1's records come from the files
        bool loads3;  // whether Terrix3's and Terrix4's do
    };
    // A scheme file that ends before its last item, and one whose items are profiles.
    const std::string cut = strata.substr(0, strata.size() - 1);
    const Case cases[] = {
        {"the files as shipped", profiles, strata, true, true},
        {"no files", "-", "-", false, false},
        {"no profile file", "-", strata, false, true},
        {"no scheme file", profiles, "-", false, false},
        {"a scheme file cut short after scheme 12", profiles, cut, false, false},
        {"a profile file cut short", profiles.substr(0, 500), strata, false, true},
        {"profiles where the schemes should be", profiles, profiles, false, false},
        {"schemes 1 to 11 only", profiles, SchemesBelow(12), false, false},
        {"bytes of no pattern file", "\x07\x00garbage"s, "\xFF\xFF\xFF", false, false},
        {"empty files", "", "", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (std::string_view name : {editors::kProfileFileName, editors::kStrataFileName}) {
            fs::remove(scratch.path() / name);
        }
        if (c.profcoll != "-") {
            scratch.Put(editors::kProfileFileName, c.profcoll);
        }
        if (c.stracoll != "-") {
            scratch.Put(editors::kStrataFileName, c.stracoll);
        }
        for (int program : {1, 3, 4}) {
            SCOPED_TRACE(program);
            ProgramConfig config = Defaults(program);
            LoadFirstStartPattern(config, scratch.path());
            const bool loads = program == 1 ? c.loads1 : c.loads3;
            EXPECT_EQ(!SameConfig(config, Defaults(program)), loads);
        }
    }
    // No folder at all.
    ProgramConfig config = Defaults(1);
    LoadFirstStartPattern(config, scratch.path() / "missing");
    EXPECT_TRUE(SameConfig(config, Defaults(1)));
}

}  // namespace
}  // namespace terrix::shell
