/*
 * Checks the fixed data that describes the four programs: their order and numbering, the names and
 * pattern kinds in their descriptors, the dialogs their resources find, and the exact contents of
 * their string tables. No program runs and no window system is made; each test reads the
 * descriptors and compares them with expectations written out beside it. Several comparisons are
 * by address, so Terrix1() to Terrix4() have to return the same object at every call.
 */
#include "programs/Programs.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "programs/terrix1/Terrix1.h"
#include "programs/terrix2/Terrix2.h"
#include "programs/terrix3/Terrix3.h"
#include "programs/terrix4/Terrix4.h"
#include "shell/AboutTemplate.h"
#include "shell/BlankPattern.h"
#include "shell/ConfigFile.h"
#include "shell/OptionsTemplate.h"

namespace terrix::programs {
namespace {

using shell::PatternColours;
using shell::PatternForm;

TEST(ProgramsTest, TheCatalogueNumbersTheFourProgramsInOrder) {
    const shell::ProgramDescriptor* const expected[] = {&Terrix1(), &Terrix2(), &Terrix3(),
                                                        &Terrix4()};
    ASSERT_EQ(AllPrograms().size(), 4u);
    // Numbers count from 1 but the catalogue is indexed from 0, so program 1 sits at index 0 and
    // program 4 at index 3.
    for (int n = 1; n <= 4; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(AllPrograms()[static_cast<std::size_t>(n - 1)], expected[n - 1]);
        EXPECT_EQ(ProgramNumbered(n), expected[n - 1]);
    }
    // 0 and 5 lie just outside the valid range at either end; a number out of range gives null, so
    // a caller has to test the result.
    for (int n : {-1, 0, 5, 100}) {
        EXPECT_EQ(ProgramNumbered(n), nullptr) << n;
    }
}

TEST(ProgramsTest, EachDescriptorNamesItsProgramAndItsPattern) {
    struct Case {
        const shell::ProgramDescriptor& program;
        const char* name;
        const char* file;
        PatternForm form;
        PatternColours colours;
    };
    const Case cases[] = {
        {Terrix1(), "Terrix1", "terrix1.ini", PatternForm::Profiles, PatternColours::Scheme},
        {Terrix2(), "Terrix2", "terrix2.ini", PatternForm::Profiles, PatternColours::Ramp},
        {Terrix3(), "Terrix3", "terrix3.ini", PatternForm::SeededField, PatternColours::Scheme},
        {Terrix4(), "Terrix4", "terrix4.ini", PatternForm::WaveField, PatternColours::Scheme},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.program.name, c.name);
        EXPECT_EQ(shell::ConfigFileName(c.program), c.file);
        EXPECT_EQ(c.program.form, c.form);
        EXPECT_EQ(c.program.colours, c.colours);
        // The records the program starts from draw the form it names.
        EXPECT_EQ(shell::BlankPatternOf(shell::DefaultConfig(c.program)).form, c.form);
    }
}

TEST(ProgramsTest, EachProgramsResourcesHoldItsStringsAndTheSharedDialogs) {
    for (const shell::ProgramDescriptor* program :
         {&Terrix1(), &Terrix2(), &Terrix3(), &Terrix4()}) {
        SCOPED_TRACE(program->name);
        const platform::Resources resources = shell::ResourcesOf(*program);
        // Pointers are compared here and for the dialogs below: the resources must refer to the
        // shared tables and templates themselves, and an equal copy would fail.
        EXPECT_EQ(resources.strings, program->strings);
        EXPECT_EQ(resources.FindDialog("options"), &shell::OptionsTemplate());
        EXPECT_EQ(resources.FindDialog("about"), &shell::AboutTemplate());
        // Until a program has its own pattern dialog, asking for it finds none.
        EXPECT_EQ(resources.FindDialog("patterns"), program->patternsDialog);
    }
}

TEST(ProgramsTest, TheStringTablesHoldTheirTextsAndNoOthers) {
    using Strings = std::vector<std::pair<platform::UINT, std::string>>;
    const Strings common = {{1, "Invalid value, please try again."}, {2, "ERROR"}, {3, "WARNING"}};
    // Appends to a copy, so the common strings stay unchanged for the next table built from them.
    auto with = [&common](Strings more) {
        Strings all = common;
        all.insert(all.end(), more.begin(), more.end());
        return all;
    };
    const Strings listFull = with({{4, "Maximum list size reached."}});
    // These programs keep their full-list message under 6, with a longer text, and so must have
    // nothing under 4.
    const Strings listFullDelete = with({{6, "Maximum list size reached, delete some entries."}});
    const Strings ramps = with({{4, "Maximum list size reached."},
                                {16, "Black to red"},
                                {17, "Black to green"},
                                {18, "Black to blue"},
                                {19, "Black to yellow"},
                                {20, "Black to purple"},
                                {21, "Black to light blue"},
                                {22, "Blue to yellow"},
                                {23, "Red to blue"}});
    const std::pair<const shell::ProgramDescriptor*, Strings> cases[] = {
        {&Terrix1(), listFull},
        {&Terrix2(), ramps},
        {&Terrix3(), listFullDelete},
        {&Terrix4(), listFullDelete},
    };
    for (const auto& [program, strings] : cases) {
        SCOPED_TRACE(std::string(program->name));
        // Goes past the highest listed number, 23, and through the gaps, so a stray string at 5 or
        // 30 fails too. A table that gains a number above 40 needs a higher bound here.
        for (platform::UINT id = 0; id <= 40; ++id) {
            const std::string* text = program->strings->Find(id);
            std::string expected;
            bool listed = false;
            for (const auto& [number, wanted] : strings) {
                if (number == id) {
                    expected = wanted;
                    listed = true;
                }
            }
            // Fails both for a missing string and for an unlisted one. Being an assertion, it
            // leaves the test at once, so the dereference below never meets a null pointer.
            ASSERT_EQ(text != nullptr, listed) << "string " << id;
            if (listed) {
                EXPECT_EQ(*text, expected) << "string " << id;
            }
        }
    }
}

}  // namespace
}  // namespace terrix::programs
