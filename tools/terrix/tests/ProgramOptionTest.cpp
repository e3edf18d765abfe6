/*
 * Checks how a program number on the command line becomes a descriptor, and how a program that an
 * option does not fit is refused. The first two tests call the option helpers directly with the
 * predicates below. The last one passes whole command lines through Terrix and compares the error
 * text to the letter, so a change of wording in the tool has to be made here too.
 */
#include "tools/terrix/ProgramOption.h"

#include <gtest/gtest.h>

#include "programs/Programs.h"
#include "tools/terrix/tests/RunTerrix.h"

namespace terrix::tool {
namespace {

bool Profiles(const shell::ProgramDescriptor& program) {
    return program.form == shell::PatternForm::Profiles;
}
bool Waves(const shell::ProgramDescriptor& program) {
    return program.form == shell::PatternForm::WaveField;
}

TEST(ProgramOptionTest, ANumberBecomesItsProgramAndOnlyTheProgramsTakenAreAccepted) {
    for (int n = 1; n <= 4; ++n) {
        SCOPED_TRACE(n);
        CLI::App app;
        ProgramChoice choice;
        AddProgramOption(app, choice, "", Profiles);
        const std::string number = std::to_string(n);
        const char* argv[] = {"terrix", "--program", number.c_str()};
        // The predicate given to the option also decides the expected outcome: 1 and 2 have to
        // parse, 3 and 4 have to throw and leave the descriptor null.
        const bool taken = Profiles(*programs::ProgramNumbered(n));
        if (taken) {
            ASSERT_NO_THROW(app.parse(3, argv));
            EXPECT_EQ(choice.number, n);
            EXPECT_EQ(choice.descriptor, programs::ProgramNumbered(n));
        } else {
            EXPECT_THROW(app.parse(3, argv), CLI::ValidationError);
            EXPECT_EQ(choice.descriptor, nullptr);
        }
    }
}

TEST(ProgramOptionTest, NumbersAreNamedAsAUserWritesThem) {
    // A null predicate leaves no program out.
    EXPECT_EQ(ProgramNumbers(nullptr), "1, 2, 3 and 4");
    EXPECT_EQ(ProgramNumbers(Profiles), "1 and 2");
    EXPECT_EQ(ProgramNumbers(Waves), "4");
}

TEST(ProgramOptionTest, TheCommandsNameTheProgramsThatTakeAnOption) {
    // Two wordings are pinned: a number outside the command's set is answered with that set, as in
    // {3,4}, while an option that does not fit an accepted program is named itself.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"grid", "--program", "3", "--seed", "abc", "--wave", "sine"},
         "terrix: --wave: only --program 4 makes waves\n"},
        {{"grid", "--program", "4", "--seed", "abc", "--wave", "sine", "--generations", "2"},
         "terrix: --generations: only --program 3 grows its grid\n"},
        {{"grid", "--program", "2", "--seed", "abc"}, "terrix: --program: 2 not in {3,4}\n"},
        {{"config", "defaults", "--program", "5"}, "terrix: --program: 5 not in {1,2,3,4}\n"},
        {{"render", "--program", "3", "--seed", "a", "--strata", "1", "--x-profile", "2",
          "--output", "x.png"},
         "terrix: --x-profile: --program 3 does not take it\n"},
    };
    for (const auto& [args, says] : cases) {
        const Result r = Terrix(args);
        EXPECT_EQ(r.code, 2) << says;
        EXPECT_EQ(r.err, says);
    }
}

}  // namespace
}  // namespace terrix::tool
