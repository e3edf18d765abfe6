#include "shell/FindProgramPlaces.h"

#include <vector>

#include "editors/PatternFile.h"
#include "platform/system/Environment.h"
#include "platform/system/File.h"
#include "platform/system/OwnFolder.h"
#include "platform/system/PathFacts.h"
#include "platform/system/ProgramBeside.h"
#include "shell/ConfigFile.h"

namespace terrix::shell {
namespace {

namespace fs = std::filesystem;

bool IsAbsolute(const std::optional<std::string>& path) {
    return path && !path->empty() && path->front() == '/';
}

bool HoldsBothPatternFiles(const fs::path& folder, const FileProbe& hasFile) {
    return hasFile(folder, editors::kProfileFileName) && hasFile(folder, editors::kStrataFileName);
}

bool HoldsAPatternFile(const fs::path& folder, const FileProbe& hasFile) {
    return hasFile(folder, editors::kProfileFileName) || hasFile(folder, editors::kStrataFileName);
}

// The folders that may hold the pattern files, in the order they are tried.
std::vector<fs::path> DataFolderCandidates(const std::optional<fs::path>& configFolder,
                                           const PlacesSurroundings& s) {
    std::vector<fs::path> folders;
    if (configFolder) {
        folders.push_back(*configFolder);
    }
    if (!s.programFolder.empty()) {
        folders.push_back((s.programFolder / ".." / "share" / "terrix").lexically_normal());
    }
    if (!s.buildDataFolder.empty()) {
        folders.push_back(s.buildDataFolder);
    }
    return folders;
}

fs::path ChooseDataFolder(const std::vector<fs::path>& candidates, const FileProbe& hasFile) {
    for (bool (*holds)(const fs::path&, const FileProbe&) :
         {&HoldsBothPatternFiles, &HoldsAPatternFile}) {
        for (const fs::path& folder : candidates) {
            if (holds(folder, hasFile)) {
                return folder;
            }
        }
    }
    return candidates.empty() ? fs::path() : candidates.front();
}

bool HasFile(const fs::path& folder, std::string_view name) {
    return platform::FindFile(name, folder.string());
}

bool IsOwnFolder(const fs::path& folder, std::string& why) {
    return platform::IsOwnFolder(folder.empty() ? std::string(".") : folder.string(), why);
}

}  // namespace

fs::path UserConfigFolder(const PlacesSurroundings& s) {
    // Relative values are to be ignored: they would name another folder in every directory
    // the program is started from.
    if (IsAbsolute(s.xdgConfigHome)) {
        return fs::path(*s.xdgConfigHome) / "terrix";
    }
    if (IsAbsolute(s.home)) {
        return fs::path(*s.home) / ".config" / "terrix";
    }
    if (s.accountHome.is_absolute()) {
        return s.accountHome / ".config" / "terrix";
    }
    return {};
}

FoundPlaces ChooseProgramPlaces(const ProgramDescriptor& program, const PlacesSurroundings& s,
                                const FileProbe& hasFile, const OwnFolderJudge& isOwnFolder,
                                const OwnFolderMaker& makeOwnFolder) {
    FoundPlaces found;
    std::optional<fs::path> configFolder;
    const fs::path& current = s.currentDirectory;
    if (hasFile(current, ConfigFileName(program)) || HoldsBothPatternFiles(current, hasFile)) {
        if (std::string why; !isOwnFolder(current, why)) {
            found.problem =
                std::string(program.name) + " cannot keep its settings in " +
                (current.empty() ? std::string("the current directory") : current.string()) + ": " +
                why + ".";
        } else {
            configFolder = current;
        }
    } else if (const fs::path own = UserConfigFolder(s); own.empty()) {
        found.problem = std::string(program.name) +
                        " has nowhere to keep its settings: neither XDG_CONFIG_HOME nor HOME "
                        "names a folder, and the user has no home folder.";
    } else if (std::string why; !makeOwnFolder(own, why)) {
        found.problem = std::string(program.name) + " cannot keep its settings in " + own.string() +
                        ": " + why + ".";
    } else {
        configFolder = own;
    }
    found.places.configFolder = configFolder.value_or(fs::path());
    found.places.dataFolder = ChooseDataFolder(DataFolderCandidates(configFolder, s), hasFile);
    return found;
}

PlacesSurroundings ThisProcessSurroundings() {
    PlacesSurroundings s;
    s.currentDirectory = platform::CurrentDirectory();
    s.xdgConfigHome = platform::EnvironmentVariable("XDG_CONFIG_HOME");
    s.home = platform::EnvironmentVariable("HOME");
    s.accountHome = platform::AccountHomeFolder();
    s.programFolder = platform::ProgramFolder();
    s.buildDataFolder = TERRIX_BUILD_DATA_DIR;
    return s;
}

FoundPlaces FindProgramPlaces(const ProgramDescriptor& program) {
    return ChooseProgramPlaces(program, ThisProcessSurroundings(), HasFile, IsOwnFolder,
                               [](const fs::path& folder, std::string& why) {
                                   return platform::MakeOwnFolder(folder.string(), why);
                               });
}

FoundPlaces FindProgramPlacesToRead(const ProgramDescriptor& program) {
    // What is not there holds no file, so reading it finds none: nothing need be made.
    return ChooseProgramPlaces(program, ThisProcessSurroundings(), HasFile, IsOwnFolder,
                               [](const fs::path& folder, std::string& why) {
                                   return platform::LookAtPath(folder.string()).kind ==
                                              platform::PathFacts::Kind::Missing ||
                                          platform::IsOwnFolder(folder.string(), why);
                               });
}

}  // namespace terrix::shell
