#pragma once
// The first error of a pattern file's stream, as the tool tells it to a user.

#include <string>

#include "editors/ObjectStream.h"

namespace terrix::tool {

struct StreamProblem {
    int code = 0;
    int info = 0;

    // A reporter for ReadPatternFile and WritePatternFile that records into this.
    editors::StreamErrorReporter Recorder() {
        return [this](int c, int i) {
            code = c;
            info = i;
        };
    }
};

// "the file cannot be opened or created (file not found; stream error -2, info 2)"
std::string Describe(const StreamProblem& problem);

}  // namespace terrix::tool
