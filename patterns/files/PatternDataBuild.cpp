/*
 * Builds both pattern files from their text sources in one pass: read, parse, check the sizes,
 * turn the parsed records into item collections and write them. Both sources are parsed before the
 * first write, so a mistake in either leaves both old files in place. Each step that fails returns
 * at once with the place it concerns and a one-line text.
 */
#include "patterns/files/PatternDataBuild.h"

#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#include "patterns/files/PatternFile.h"
#include "patterns/files/PatternTextFormat.h"
#include "patterns/files/ProfileItem.h"
#include "patterns/files/StrataItem.h"
#include "patterns/files/StreamProblem.h"

namespace terrix::editors {
namespace {

// The collections grow by this many slots when an item is added; no program adds any.
constexpr int kCollectionDelta = 5;

// An empty file is not a failure: it gives an empty text, which parses to no items and ends as an
// empty collection.
bool ReadText(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    std::ostringstream contents;
    contents << in.rdbuf();
    text = contents.str();
    return !in.bad();
}

// Writes one pattern file into `output`; the problem when it cannot.
std::optional<PatternDataProblem> WriteCollection(const StreamTypeRegistry& types,
                                                  std::string_view name,
                                                  const ItemCollection& items,
                                                  const std::string& output) {
    // The recorder keeps the stream's error so that it can be described after the stream is gone.
    StreamProblem problem;
    if (WritePatternFile(types, name, items, problem.Recorder(), output)) {
        return std::nullopt;
    }
    return PatternDataProblem{
        PatternDataPlace::Output,
        "cannot write " + output + "/" + std::string(name) + ": " + Describe(problem)};
}

}  // namespace

std::optional<PatternDataProblem> BuildPatternFiles(const std::string& profilesPath,
                                                    const std::string& strataPath,
                                                    const std::string& output) {
    std::string text;
    std::string problem;
    std::vector<ProfileSource> profiles;
    if (!ReadText(profilesPath, text)) {
        return PatternDataProblem{PatternDataPlace::Profiles, "cannot read '" + profilesPath + "'"};
    }
    if (!ParseProfiles(text, profiles, problem)) {
        return PatternDataProblem{PatternDataPlace::Profiles, profilesPath + " " + problem};
    }
    std::vector<StrataSource> strata;
    // Reusing `text` is fine because the parsed profiles hold copies, not views into it.
    if (!ReadText(strataPath, text)) {
        return PatternDataProblem{PatternDataPlace::Strata, "cannot read '" + strataPath + "'"};
    }
    if (!ParseStrata(text, strata, problem)) {
        return PatternDataProblem{PatternDataPlace::Strata, strataPath + " " + problem};
    }
    // This must come before the collections are made: it keeps the casts to int in range and
    // leaves Add no reason to refuse an item. The longer list is the one blamed.
    if (profiles.size() > ItemCollection::kMaxCapacity ||
        strata.size() > ItemCollection::kMaxCapacity) {
        return PatternDataProblem{
            profiles.size() > strata.size() ? PatternDataPlace::Profiles : PatternDataPlace::Strata,
            "a pattern file holds at most 16380 items"};
    }

    StreamTypeRegistry types;
    RegisterPatternTypes(types);
    // Room is asked for exactly as many items as follow, so the result of Add is not looked at.
    ItemCollection profileItems(static_cast<int>(profiles.size()), kCollectionDelta);
    for (const ProfileSource& p : profiles) {
        profileItems.Add(std::make_unique<ProfileItem>(p.id, p.record));
    }
    ItemCollection strataItems(static_cast<int>(strata.size()), kCollectionDelta);
    for (const StrataSource& s : strata) {
        strataItems.Add(std::make_unique<StrataItem>(s.id, s.record));
    }
    // The profile file is already in place when the second write starts; if that one fails, the
    // new profile file stays beside the old strata file.
    if (auto failed = WriteCollection(types, kProfileFileName, profileItems, output)) {
        return failed;
    }
    return WriteCollection(types, kStrataFileName, strataItems, output);
}

}  // namespace terrix::editors
