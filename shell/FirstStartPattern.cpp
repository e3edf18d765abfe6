#include "shell/FirstStartPattern.h"

#include <optional>
#include <string>

#include "patterns/files/PatternFile.h"

namespace terrix::shell {
namespace {

// One pattern file, read as the pattern editors read it, but quietly; nothing when the stream
// met an error anywhere, since a file cut or broken after the item asked for is broken all the
// same.
std::optional<editors::ItemCollection> ReadWholeFile(std::string_view name,
                                                     const std::filesystem::path& folder) {
    editors::StreamTypeRegistry types;
    editors::RegisterPatternTypes(types);
    bool failed = false;
    editors::ItemCollection items = editors::ReadPatternFile(
        types, name, [&failed](int, int) { failed = true; }, folder.string());
    if (failed) {
        return std::nullopt;
    }
    return items;
}

std::optional<ColourRec> SchemeNumbered(int id, const std::filesystem::path& folder) {
    const std::optional<editors::ItemCollection> strata =
        ReadWholeFile(editors::kStrataFileName, folder);
    const editors::StrataItem* item = strata ? strata->FindStrata(id) : nullptr;
    if (item == nullptr) {
        return std::nullopt;
    }
    return item->record;
}

void Load(Terrix1Config& c, const std::filesystem::path& folder) {
    const std::optional<editors::ItemCollection> profiles =
        ReadWholeFile(editors::kProfileFileName, folder);
    if (!profiles) {
        return;
    }
    const editors::ProfileItem* x = profiles->FindProfile(c.patterns.xProfile);
    const editors::ProfileItem* y = profiles->FindProfile(c.patterns.yProfile);
    const std::optional<ColourRec> colours = SchemeNumbered(c.patterns.strata, folder);
    if (x == nullptr || y == nullptr || !colours) {
        return;
    }
    c.xProfile = x->record;
    c.yProfile = y->record;
    c.colours = *colours;
}

// The ramp of the current colours is already built.
void Load(Terrix2Config&, const std::filesystem::path&) {}

void Load(Terrix3Config& c, const std::filesystem::path& folder) {
    if (const std::optional<ColourRec> colours = SchemeNumbered(c.patterns.strata, folder)) {
        c.colours = *colours;
    }
}

void Load(Terrix4Config& c, const std::filesystem::path& folder) {
    if (const std::optional<ColourRec> colours = SchemeNumbered(c.patterns.strata, folder)) {
        c.colours = *colours;
    }
}

}  // namespace

void LoadFirstStartPattern(ProgramConfig& config, const std::filesystem::path& dataFolder) {
    std::visit([&dataFolder](auto& c) { Load(c, dataFolder); }, config);
}

}  // namespace terrix::shell
