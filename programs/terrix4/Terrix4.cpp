/*
 * Builds the descriptor through which the shell runs Terrix4, which computes its pattern from a
 * seed text as a blend of waves. It shares the sample helper and the dialog class with Terrix3,
 * and adds a wave kind. That kind appears in two places: Defaults sets the one stored with the
 * pattern list, while the dialog is also given the current one from the program's state.
 */
#include "programs/terrix4/Terrix4.h"

#include "embedded/kTerrix4IconPngs.h"
#include "patterns/dialogs/GeneratePatternDlg.h"
#include "programs/terrix4/Terrix4Dialogs.h"
#include "shell/AboutTemplate.h"
#include "shell/ConfigDefaults.h"
#include "shell/OptionsTemplate.h"

namespace terrix::programs {
namespace {

// Pairs of a seed text and a number, as in Terrix3. Quotes and spaces are ordinary characters of a
// seed.
constexpr shell::SeededSample kSamples[] = {
    {"ab23", 12},          {"myname2446", 6},      {"03832210", 8},
    {"Cold landscape", 3}, {"68red'n'pink86", 16}, {"xyz", 7},
};

// The samples carry no wave kind, so it is set separately, once for the whole list.
shell::ProgramConfig Defaults(const platform::StringTable& /*strings*/) {
    shell::Terrix4Config c;
    c.settings = shell::DefaultSettings();
    shell::FillSeededSamples(c.patterns, c.seed, c.colours, kSamples);
    c.patterns.waveKind = WaveKind::Sine;
    return c;
}

std::unique_ptr<platform::Dialog> PatternsDialog(platform::Application& application,
                                                 platform::Window* owner,
                                                 shell::ProgramState& state,
                                                 const platform::StringTable& strings,
                                                 const std::filesystem::path& dataFolder) {
    // Throws std::bad_variant_access if the state holds another program's configuration.
    auto& c = std::get<shell::Terrix4Config>(state.config);
    // The same class as Terrix3's dialog, but with state.currentWave between the colours and the
    // settings; the argument order matters.
    return std::make_unique<editors::GeneratePatternDlg>(application, owner, c.patterns, c.seed,
                                                         c.colours, state.currentWave, c.settings,
                                                         state.random, strings, dataFolder);
}

}  // namespace

const shell::ProgramDescriptor& Terrix4() {
    static const platform::StringTable kStrings = {
        {1, "Invalid value, please try again."},
        {2, "ERROR"},
        {3, "WARNING"},
        {6, "Maximum list size reached, delete some entries."},
    };
    // Stores the address of kStrings, so the table is declared first. WaveField is what sets this
    // form apart from Terrix3's SeededField; both take their colours from a scheme.
    static const shell::ProgramDescriptor kProgram{
        .name = "Terrix4",
        .form = shell::PatternForm::WaveField,
        .colours = shell::PatternColours::Scheme,
        .strings = &kStrings,
        .defaults = &Defaults,
        .patternsDialog = &Terrix4PatternsTemplate(),
        .optionsDialog = &shell::OptionsTemplate(),
        .aboutDialog = &shell::AboutTemplate(),
        .patternsCommand = "&Generate Patterns...",
        .patternsDialogMaker = &PatternsDialog,
        .iconPngs = embedded::kTerrix4IconPngs,
        .summary = "a blend of sine, square or sawtooth waves computed from a seed text",
    };
    return kProgram;
}

}  // namespace terrix::programs
