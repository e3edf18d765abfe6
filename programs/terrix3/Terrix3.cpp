/*
 * Builds the descriptor through which the shell runs Terrix3, whose pattern is a field grown from
 * a seed text. Defaults fills a new configuration from the samples, and PatternsDialog opens the
 * editor on the configuration held in the state. The shell reaches both through pointers in the
 * descriptor, so their signatures must fit it even where a parameter goes unused.
 */
#include "programs/terrix3/Terrix3.h"

#include "embedded/kTerrix3IconPngs.h"
#include "patterns/dialogs/GeneratePatternDlg.h"
#include "programs/terrix3/Terrix3Dialogs.h"
#include "shell/AboutTemplate.h"
#include "shell/ConfigDefaults.h"
#include "shell/OptionsTemplate.h"

namespace terrix::programs {
namespace {

// Each row pairs a seed text with a number. The texts are free-form: spaces and punctuation are
// allowed, as the last row shows.
constexpr shell::SeededSample kSamples[] = {
    {"abc123", 12}, {"myname2468", 6}, {"08832210", 8},
    {"qwerty", 11}, {"2cool", 15},     {"56 pick up stix.", 1},
};

shell::ProgramConfig Defaults(const platform::StringTable& /*strings*/) {
    shell::Terrix3Config c;
    c.settings = shell::DefaultSettings();
    // The list, the seed and the colours go to the helper in one call, so no sample's values are
    // repeated by hand here as they are in Terrix1.
    shell::FillSeededSamples(c.patterns, c.seed, c.colours, kSamples);
    return c;
}

std::unique_ptr<platform::Dialog> PatternsDialog(platform::Application& application,
                                                 platform::Window* owner,
                                                 shell::ProgramState& state,
                                                 const platform::StringTable& strings,
                                                 const std::filesystem::path& dataFolder) {
    // Throws std::bad_variant_access if the state holds another program's configuration.
    auto& c = std::get<shell::Terrix3Config>(state.config);
    return std::make_unique<editors::GeneratePatternDlg>(application, owner, c.patterns, c.seed,
                                                         c.colours, c.settings, state.random,
                                                         strings, dataFolder);
}

}  // namespace

const shell::ProgramDescriptor& Terrix3() {
    // Each text carries its own id, so the numbers may have gaps. The full-list message is 6 here,
    // while Terrix1 and Terrix2 have theirs at 4.
    static const platform::StringTable kStrings = {
        {1, "Invalid value, please try again."},
        {2, "ERROR"},
        {3, "WARNING"},
        {6, "Maximum list size reached, delete some entries."},
    };
    // Stores the address of kStrings, so the table is declared first and both last until the
    // program exits.
    static const shell::ProgramDescriptor kProgram{
        .name = "Terrix3",
        .form = shell::PatternForm::SeededField,
        .colours = shell::PatternColours::Scheme,
        .strings = &kStrings,
        .defaults = &Defaults,
        .patternsDialog = &Terrix3PatternsTemplate(),
        .optionsDialog = &shell::OptionsTemplate(),
        .aboutDialog = &shell::AboutTemplate(),
        .patternsCommand = "&Generate Pattern...",
        .patternsDialogMaker = &PatternsDialog,
        .iconPngs = embedded::kTerrix3IconPngs,
        .summary = "a field grown from a seed text, one generation per scan",
    };
    return kProgram;
}

}  // namespace terrix::programs
