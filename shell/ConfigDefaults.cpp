/*
 * Builds the starting settings, and turns a table of seeded samples into a pattern list with a
 * current pattern. List entries beyond the given samples keep what they held.
 */
#include "shell/ConfigDefaults.h"

#include <cassert>
#include <string>

namespace terrix::shell {

Settings DefaultSettings() {
    Settings s;
    s.delay = 5;
    s.shadowing = true;
    s.invertColours = false;
    s.invertContours = false;
    return s;
}

void FillSeededSamples(PatternList3& list, SeedText& seed, ColourRec& colours,
                       std::span<const SeededSample> samples) {
    assert(!samples.empty() && samples.size() <= kMaxPatternEntries &&
           "a sample list holds 1 to 30 samples");
    list.count = static_cast<std::int16_t>(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i) {
        PatternRec& entry = list.entries[i];
        entry.seed = SeedText::FromBytes(samples[i].seed);
        entry.strata = samples[i].strata;
        entry.comment.Set("Selected sample " + std::to_string(i + 1));
    }
    // Copied from the finished first entry, so its comment "Selected sample 1" comes along; an
    // empty sample list would leave nothing valid to copy here.
    seed = list.entries[0].seed;
    list.strata = list.entries[0].strata;
    list.comment = list.entries[0].comment;
    colours = ColourRec{};
    colours.first = -1;
    colours.last = 1;
}

}  // namespace terrix::shell
