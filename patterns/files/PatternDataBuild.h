#pragma once
// The pattern files profcoll.dat and stracoll.dat, built from their readable sources (the
// format of PatternTextFormat.h). The build's data tool and `terrix data build` both build
// through here, so the two cannot disagree.

#include <optional>
#include <string>

namespace terrix::editors {

// Which of the three places a problem is about, for the caller to name it its own way.
enum class PatternDataPlace { Profiles, Strata, Output };

struct PatternDataProblem {
    PatternDataPlace place = PatternDataPlace::Profiles;
    std::string what;  // one line: "cannot read 'P'", "P line 3: ...", "cannot write D/N: ..."
};

// Reads the sources (host paths) and writes both files into the folder `output`, each
// replaced whole or left as it was. The first problem, if any.
std::optional<PatternDataProblem> BuildPatternFiles(const std::string& profiles,
                                                    const std::string& strata,
                                                    const std::string& output);

}  // namespace terrix::editors
