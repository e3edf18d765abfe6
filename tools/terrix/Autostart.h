#pragma once
// Starting a program at login: its desktop entry in the user's autostart folder,
// $XDG_CONFIG_HOME/autostart (~/.config/autostart), which a desktop reads when a session
// starts. A system-wide entry of the same name, in an autostart folder of $XDG_CONFIG_DIRS
// (/etc/xdg/autostart), is not ours to change: a user's entry of its name with Hidden=true
// turns it off for that user alone.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "shell/ProgramDescriptor.h"

namespace terrix::tool {

// What the folders and the program's path are decided from.
struct AutostartSurroundings {
    // The variables as they are set; nothing when they are not.
    std::optional<std::string> xdgConfigHome;
    std::optional<std::string> home;
    std::optional<std::string> xdgConfigDirs;
    // The folder of the terrix tool; empty when the system does not say.
    std::filesystem::path toolFolder;
};

AutostartSurroundings ThisProcessAutostartSurroundings();

struct AutostartFolders {
    // $XDG_CONFIG_HOME/autostart when that is absolute, else $HOME/.config/autostart; empty,
    // with `problem` saying why, when neither names a folder.
    std::filesystem::path user;
    std::string problem;
    // The system-wide folders, the one that counts first.
    std::vector<std::filesystem::path> system;
};

AutostartFolders FindAutostartFolders(const AutostartSurroundings& surroundings);

struct FoundProgram {
    std::filesystem::path path;  // absolute; empty with `problem` set when there is none
    std::string problem;
};

// The program `fileName` that goes with the tool in `toolFolder`: beside it, where an install
// puts both, or in programs/NAME/ of the build tree that the tool's tools/terrix/ is in.
FoundProgram FindProgramFile(const std::filesystem::path& toolFolder, const std::string& fileName);

// What a command did or found, in one line for the user; `ok` false when it failed.
struct AutostartOutcome {
    bool ok = false;
    std::string line;
};

// Writes the program's entry into the user's folder, starting the program found beside the
// tool. An entry already there is replaced only when it is a plain file of the user's that
// starts this program or is Hidden; anything else there is left alone and refused. A program
// whose path holds a control character (a line end, a tab) is refused: no entry can hold it.
AutostartOutcome EnableAutostart(const shell::ProgramDescriptor& program,
                                 const AutostartSurroundings& surroundings);

// Removes the program's entry from the user's folder; when a system-wide entry of its name
// would start it anyway, writes a Hidden one in its place instead.
AutostartOutcome DisableAutostart(const shell::ProgramDescriptor& program,
                                  const AutostartSurroundings& surroundings);

// "enabled: PATH" or "disabled: why", from the entry that counts for the user. A link in the
// place of the user's entry is said to be one, with what the entry it leads to does.
AutostartOutcome AutostartStatus(const shell::ProgramDescriptor& program,
                                 const AutostartSurroundings& surroundings);

// The entry that turns a system-wide one of the same name off.
std::string HiddenEntryText(const shell::ProgramDescriptor& program);

}  // namespace terrix::tool
