#pragma once
// Where a program keeps its configuration file and finds its pattern files. Started from a
// terminal in a folder that holds its files, it works there; otherwise its configuration
// lives in the user's folder for the programs, $XDG_CONFIG_HOME/terrix (~/.config/terrix when
// that is not set), and its pattern files are found there, in the installed data folder or in
// the build's.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/ProgramDescriptor.h"
#include "shell/ProgramPlaces.h"

namespace terrix::shell {

// What the choice depends on, as the program finds it when it starts.
struct PlacesSurroundings {
    // Absolute; empty when the system cannot say, and files there are then named bare.
    std::filesystem::path currentDirectory;
    // $XDG_CONFIG_HOME and $HOME as they are set; nothing when they are not.
    std::optional<std::string> xdgConfigHome;
    std::optional<std::string> home;
    // The home folder of the user database, for a $HOME that is no folder; empty: none.
    std::filesystem::path accountHome;
    // The folder of the program's executable; empty when unknown.
    std::filesystem::path programFolder;
    // The data folder of the build the program comes from; empty: none.
    std::filesystem::path buildDataFolder;
};

// Whether `folder` (empty: the current directory) holds a plain file named `name`.
using FileProbe = std::function<bool(const std::filesystem::path& folder, std::string_view name)>;
// Makes `folder` the user's own, or says why it cannot be (platform::MakeOwnFolder).
using OwnFolderMaker = std::function<bool(const std::filesystem::path& folder, std::string& why)>;
// Whether `folder` (empty: the current directory) is the user's own as it is, or why it is not
// (platform::IsOwnFolder).
using OwnFolderJudge = std::function<bool(const std::filesystem::path& folder, std::string& why)>;

struct FoundPlaces {
    ProgramPlaces places;
    // Empty when places.configFolder is fit to use. Otherwise a sentence for the user saying
    // why the program has nowhere to keep its configuration; places.configFolder is then
    // empty and must not be used, and the data folder was chosen without it.
    std::string problem;
};

// The folder of the programs' configuration in the user's folders: $XDG_CONFIG_HOME/terrix
// when that is an absolute path (a relative one does not count), otherwise .config/terrix in
// $HOME or, when $HOME is unset or not absolute, in the user database's home folder. Empty when
// there is none of these.
std::filesystem::path UserConfigFolder(const PlacesSurroundings& surroundings);

// The places of `program`, decided from its surroundings alone:
// - The current directory is kept when it holds the program's files: its configuration file
//   ("terrix1.ini"), or both pattern files. It is used only when `isOwnFolder` finds it safely
//   the user's; otherwise that is the problem, as another user could have put the files there
//   or could replace them.
// - Otherwise the configuration folder is UserConfigFolder, made by `makeOwnFolder` (which
//   makes it when it is missing and refuses what is not safely the user's).
// - The data folder is the first of the configuration folder, the installed data folder
//   (<program folder>/../share/terrix) and the build's data folder that holds both pattern
//   files; failing that, the first that holds one of them; failing that, the first of them,
//   where the pattern editors will say that the files are missing.
FoundPlaces ChooseProgramPlaces(const ProgramDescriptor& program,
                                const PlacesSurroundings& surroundings, const FileProbe& hasFile,
                                const OwnFolderJudge& isOwnFolder,
                                const OwnFolderMaker& makeOwnFolder);

// Where a run that keeps no settings of its own (the `terrix` tool) reads pattern files.
struct FoundPatternFolder {
    // Whether `folder` is to be read.
    bool found = false;
    // The folder chosen, or refused when `problem` says why; empty when none holds a file.
    // Empty and found: the current directory, where the system cannot name it.
    std::filesystem::path folder;
    // The folders looked in, in the order tried.
    std::vector<std::filesystem::path> lookedIn;
    // When the folder that holds the files is not safely the user's: why, naming it.
    std::string problem;
};

// The folder to read the files `names` from, looked for where a program looks: the current
// directory, the user's folder for the programs (UserConfigFolder), the installed data folder
// and the build's, the first that holds them all; failing that, the first that holds one, as
// a program chooses. Nothing is made. A current directory or user's folder chosen is read only
// when `isOwnFolder` finds it safely the user's, as a program reads it.
FoundPatternFolder ChoosePatternFolder(const PlacesSurroundings& surroundings,
                                       const std::vector<std::string_view>& names,
                                       const FileProbe& hasFile, const OwnFolderJudge& isOwnFolder);

// The surroundings of this process: its environment, current directory and executable.
PlacesSurroundings ThisProcessSurroundings();

// ChooseProgramPlaces for this process, on the real files and folders.
FoundPlaces FindProgramPlaces(const ProgramDescriptor& program);
// The same places, for a run that only reads them (a hack): no folder is made, and the user's
// folder for the programs is taken when it is missing (it holds no file then) or is safely the
// user's, as for a run that writes.
FoundPlaces FindProgramPlacesToRead(const ProgramDescriptor& program);
// ChoosePatternFolder on the real files and folders, in `surroundings`.
FoundPatternFolder FindPatternFolder(const PlacesSurroundings& surroundings,
                                     const std::vector<std::string_view>& names);

}  // namespace terrix::shell
