/*
 * Decides which folder a program keeps its settings in and which one its pattern files are read
 * from. ThisProcessSurroundings gathers the environment and folders into one value, the Choose
 * functions decide from that value and the probes handed to them, and the Find functions supply
 * the probes that look at the real disk. The settings folder is settled first, because it heads
 * the list of folders tried for pattern files. An empty path can be a usable current directory, so
 * a failed choice is told by an optional or by the problem text, not by emptiness.
 */
#include "shell/FindProgramPlaces.h"

#include <algorithm>
#include <vector>

#include "patterns/files/PatternFile.h"
#include "platform/os/Environment.h"
#include "platform/os/File.h"
#include "platform/os/OwnFolder.h"
#include "platform/os/PathFacts.h"
#include "platform/os/ProgramBeside.h"
#include "shell/ConfigFile.h"

namespace terrix::shell {
namespace {

namespace fs = std::filesystem;

// Unset and set-but-empty variables both count as not absolute, so UserConfigFolder moves on to
// its next source.
bool IsAbsolute(const std::optional<std::string>& path) {
    return path && !path->empty() && path->front() == '/';
}

const std::vector<std::string_view> kPatternFileNames = {editors::kProfileFileName,
                                                         editors::kStrataFileName};

bool HoldsAll(const fs::path& folder, const std::vector<std::string_view>& names,
              const FileProbe& hasFile) {
    for (std::string_view name : names) {
        if (!hasFile(folder, name)) {
            return false;
        }
    }
    // With no names the loop finds nothing missing; without this test every folder would hold
    // "all" of an empty list and the first candidate would win.
    return !names.empty();
}

bool HoldsOne(const fs::path& folder, const std::vector<std::string_view>& names,
              const FileProbe& hasFile) {
    for (std::string_view name : names) {
        if (hasFile(folder, name)) {
            return true;
        }
    }
    return false;
}

// The folders that may hold the pattern files, in the order they are tried: `first`, then
// the installed data folder and the build's; each once.
std::vector<fs::path> DataFolderCandidates(const std::vector<fs::path>& first,
                                           const PlacesSurroundings& s) {
    std::vector<fs::path> folders;
    auto add = [&folders](const fs::path& folder) {
        // Paths are compared as written, not on disk, so one folder spelled in two ways can be
        // listed twice; that costs a second look and does not change the choice.
        if (std::find(folders.begin(), folders.end(), folder) == folders.end()) {
            folders.push_back(folder);
        }
    };
    for (const fs::path& folder : first) {
        add(folder);
    }
    if (!s.programFolder.empty()) {
        // Worked out on the text alone: /usr/bin gives /usr/share/terrix. Nothing checks here that
        // the folder exists; a missing one simply holds no files when it is probed.
        add((s.programFolder / ".." / "share" / "terrix").lexically_normal());
    }
    if (!s.buildDataFolder.empty()) {
        add(s.buildDataFolder);
    }
    return folders;
}

// The first of `candidates` that holds all of `names`; failing that, the first that holds
// one of them; nothing when none holds any.
std::optional<fs::path> FirstFolderHolding(const std::vector<fs::path>& candidates,
                                           const std::vector<std::string_view>& names,
                                           const FileProbe& hasFile) {
    // Two full passes over the candidates, not two tests per folder: if the first folder holds one
    // file and the third holds both, the third is chosen. Only when no folder is complete does the
    // order decide between partial ones.
    for (bool (*holds)(const fs::path&, const std::vector<std::string_view>&, const FileProbe&) :
         {&HoldsAll, &HoldsOne}) {
        for (const fs::path& folder : candidates) {
            if (holds(folder, names, hasFile)) {
                return folder;
            }
        }
    }
    return std::nullopt;
}

bool HasFile(const fs::path& folder, std::string_view name) {
    return platform::FindFile(name, folder.string());
}

bool IsOwnFolder(const fs::path& folder, std::string& why) {
    // An empty path means the current directory, which the platform call is given as ".".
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
    // Reached when HOME is unset, empty or relative, so such a HOME does not by itself leave the
    // user without a folder.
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
    // The configuration file alone is enough to stay here, but a single pattern file is not: one
    // stray file does not move the settings into the directory.
    if (hasFile(current, ConfigFileName(program)) ||
        HoldsAll(current, kPatternFileNames, hasFile)) {
        // A refusal ends the choice with a problem; it does not fall back to the user's folder,
        // which would quietly ignore the files lying here.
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
        // The maker is called only on this path, so a program that works in the current directory,
        // or is refused there, makes no folder.
        found.problem = std::string(program.name) + " cannot keep its settings in " + own.string() +
                        ": " + why + ".";
    } else {
        configFolder = own;
    }
    // Empty after a problem, but also when an unnamed current directory was accepted; callers must
    // test the problem, not this path.
    found.places.configFolder = configFolder.value_or(fs::path());
    // With no folder holding a file, the first, where the pattern editors will say that the
    // files are missing.
    const std::vector<fs::path> candidates = DataFolderCandidates(
        configFolder ? std::vector{*configFolder} : std::vector<fs::path>{}, s);
    // The optional keeps two cases apart: an accepted current directory with an empty name is
    // still a candidate, while after a problem the list starts with the installed folder. The list
    // can then be empty, hence the guard before front().
    found.places.dataFolder = FirstFolderHolding(candidates, kPatternFileNames, hasFile)
                                  .value_or(candidates.empty() ? fs::path() : candidates.front());
    return found;
}

FoundPatternFolder ChoosePatternFolder(const PlacesSurroundings& s,
                                       const std::vector<std::string_view>& names,
                                       const FileProbe& hasFile,
                                       const OwnFolderJudge& isOwnFolder) {
    FoundPatternFolder found;
    std::vector<fs::path> own = {s.currentDirectory};
    if (const fs::path user = UserConfigFolder(s); !user.empty()) {
        own.push_back(user);
    }
    // Stored before the search, so a caller that gets nothing back can still tell the user where
    // it looked.
    found.lookedIn = DataFolderCandidates(own, s);
    const std::optional<fs::path> folder = FirstFolderHolding(found.lookedIn, names, hasFile);
    if (!folder) {
        return found;
    }
    // What another user could have put there or could replace is not read, as a program does
    // not read it; the installed and the build's folders are the system's.
    found.folder = *folder;
    // Membership goes by path, not by which source supplied it: a build folder that is also the
    // current directory is judged like any other current directory.
    if (std::find(own.begin(), own.end(), *folder) != own.end()) {
        if (std::string why; !isOwnFolder(*folder, why)) {
            // The folder stays set while found stays false, so the refusal can name it. Later
            // candidates are not tried in its place.
            found.problem = why;
            return found;
        }
    }
    found.found = true;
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
                                   // A missing folder is accepted before the ownership question is
                                   // asked, so that question is put only to something that exists.
                                   // ChooseProgramPlaces then returns the path as the
                                   // configuration folder although nothing is there yet.
                                   return platform::LookAtPath(folder.string()).kind ==
                                              platform::PathFacts::Kind::Missing ||
                                          platform::IsOwnFolder(folder.string(), why);
                               });
}

FoundPatternFolder FindPatternFolder(const PlacesSurroundings& surroundings,
                                     const std::vector<std::string_view>& names) {
    return ChoosePatternFolder(surroundings, names, HasFile, IsOwnFolder);
}

}  // namespace terrix::shell
