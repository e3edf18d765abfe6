/*
 * Builds the descriptor through which the shell runs Terrix2. The string table, the sample ramps
 * and the default configuration depend on one another: Defaults takes each ramp's colours from
 * kSamples and its name from the string table it is passed, matching the two by position.
 * PatternsDialog later opens the colour editor on the configuration held in the program's state.
 */
#include "programs/terrix2/Terrix2.h"

#include "embedded/kTerrix2IconPngs.h"
#include "patterns/dialogs/SelectColoursDlg.h"
#include "programs/terrix2/Terrix2Dialogs.h"
#include "shell/AboutTemplate.h"
#include "shell/ConfigDefaults.h"
#include "shell/OptionsTemplate.h"

namespace terrix::programs {
namespace {

// The sample ramps, named by strings 16 to 23: from red, green, blue to red, green, blue.
struct SampleRamp {
    std::int16_t from[3];
    std::int16_t to[3];
};
// The order must follow strings 16 to 23. Row 6, blue to yellow, is named by string 16 + 6 = 22,
// "Blue to yellow"; moving a row without its string would give a ramp the wrong name.
constexpr SampleRamp kSamples[] = {
    {{0, 0, 0}, {255, 0, 0}},     {{0, 0, 0}, {0, 255, 0}},   {{0, 0, 0}, {0, 0, 255}},
    {{0, 0, 0}, {255, 255, 0}},   {{0, 0, 0}, {255, 0, 255}}, {{0, 0, 0}, {0, 255, 255}},
    {{0, 0, 255}, {255, 255, 0}}, {{255, 0, 0}, {0, 0, 255}},
};

// Unlike the other programs' Defaults, this one needs the string table, because the ramp names are
// read from it.
shell::ProgramConfig Defaults(const platform::StringTable& strings) {
    shell::Terrix2Config c;
    c.settings = shell::DefaultSettings();
    shell::PatternList2& list = c.patterns;
    list.count = static_cast<std::int16_t>(std::size(kSamples));
    for (std::size_t i = 0; i < std::size(kSamples); ++i) {
        shell::RampRec& r = list.entries[i];
        const auto id = static_cast<platform::UINT>(kFirstRampNameString + i);
        // The limit passed is the size of the record's own name buffer, so it stays right if that
        // buffer is resized.
        platform::LoadString(strings, id, r.name.text.data(), static_cast<int>(r.name.text.size()));
        r.fromRed = kSamples[i].from[0];
        r.fromGreen = kSamples[i].from[1];
        r.fromBlue = kSamples[i].from[2];
        r.toRed = kSamples[i].to[0];
        r.toGreen = kSamples[i].to[1];
        r.toBlue = kSamples[i].to[2];
    }
    // Done after the loop because entry 0 has no name or colours until then.
    list.current = list.entries[0];
    // The current pattern: the profile -1, 0, 1 both ways, heights -1 to 1 in red.
    c.xProfile.kind = 2;
    // The index of the last height, not the number of heights: three heights occupy 0 to 2.
    c.xProfile.lastIndex = 2;
    c.xProfile.heights[0] = -1;
    c.xProfile.heights[1] = 0;
    c.xProfile.heights[2] = 1;
    c.yProfile = c.xProfile;
    c.colours.first = -1;
    c.colours.last = 1;
    // colour() is called with the height itself, negative values included. The loop covers the
    // same -1 to 1 as first and last, so widening that range means widening the loop too.
    for (int h = -1; h <= 1; ++h) {
        c.colours.colour(h) = MakeColour(255, 0, 0);
    }
    return c;
}

std::unique_ptr<platform::Dialog> PatternsDialog(platform::Application& application,
                                                 platform::Window* owner,
                                                 shell::ProgramState& state,
                                                 const platform::StringTable& strings,
                                                 const std::filesystem::path& dataFolder) {
    // Throws std::bad_variant_access if the state holds another program's configuration.
    auto& c = std::get<shell::Terrix2Config>(state.config);
    // Besides the parts of the configuration, this dialog is given the state's random source,
    // which Terrix1's dialog does without.
    return std::make_unique<editors::SelectColoursDlg>(application, owner, c.patterns, c.xProfile,
                                                       c.yProfile, c.colours, state.random,
                                                       c.settings, strings, dataFolder);
}

}  // namespace

const shell::ProgramDescriptor& Terrix2() {
    // The ramp names must keep consecutive ids from kFirstRampNameString, one for each row of
    // kSamples, since Defaults computes the id from the row.
    static const platform::StringTable kStrings = {
        {1, "Invalid value, please try again."},
        {2, "ERROR"},
        {3, "WARNING"},
        {4, "Maximum list size reached."},
        {16, "Black to red"},
        {17, "Black to green"},
        {18, "Black to blue"},
        {19, "Black to yellow"},
        {20, "Black to purple"},
        {21, "Black to light blue"},
        {22, "Blue to yellow"},
        {23, "Red to blue"},
    };
    // Holds the address of kStrings, so that table is declared first; both last until the program
    // exits.
    static const shell::ProgramDescriptor kProgram{
        .name = "Terrix2",
        .form = shell::PatternForm::Profiles,
        .colours = shell::PatternColours::Ramp,
        .strings = &kStrings,
        .defaults = &Defaults,
        .patternsDialog = &Terrix2PatternsTemplate(),
        .optionsDialog = &shell::OptionsTemplate(),
        .aboutDialog = &shell::AboutTemplate(),
        .patternsCommand = "&Select Colours...",
        .patternsDialogMaker = &PatternsDialog,
        .iconPngs = embedded::kTerrix2IconPngs,
        .summary = "contours of two added profiles in a ramp between two colours",
    };
    return kProgram;
}

}  // namespace terrix::programs
