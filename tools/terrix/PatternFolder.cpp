/*
 * Finds out which pattern files a program needs and which folder they come from, and words the
 * reason when no folder will do. The list of names from the program's descriptor drives both the
 * search and the wording of the message. A folder given by the user skips the search altogether.
 */
#include "tools/terrix/PatternFolder.h"

#include "patterns/files/PatternFile.h"

namespace terrix::tool {

// Form and colours are tested independently, so a program with profiles and a scheme gets both
// names, and one with profiles and a ramp gets the profiles alone.
std::vector<std::string_view> PatternFilesOf(const shell::ProgramDescriptor& program) {
    std::vector<std::string_view> names;
    if (program.form == shell::PatternForm::Profiles) {
        names.push_back(editors::kProfileFileName);
    }
    if (program.colours == shell::PatternColours::Scheme) {
        names.push_back(editors::kStrataFileName);
    }
    return names;
}

std::string PathIn(const std::string& folder, std::string_view name) {
    return folder.empty() ? std::string(name) : folder + "/" + std::string(name);
}

std::string PatternFolderProblem(const shell::FoundPatternFolder& found,
                                 const std::vector<std::string_view>& names, ReadAnyway anyway) {
    // A single file is called by its name and takes singular verbs; otherwise the text speaks of
    // the pattern files.
    const bool one = names.size() == 1;
    const std::string what = one ? std::string(names.front()) : "the pattern files";
    if (!found.problem.empty()) {
        const std::string folder = found.folder.empty() ? std::string(".") : found.folder.string();
        std::string how;
        if (anyway == ReadAnyway::DataOption) {
            // The bracket opened here is closed by either ending.
            how = " (--data " + folder + (one ? " reads it)" : " reads them)");
        } else if (anyway == ReadAnyway::PathOfTheFile) {
            how = " (" + PathIn(folder, what) + " reads it)";
        }
        return what + " in " + folder + (one ? " is" : " are") + " not read: " + found.problem +
               how;
    }
    std::string places;
    for (const std::filesystem::path& folder : found.lookedIn) {
        places += (places.empty() ? "" : ", ") + (folder.empty() ? "." : folder.string());
    }
    return what + (one ? " was" : " were") + " not found: looked in " + places;
}

// An empty string is a valid result, the current directory, so callers must test the optional and
// not the text.
std::optional<std::string> PatternFolderFor(const std::string& given,
                                            const std::vector<std::string_view>& names,
                                            const shell::PlacesSurroundings& surroundings,
                                            std::string& problem, ReadAnyway anyway) {
    if (!given.empty()) {
        return given;
    }
    const shell::FoundPatternFolder found = shell::FindPatternFolder(surroundings, names);
    if (!found.found) {
        problem = PatternFolderProblem(found, names, anyway);
        return std::nullopt;
    }
    return found.folder.string();
}

}  // namespace terrix::tool
