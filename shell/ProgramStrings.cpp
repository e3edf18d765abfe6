/*
 * Keeps the message texts by number and hands out a reference to the table of the program asked
 * for. The tables are static locals, built on the first call and kept until the process ends, so a
 * descriptor may hold a pointer to one.
 */
#include "shell/ProgramStrings.h"

#include <cassert>

namespace terrix::shell {

const platform::StringTable& ProgramStrings(int program) {
    assert(program >= 1 && program <= 4 && "programs are numbered 1 to 4");
    static const platform::StringTable kTerrix1 = {
        {1, "Invalid value, please try again."},
        {2, "ERROR"},
        {3, "WARNING"},
        {4, "Maximum list size reached."},
    };
    static const platform::StringTable kTerrix2 = {
        {1, "Invalid value, please try again."},
        {2, "ERROR"},
        {3, "WARNING"},
        {4, "Maximum list size reached."},
        {16, "Black to red"},
        {17, "Black to green"},
        {18, "Black to blue"},
        {19, "Black to yellow"},
        {20, "Black to purple"},
        {21, "Black to light blue"},
        {22, "Blue to yellow"},
        {23, "Red to blue"},
    };
    // The full-list text has number 6 here, not 4: callers must ask by kListFullDeleteString.
    static const platform::StringTable kTerrix3 = {
        {1, "Invalid value, please try again."},
        {2, "ERROR"},
        {3, "WARNING"},
        {6, "Maximum list size reached, delete some entries."},
    };
    // A reference, not a copy: programs 3 and 4 get the very same object.
    static const platform::StringTable& kTerrix4 = kTerrix3;
    switch (program) {
        case 1:
            return kTerrix1;
        case 2:
            return kTerrix2;
        case 3:
            return kTerrix3;
        default:
            return kTerrix4;
    }
}

}  // namespace terrix::shell
