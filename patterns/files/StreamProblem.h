#pragma once
// The first error of a pattern file's stream, as the tools tell it to a user.

#include <string>

#include "patterns/files/ObjectStream.h"

namespace terrix::editors {

struct StreamProblem {
    int code = 0;
    int info = 0;

    // A reporter for ReadPatternFile and WritePatternFile that records into this.
    StreamErrorReporter Recorder() {
        return [this](int c, int i) {
            code = c;
            info = i;
        };
    }
};

// What went wrong, in words: "the file is missing", "the file ends too early", "the file holds
// an item with values outside the pattern data (item 12)".
std::string Describe(const StreamProblem& problem);

}  // namespace terrix::editors
