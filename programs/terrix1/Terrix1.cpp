/*
 * Builds the descriptor through which the shell runs Terrix1. It carries the strings, the dialog
 * templates and two function pointers: Defaults makes the starting configuration, and
 * PatternsDialog makes the pattern editor over a running program's state. Both are called through
 * those pointers, so their signatures must fit the descriptor's, which is why Defaults takes a
 * string table it does not use.
 */
#include "programs/terrix1/Terrix1.h"

#include "embedded/kTerrix1IconPngs.h"
#include "patterns/dialogs/SelectPatternDlg.h"
#include "programs/terrix1/Terrix1Dialogs.h"
#include "shell/AboutTemplate.h"
#include "shell/ConfigDefaults.h"
#include "shell/OptionsTemplate.h"

namespace terrix::programs {
namespace {

// "P03P03S12": the X profile, the Y profile and the colour scheme, then the comment.
constexpr const char* kSamples[] = {
    "P03P03S12: Selected sample 1", "P02P04S06: Selected sample 2", "P20P20S09: Selected sample 3",
    "P12P12S14: Selected sample 4", "P10P10S04: Selected sample 5", "P20P12S08: Selected sample 6",
    "P09P07S03: Selected sample 7",
};
// Nine characters of numbers, a colon and a space, so substr(11) of the first sample leaves
// "Selected sample 1". A first sample shorter than this would make substr throw.
constexpr std::size_t kNumbersLength = 11;  // "P03P03S12: "

shell::ProgramConfig Defaults(const platform::StringTable& /*strings*/) {
    shell::Terrix1Config c;
    c.settings = shell::DefaultSettings();
    shell::PatternList1& list = c.patterns;
    list.count = static_cast<std::int16_t>(std::size(kSamples));
    for (std::size_t i = 0; i < std::size(kSamples); ++i) {
        list.entries[i].text.Set(kSamples[i]);
    }
    // The first sample is current.
    list.xProfile = 3;
    // Nothing here parses the sample text: 3, 3 and 12 repeat the P03P03S12 of entry 0 by hand, so
    // a new first sample needs these numbers changed too.
    list.yProfile = 3;
    list.strata = 12;
    list.comment.Set(list.entries[0].text.view().substr(kNumbersLength));
    return c;
}

std::unique_ptr<platform::Dialog> PatternsDialog(platform::Application& application,
                                                 platform::Window* owner,
                                                 shell::ProgramState& state,
                                                 const platform::StringTable& strings,
                                                 const std::filesystem::path& dataFolder) {
    // Throws std::bad_variant_access if the state holds another program's configuration. Taken by
    // reference so that the dialog gets the state's own members, not those of a local copy.
    auto& c = std::get<shell::Terrix1Config>(state.config);
    return std::make_unique<editors::SelectPatternDlg>(application, owner, c.patterns, c.xProfile,
                                                       c.yProfile, c.colours, c.settings, strings,
                                                       dataFolder);
}

}  // namespace

const shell::ProgramDescriptor& Terrix1() {
    // Must come before kProgram, which stores its address. Both are built on the first call and
    // last until the program exits.
    static const platform::StringTable kStrings = {
        {1, "Invalid value, please try again."},
        {2, "ERROR"},
        {3, "WARNING"},
        {4, "Maximum list size reached."},
    };
    static const shell::ProgramDescriptor kProgram{
        .name = "Terrix1",
        .form = shell::PatternForm::Profiles,
        .colours = shell::PatternColours::Scheme,
        .strings = &kStrings,
        .defaults = &Defaults,
        .patternsDialog = &Terrix1PatternsTemplate(),
        .optionsDialog = &shell::OptionsTemplate(),
        .aboutDialog = &shell::AboutTemplate(),
        .patternsCommand = "&Select Pattern...",
        .patternsDialogMaker = &PatternsDialog,
        .iconPngs = embedded::kTerrix1IconPngs,
        .summary = "contours of two added profiles in the bands of a colour scheme",
    };
    return kProgram;
}

}  // namespace terrix::programs
