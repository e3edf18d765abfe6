#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/ConfigCodec.h"
#include "shell/tests/ConfigTestSupport.h"

namespace terrix::shell {
namespace {

using testing::Lines;
using testing::SameConfig;

// Files written by hand, line by line, with a value of its own in every field, and the records
// they stand for, built by hand too. Two fields swapped in the layout, or a field written in
// another's place, show in the bytes whichever way they are read. The three switches cannot
// all differ in one file; between the two files every pair of them does.

const std::vector<std::string> kTerrix1File = {
    "17",                         // delay
    "0",                          // shadowing
    "1",                          // invertColours
    "0",                          // invertContours
    "3",                          // entry count
    "P04P11S07: Valley at dusk",  // entries
    "P02P09S13: Dunes",           //
    "P20P01S05: Ridge",           //
    "4",                          // X profile number
    "11",                         // Y profile number
    "7",                          // strata number
    "Valley at dusk",             // comment
    "1",                          // X profile: kind
    "3",                          //   lastIndex
    "5",                          //   heights
    "-6",                         //
    "700",                        //
    "-8000",                      //
    "0",                          // Y profile: kind
    "2",                          //   lastIndex
    "21",                         //   heights
    "-22",                        //
    "32767",                      //
    "      -2       1",           // first, last: eight places each
    "255",                        // colours -2 to 1
    "65280",                      //
    "16711680",                   //
    "1193046",                    //
};

Terrix1Config Terrix1Record() {
    Terrix1Config c;
    c.settings.delay = 17;
    c.settings.shadowing = false;
    c.settings.invertColours = true;
    c.settings.invertContours = false;
    c.patterns.count = 3;
    c.patterns.entries[0].text.Set("P04P11S07: Valley at dusk");
    c.patterns.entries[1].text.Set("P02P09S13: Dunes");
    c.patterns.entries[2].text.Set("P20P01S05: Ridge");
    c.patterns.xProfile = 4;
    c.patterns.yProfile = 11;
    c.patterns.strata = 7;
    c.patterns.comment.Set("Valley at dusk");
    c.xProfile.kind = 1;
    c.xProfile.lastIndex = 3;
    c.xProfile.heights[0] = 5;
    c.xProfile.heights[1] = -6;
    c.xProfile.heights[2] = 700;
    c.xProfile.heights[3] = -8000;
    c.yProfile.kind = 0;
    c.yProfile.lastIndex = 2;
    c.yProfile.heights[0] = 21;
    c.yProfile.heights[1] = -22;
    c.yProfile.heights[2] = 32767;
    c.colours.first = -2;
    c.colours.last = 1;
    c.colours.colour(-2) = 0x0000FF;
    c.colours.colour(-1) = 0x00FF00;
    c.colours.colour(0) = 0xFF0000;
    c.colours.colour(1) = 0x123456;
    return c;
}

const std::vector<std::string> kTerrix2File = {
    "-300",                 // delay
    "1",                    // shadowing
    "1",                    // invertColours
    "0",                    // invertContours
    "2",                    // entry count
    "     1     2     3",   // entry 1: from red, green, blue in six places each
    "   254   253   252",   //   to red, green, blue
    "Dawn",                 //   name
    "    -4   500 -32768",  // entry 2: a number that fills its places keeps a space apart
    " 32767     0     9",   //
    "Sea",                  //
    "10",                   // current: from red
    "20",                   //   from green
    "30",                   //   from blue
    "40",                   //   to red
    "50",                   //   to green
    "60",                   //   to blue
    "Dusk",                 //   name
    "2",                    // X profile: kind
    "1",                    //   lastIndex
    "-100",                 //   heights
    "100",                  //
    "0",                    // Y profile: kind
    "0",                    //   lastIndex
    "42",                   //   height
    "       0       2",     // first, last
    "328965",               // colours 0 to 2
    "657930",               //
    "-16777216",            // a top byte: written as the signed value it is
};

Terrix2Config Terrix2Record() {
    Terrix2Config c;
    c.settings.delay = -300;
    c.settings.shadowing = true;
    c.settings.invertColours = true;
    c.settings.invertContours = false;
    c.patterns.count = 2;
    RampRec& dawn = c.patterns.entries[0];
    dawn.fromRed = 1;
    dawn.fromGreen = 2;
    dawn.fromBlue = 3;
    dawn.toRed = 254;
    dawn.toGreen = 253;
    dawn.toBlue = 252;
    dawn.name.Set("Dawn");
    RampRec& sea = c.patterns.entries[1];
    sea.fromRed = -4;
    sea.fromGreen = 500;
    sea.fromBlue = -32768;
    sea.toRed = 32767;
    sea.toGreen = 0;
    sea.toBlue = 9;
    sea.name.Set("Sea");
    RampRec& current = c.patterns.current;
    current.fromRed = 10;
    current.fromGreen = 20;
    current.fromBlue = 30;
    current.toRed = 40;
    current.toGreen = 50;
    current.toBlue = 60;
    current.name.Set("Dusk");
    c.xProfile.kind = 2;
    c.xProfile.lastIndex = 1;
    c.xProfile.heights[0] = -100;
    c.xProfile.heights[1] = 100;
    c.yProfile.kind = 0;
    c.yProfile.lastIndex = 0;
    c.yProfile.heights[0] = 42;
    c.colours.first = 0;
    c.colours.last = 2;
    c.colours.colour(0) = 0x050505;
    c.colours.colour(1) = 0x0A0A0A;
    c.colours.colour(2) = 0xFF000000;
    return c;
}

TEST(ConfigLayoutTest, HandWrittenFilesOfTheProfileProgramsMatchTheirRecordsByteForByte) {
    struct Case {
        const char* program;
        std::vector<std::string> lines;
        ProgramConfig record;
        ProgramConfig empty;
    };
    const Case cases[] = {
        {"Terrix1", kTerrix1File, Terrix1Record(), Terrix1Config{}},
        {"Terrix2", kTerrix2File, Terrix2Record(), Terrix2Config{}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        const std::string file = Lines(c.lines);
        EXPECT_EQ(EncodeConfig(c.record), file);
        ProgramConfig read = c.empty;
        const auto problem = DecodeConfig(file, read);
        ASSERT_FALSE(problem) << "line " << problem->line << ": " << problem->what;
        EXPECT_TRUE(SameConfig(read, c.record));
    }
}

}  // namespace
}  // namespace terrix::shell
