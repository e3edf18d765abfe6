#pragma once
// Where a program keeps its files: the folder of its configuration file, and the folder it
// reads the pattern files from.

#include <filesystem>

namespace terrix::shell {

struct ProgramPlaces {
    // The folder of "terrix1.ini" and its kin; empty: the current directory.
    std::filesystem::path configFolder;
    // The folder of profcoll.dat and stracoll.dat; empty: the current directory.
    std::filesystem::path dataFolder;
};

}  // namespace terrix::shell
