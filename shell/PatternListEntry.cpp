#include "shell/PatternListEntry.h"

#include <algorithm>
#include <cassert>
#include <string_view>

#include "patterns/dialogs/DialogText.h"
#include "patterns/dialogs/SelectColoursDlg.h"
#include "patterns/files/PatternFile.h"

namespace terrix::shell {
namespace {

// The fixed places of a Terrix1 entry's numbers and comment: "P03P03S12: comment".
constexpr std::size_t kXAt = 1;
constexpr std::size_t kYAt = 4;
constexpr std::size_t kStrataAt = 7;
constexpr std::size_t kCommentAt = 11;

std::string_view Slice(std::string_view text, std::size_t at, std::size_t length) {
    return at < text.size() ? text.substr(at, length) : std::string_view{};
}

// One pattern file as the dialogs read it: what could be read before a stream error is kept.
class PatternFileItems {
  public:
    PatternFileItems(std::string_view name, const std::filesystem::path& folder,
                     std::vector<std::string>& problems)
        : name_(name), problems_(problems) {
        editors::StreamTypeRegistry types;
        editors::RegisterPatternTypes(types);
        items_ = editors::ReadPatternFile(
            types, name, [this](int, int) { failed_ = true; }, folder.string());
        if (failed_) {
            problems_.push_back(std::string(name_) + " cannot be read whole");
        }
    }

    // The record numbered `id` into `record`, which is kept, and told of, when the file lacks
    // it; `what` names it ("profile").
    template <typename Record, typename Item>
    void Take(const Item* item, int id, std::string_view what, Record& record) {
        if (item != nullptr) {
            record = item->record;
        } else if (!failed_) {
            problems_.push_back(std::string(name_) + " holds no " + std::string(what) + " " +
                                std::to_string(id) + "; the current pattern's " +
                                std::string(what) + " is drawn in its place");
        }
    }

    const editors::ItemCollection& items() const { return items_; }

  private:
    std::string_view name_;
    std::vector<std::string>& problems_;
    editors::ItemCollection items_;
    bool failed_ = false;
};

void TakeScheme(int strata, ColourRec& colours, const std::filesystem::path& folder,
                std::vector<std::string>& problems) {
    PatternFileItems file(editors::kStrataFileName, folder, problems);
    file.Take(file.items().FindStrata(strata), strata, "colour scheme", colours);
}

std::vector<std::string> Choose(Terrix1Config& c, std::size_t index,
                                const std::filesystem::path& folder) {
    const std::string_view entry = c.patterns.entries[index].text.view();
    // A number that is not one reads as 0, as the dialog applies it.
    const auto number = [&entry](std::size_t at) {
        return editors::ReadNumber(Slice(entry, at, 2)).value_or(0);
    };
    const int x = number(kXAt);
    const int y = number(kYAt);
    const int strata = number(kStrataAt);
    c.patterns.xProfile = static_cast<std::int16_t>(x);
    c.patterns.yProfile = static_cast<std::int16_t>(y);
    c.patterns.strata = static_cast<std::int16_t>(strata);
    c.patterns.comment.Set(Slice(entry, kCommentAt, std::string_view::npos));
    std::vector<std::string> problems;
    PatternFileItems profiles(editors::kProfileFileName, folder, problems);
    profiles.Take(profiles.items().FindProfile(x), x, "profile", c.xProfile);
    profiles.Take(profiles.items().FindProfile(y), y, "profile", c.yProfile);
    TakeScheme(strata, c.colours, folder, problems);
    return problems;
}

// A ramp's colours are spread over the current profiles' heights; no file is read.
std::vector<std::string> Choose(Terrix2Config& c, std::size_t index, const std::filesystem::path&) {
    c.patterns.current = c.patterns.entries[index];
    editors::SelectColoursDlg::BuildRamp(c.xProfile, c.yProfile, c.patterns.current, c.colours);
    return {};
}

std::vector<std::string> ChooseSeeded(PatternList3& list, SeedText& seed, ColourRec& colours,
                                      std::size_t index, const std::filesystem::path& folder) {
    const PatternRec& entry = list.entries[index];
    seed = entry.seed;
    list.strata = entry.strata;
    list.comment = entry.comment;
    std::vector<std::string> problems;
    TakeScheme(entry.strata, colours, folder, problems);
    return problems;
}

std::vector<std::string> Choose(Terrix3Config& c, std::size_t index,
                                const std::filesystem::path& folder) {
    return ChooseSeeded(c.patterns, c.seed, c.colours, index, folder);
}

// The wave stays the one the list holds: an entry has none.
std::vector<std::string> Choose(Terrix4Config& c, std::size_t index,
                                const std::filesystem::path& folder) {
    return ChooseSeeded(c.patterns, c.seed, c.colours, index, folder);
}

}  // namespace

int PatternListCount(const ProgramConfig& config) {
    // A hand-edited file may hold any count; the list holds what fits.
    return std::visit(
        [](const auto& c) { return std::clamp<int>(c.patterns.count, 0, kMaxPatternEntries); },
        config);
}

std::vector<std::string> ChoosePatternListEntry(ProgramConfig& config, int number,
                                                const std::filesystem::path& dataFolder) {
    assert(number >= 1 && number <= PatternListCount(config) && "an entry of the list");
    const auto index = static_cast<std::size_t>(number - 1);
    return std::visit([&](auto& c) { return Choose(c, index, dataFolder); }, config);
}

}  // namespace terrix::shell
