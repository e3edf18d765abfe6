/*
 * Builds configuration files as CR LF text, exchanges single lines in them, and compares two
 * configurations held in the ProgramConfig variant. SameConfig first makes sure both sides hold
 * the same program's record, then passes settings, profiles and colours to the small comparisons
 * and leaves the patterns to their own operator. Nothing here keeps state.
 */
#pragma once
// Helpers shared by the configuration tests: whole-record comparison and line editing.

#include <cstring>
#include <string>
#include <vector>

#include "shell/ProgramConfig.h"

namespace terrix::shell::testing {

// Joins lines with CR LF, ending the last one too.
inline std::string Lines(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) {
        out += line + "\r\n";
    }
    return out;
}

// Replaces line `number` (from 1) of a CR LF file.
inline std::string WithLine(const std::string& file, int number, const std::string& text) {
    // The line must exist and end with CR LF, since the results of find are used unchecked. In
    // "a\r\nb\r\n" with number 2, start moves to 1 + 2 = 3 and end is 4, so just the "b" is
    // exchanged.
    std::size_t start = 0;
    for (int i = 1; i < number; ++i) {
        start = file.find("\r\n", start) + 2;
    }
    // The tail kept begins at the old line's own CR LF, so text is given without a line end.
    const std::size_t end = file.find("\r\n", start);
    return file.substr(0, start) + text + file.substr(end);
}

inline bool SameSettings(const Settings& a, const Settings& b) {
    return a.delay == b.delay && a.shadowing == b.shadowing && a.invertColours == b.invertColours &&
           a.invertContours == b.invertContours;
}
// lastIndex is compared but does not bound the comparison of heights.
inline bool SameProfile(const ProfileRec& a, const ProfileRec& b) {
    return a.heights == b.heights && a.lastIndex == b.lastIndex && a.kind == b.kind;
}
inline bool SameColours(const ColourRec& a, const ColourRec& b) {
    return a.colours == b.colours && a.first == b.first && a.last == b.last;
}

// Every field of the records, including the entries beyond the count.
inline bool SameConfig(const ProgramConfig& x, const ProgramConfig& y) {
    // Without this, std::get on y would throw for two different programs instead of giving false.
    if (x.index() != y.index()) {
        return false;
    }
    if (const auto* a = std::get_if<Terrix1Config>(&x)) {
        const auto& b = std::get<Terrix1Config>(y);
        return SameSettings(a->settings, b.settings) && a->patterns == b.patterns &&
               SameProfile(a->xProfile, b.xProfile) && SameProfile(a->yProfile, b.yProfile) &&
               SameColours(a->colours, b.colours);
    }
    if (const auto* a = std::get_if<Terrix2Config>(&x)) {
        const auto& b = std::get<Terrix2Config>(y);
        return SameSettings(a->settings, b.settings) && a->patterns == b.patterns &&
               SameProfile(a->xProfile, b.xProfile) && SameProfile(a->yProfile, b.yProfile) &&
               SameColours(a->colours, b.colours);
    }
    if (const auto* a = std::get_if<Terrix3Config>(&x)) {
        const auto& b = std::get<Terrix3Config>(y);
        return SameSettings(a->settings, b.settings) && a->patterns == b.patterns &&
               a->seed.text == b.seed.text && SameColours(a->colours, b.colours);
    }
    // By elimination x must hold a Terrix4Config here; std::get throws if it does not.
    const auto& a = std::get<Terrix4Config>(x);
    const auto& b = std::get<Terrix4Config>(y);
    return SameSettings(a.settings, b.settings) && a.patterns == b.patterns &&
           a.seed.text == b.seed.text && SameColours(a.colours, b.colours);
}

}  // namespace terrix::shell::testing
