/*
 * Turns the records of whichever program the config variant holds into one BlankPattern, setting
 * the fields its form uses and leaving the others at their defaults.
 */
#include "shell/BlankPattern.h"

namespace terrix::shell {
namespace {

// Terrix1 colours by its scheme, Terrix2 by the ramp it built: both are in `colours`.
template <typename ProfileConfig>
BlankPattern OfProfiles(const ProfileConfig& c) {
    BlankPattern p;
    p.form = PatternForm::Profiles;
    p.xProfile = c.xProfile;
    p.yProfile = c.yProfile;
    p.colours = c.colours;
    return p;
}

BlankPattern Of(const Terrix1Config& c) {
    return OfProfiles(c);
}

BlankPattern Of(const Terrix2Config& c) {
    return OfProfiles(c);
}

BlankPattern Of(const Terrix3Config& c) {
    BlankPattern p;
    p.form = PatternForm::SeededField;
    p.seed = c.seed;
    p.colours = c.colours;
    return p;
}

BlankPattern Of(const Terrix4Config& c) {
    BlankPattern p;
    p.form = PatternForm::WaveField;
    p.seed = c.seed;
    p.colours = c.colours;
    p.wave = c.patterns.waveKind;
    return p;
}

}  // namespace

BlankPattern BlankPatternOf(const ProgramConfig& config) {
    // The type of the held alternative picks the Of overload, so adding an alternative that no Of
    // accepts stops the build here.
    return std::visit([](const auto& c) { return Of(c); }, config);
}

}  // namespace terrix::shell
