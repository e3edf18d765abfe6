// pattern-data PROFILES STRATA FOLDER: the build's tool that writes FOLDER/profcoll.dat and
// FOLDER/stracoll.dat from their readable sources. It links only the pattern files and their
// readable format, so the data do not wait for the whole terrix tool.

#include <iostream>
#include <string>

#include "patterns/files/PatternDataBuild.h"

int main(int argc, char** argv) {
    constexpr int kExitBadArguments = 2;
    if (argc != 4) {
        std::cerr << "usage: pattern-data PROFILES STRATA FOLDER\n";
        return kExitBadArguments;
    }
    if (const auto problem = terrix::editors::BuildPatternFiles(argv[1], argv[2], argv[3])) {
        std::cerr << "pattern-data: " << problem->what << '\n';
        return kExitBadArguments;
    }
    return 0;
}
