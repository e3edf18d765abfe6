// OK of the four pattern dialogs against what each of their number edits shows: a valid text is
// what OK hands back; any other leaves the dialog open with the invalid-value message and the
// focus on that edit, and hands nothing back.

#include "patterns/dialogs/ValueEdits.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "patterns/dialogs/GeneratePatternDlg.h"
#include "patterns/dialogs/SelectColoursDlg.h"
#include "patterns/dialogs/SelectPatternDlg.h"
#include "patterns/dialogs/tests/PatternDialogFixture.h"
#include "programs/terrix1/Terrix1Dialogs.h"
#include "programs/terrix2/Terrix2Dialogs.h"
#include "programs/terrix3/Terrix3Dialogs.h"
#include "programs/terrix4/Terrix4Dialogs.h"

namespace terrix::editors {
namespace {

using namespace platform;

// Each row of the case table becomes one test, which types a text into one number edit and presses
// OK. The row's program number picks both the dialog template, handed to the base fixture, and the
// dialog class that MakeDialog builds, so the two choices must stay in step. Input and checks are
// queued at fixed times first, and Execute then runs the dialog through them. Afterwards an
// accepted number is read from the fixture's records, while a refused one must leave those records
// equal to copies taken before.
struct ValueCase {
    const char* name;
    int program;  // 1 to 4
    int edit;
    const char* typed;
    std::optional<int> taken;  // by OK; none: OK refuses the text
};

// The rows sit on the edges of each range: 20 passes and 21 fails, 255 passes and 256 fails, and 0
// passes for program 1 but fails for program 3.
const ValueCase kCases[] = {
    // Terrix1: 0 to 20 in each of the three, as typing takes them.
    {"Terrix1X21", 1, 120, "21", std::nullopt},
    {"Terrix1X20", 1, 120, "20", 20},
    {"Terrix1YEmpty", 1, 121, "", std::nullopt},
    {"Terrix1YMinus1", 1, 121, "-1", std::nullopt},
    {"Terrix1Y0", 1, 121, "0", 0},
    {"Terrix1Strata21", 1, 122, "21", std::nullopt},
    {"Terrix1StrataTrailingSpace", 1, 122, "7 ", std::nullopt},
    {"Terrix1StrataLeadingSpace", 1, 122, " 7", 7},
    // Terrix2: 0 to 255 in each of the six.
    {"Terrix2FromRed256", 2, 120, "256", std::nullopt},
    {"Terrix2FromRed255", 2, 120, "255", 255},
    {"Terrix2FromGreenEmpty", 2, 121, "", std::nullopt},
    {"Terrix2FromBlueMinus1", 2, 122, "-1", std::nullopt},
    {"Terrix2ToRed300", 2, 123, "300", std::nullopt},
    {"Terrix2ToGreen128", 2, 124, "128", 128},
    {"Terrix2ToBlueLetter", 2, 125, "x", std::nullopt},
    {"Terrix2ToBlue7", 2, 125, "7", 7},
    // Terrix3 and Terrix4: 1 to 20, where typing puts 1 in force for anything else.
    {"Terrix3Strata21", 3, 122, "21", std::nullopt},
    {"Terrix3Strata0", 3, 122, "0", std::nullopt},
    {"Terrix3StrataLetter", 3, 122, "a", std::nullopt},
    {"Terrix3Strata20", 3, 122, "20", 20},
    {"Terrix4StrataEmpty", 4, 122, "", std::nullopt},
    {"Terrix4Strata21", 4, 122, "21", std::nullopt},
    {"Terrix4Strata6", 4, 122, "6", 6},
};

const DialogTemplate& PatternsOf(int program) {
    switch (program) {
        case 1:
            return programs::Terrix1PatternsTemplate();
        case 2:
            return programs::Terrix2PatternsTemplate();
        case 3:
            return programs::Terrix3PatternsTemplate();
        default:
            return programs::Terrix4PatternsTemplate();
    }
}

// The dialog of the case's program on small pattern files, with the program's records.
class ValueEditsTest : public testing::PatternDialogTest<PreviewDialog>,
                       public ::testing::WithParamInterface<ValueCase> {
  protected:
    // GetParam can be used this early because GoogleTest sets the parameter before it constructs
    // the fixture, and the function is static.
    ValueEditsTest() : PatternDialogTest("terrix", PatternsOf(GetParam().program), "value-edits") {
        WriteFiles();
        // The starting numbers differ from what the table accepts for these fields (20, 0 and 7),
        // so a match after OK can't be a leftover.
        list1.xProfile = 3;
        list1.yProfile = 3;
        list1.strata = 12;
        list2.current.fromBlue = 40;
        list2.current.toRed = 250;
        list2.current.name.Set("Current");
        list4.strata = 12;
        seed = SeedText::FromBytes("abc123");
    }

    // The fatal assertions need a function returning void, so this can't be written in the
    // constructor itself. A failure here returns only to the constructor, but GoogleTest then
    // skips the test body.
    void WriteFiles() {
        ProfileRec profile;
        profile.heights[0] = 2;
        profile.lastIndex = 0;
        ItemCollection profiles(4, 4);
        profiles.Add(std::make_unique<ProfileItem>(2, profile));
        ItemCollection strata(4, 4);
        strata.Add(
            std::make_unique<StrataItem>(6, testing::Graded(MakeColour(200, 0, 0), -4, 4, 5)));
        ASSERT_NO_FATAL_FAILURE(WritePatternItems(kProfileFileName, profiles));
        ASSERT_NO_FATAL_FAILURE(WritePatternItems(kStrataFileName, strata));
    }

    std::unique_ptr<PreviewDialog> MakeDialog() override {
        const StringTable& strings = testing::kDialogStrings;
        switch (GetParam().program) {
            case 1:
                return std::make_unique<SelectPatternDlg>(application, &owner, list1, x, y, colours,
                                                          settings, strings, folder.path());
            case 2:
                return std::make_unique<SelectColoursDlg>(application, &owner, list2, x, y, colours,
                                                          random, settings, strings, folder.path());
            case 3:
                // The cast makes program 3's dialog work on the PatternList3 side of list4, so
                // programs 3 and 4 share one record and Stored needs no separate case for them.
                return std::make_unique<GeneratePatternDlg>(
                    application, &owner, static_cast<PatternList3&>(list4), seed, colours, settings,
                    random, strings, folder.path());
            default:
                return std::make_unique<GeneratePatternDlg>(application, &owner, list4, seed,
                                                            colours, wave, settings, random,
                                                            strings, folder.path());
        }
    }

    // The number that OK handed back from the case's edit.
    int Stored() const {
        const ValueCase& c = GetParam();
        if (c.program == 1) {
            const std::array<std::int16_t, 3> numbers = {list1.xProfile, list1.yProfile,
                                                         list1.strata};
            // The edit ids run on from 120 in the order of the array: 122 gives index 2, the
            // strata. The index is unchecked, so a new row's id must stay within 120 to 122.
            return numbers[static_cast<std::size_t>(c.edit - 120)];
        }
        if (c.program == 2) {
            const RampRec& r = list2.current;
            const std::array<std::int16_t, 6> values = {r.fromRed, r.fromGreen, r.fromBlue,
                                                        r.toRed,   r.toGreen,   r.toBlue};
            // The same rule with six entries: 125 gives index 5, toBlue.
            return values[static_cast<std::size_t>(c.edit - 120)];
        }
        // The edit id plays no part here, as the rows for programs 3 and 4 all use 122.
        return list4.strata;
    }

    RandomSource random;
    PatternList1 list1;
    PatternList2 list2;
    PatternList4 list4;
    ProfileRec x;
    ProfileRec y;
    ColourRec colours;
    SeedText seed;
    WaveFunction wave = &SineWave;
};

TEST_P(ValueEditsTest, OkHandsBackAValidTextAndRefusesAnyOther) {
    const ValueCase& c = GetParam();
    // Whole records are copied, so a refused OK that changed some other field is caught too.
    const PatternList1 list1Before = list1;
    const PatternList2 list2Before = list2;
    const PatternList4 list4Before = list4;
    const SeedText seedBefore = seed;
    Replace(100, c.edit, c.typed);
    // Looked at 20 ms before OK is pressed, so that the result is known to belong to the row's
    // exact text, spaces included.
    backend.At(280, [&] { EXPECT_EQ(driver.Text(c.edit), c.typed); });
    if (c.taken) {
        driver.Click(300, IDOK);
        EXPECT_EQ(Execute(), IDOK);
        EXPECT_EQ(Stored(), *c.taken);
        return;
    }
    ExpectOkRefused(300, c.edit);
    // IDCANCEL shows that the refused OK did not close the dialog.
    EXPECT_EQ(Execute(), IDCANCEL);
    EXPECT_EQ(list1, list1Before);
    EXPECT_EQ(list2, list2Before);
    // With "21" typed for program 3 or 4, strata must still be 12, not the 1 that typing put in
    // force.
    EXPECT_EQ(list4, list4Before);
    EXPECT_EQ(seed.view(), seedBefore.view());
}

INSTANTIATE_TEST_SUITE_P(Edits, ValueEditsTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ValueCase>& c) {
                             // GoogleTest requires these names to be unique and made of letters,
                             // digits and underscores, which binds the name of every row.
                             return std::string(c.param.name);
                         });

}  // namespace
}  // namespace terrix::editors
