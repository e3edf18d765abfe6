#include "tools/terrix/Autostart.h"

#include <algorithm>
#include <string_view>
#include <system_error>

#include "platform/os/Environment.h"
#include "platform/os/File.h"
#include "platform/os/OwnFolder.h"
#include "platform/os/PathFacts.h"
#include "platform/os/ProgramBeside.h"
#include "shell/ProgramArguments.h"
#include "tools/terrix/DesktopEntryValues.h"
#include "tools/terrix/DesktopFiles.h"

namespace terrix::tool {
namespace {

namespace fs = std::filesystem;
using platform::PathFacts;

// Far more than any desktop entry; a larger file is no entry of ours.
constexpr std::size_t kMostEntryBytes = 64 * 1024;

bool IsAbsolute(const std::optional<std::string>& path) {
    return path && !path->empty() && path->front() == '/';
}

std::string Unusable(const char* name, const std::optional<std::string>& value) {
    if (!value) {
        return std::string(name) + " is not set";
    }
    return std::string(name) + (value->empty() ? " is empty" : " is not an absolute path");
}

// A desktop entry file as it is found: what its path names, and its bytes when they can be
// read (through a link too, as a desktop reads it).
struct EntryFile {
    fs::path path;
    PathFacts facts;
    std::optional<std::string> text;
    std::string readProblem;
};

EntryFile LookAtEntry(const fs::path& path) {
    EntryFile entry{path, platform::LookAtPath(path.string()), std::nullopt, {}};
    if (entry.facts.kind == PathFacts::Kind::Missing) {
        return entry;
    }
    platform::File file;
    if (!file.OpenHostPath(path.string(), platform::File::Mode::ReadOnly)) {
        entry.readProblem = "cannot read " + path.string() + ": " +
                            std::string(platform::DescribeFileError(file.error()));
        return entry;
    }
    std::string bytes(kMostEntryBytes + 1, '\0');
    bytes.resize(file.Read(bytes.data(), bytes.size()));
    if (file.error() != 0) {
        entry.readProblem = "cannot read " + path.string() + ": " +
                            std::string(platform::DescribeFileError(file.error()));
    } else if (bytes.size() > kMostEntryBytes) {
        entry.readProblem = path.string() + " is larger than a desktop entry";
    } else {
        entry.text = std::move(bytes);
    }
    return entry;
}

// The key that keeps a desktop from starting the entry ("Hidden=true"); empty when none does.
std::string TurnedOffBy(const std::string& text) {
    if (DesktopEntryValue(text, "Hidden") == "true") {
        return "Hidden=true";
    }
    // The desktops that read this key take false as "do not start it".
    if (DesktopEntryValue(text, "X-GNOME-Autostart-enabled") == "false") {
        return "X-GNOME-Autostart-enabled=false";
    }
    return {};
}

std::string StartedProgram(const std::string& text) {
    return ExecProgram(DesktopEntryValue(text, "Exec").value_or(std::string{}));
}

bool StartsProgram(const std::string& text, const std::string& fileName) {
    const std::string program = StartedProgram(text);
    return !program.empty() && fs::path(program).filename() == fileName;
}

// Why the user's entry may not be replaced or removed; empty when it may. Only a plain file
// of the user's is ours to change: a link could lead anywhere, and what another user put in
// the folder is theirs. Of the user's, one that starts another program is another entry.
std::string Refusal(const EntryFile& entry, const std::string& fileName) {
    const std::string path = entry.path.string();
    switch (entry.facts.kind) {
        case PathFacts::Kind::Missing:
            return {};
        case PathFacts::Kind::Link: {
            std::error_code error;
            const fs::path target = fs::read_symlink(entry.path, error);
            return path + " is a symbolic link" + (error ? "" : " to " + target.string());
        }
        case PathFacts::Kind::Folder:
            return path + " is a folder";
        case PathFacts::Kind::Other:
            return path + " is not a plain file";
        case PathFacts::Kind::Unknown:
            return "cannot look at " + path + ": " +
                   std::string(platform::DescribeFileError(entry.facts.error));
        case PathFacts::Kind::PlainFile:
            break;
    }
    if (!entry.facts.ownedByUser) {
        return path + " belongs to another user";
    }
    if (!entry.text) {
        return entry.readProblem;
    }
    // An entry that hides one of the same name, whoever wrote it, is what disable leaves.
    if (DesktopEntryValue(*entry.text, "Hidden") == "true") {
        return {};
    }
    if (!StartsProgram(*entry.text, fileName)) {
        const std::string other = StartedProgram(*entry.text);
        return path + (other.empty() ? " starts no program" : " starts " + other) + ", not " +
               fileName;
    }
    return {};
}

// The first system-wide entry of that name; its path is empty when there is none.
EntryFile SystemEntry(const AutostartFolders& folders, const std::string& fileName) {
    for (const fs::path& folder : folders.system) {
        EntryFile entry = LookAtEntry(folder / fileName);
        if (entry.facts.kind != PathFacts::Kind::Missing) {
            return entry;
        }
    }
    return {};
}

// What no value of a desktop entry holds: a C0 control character or DEL.
bool IsControl(unsigned char byte) {
    return byte < 0x20 || byte == 0x7F;
}

// The path with its control characters written out ("\n", "\x1B"), for a message.
std::string Visible(const std::string& path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\r') {
            out += "\\r";
        } else if (IsControl(byte)) {
            out += std::string("\\x") + kHex[byte >> 4] + kHex[byte & 0xF];
        } else {
            out += c;
        }
    }
    return out;
}

bool HoldsControlCharacter(const std::string& path) {
    return std::any_of(path.begin(), path.end(),
                       [](char c) { return IsControl(static_cast<unsigned char>(c)); });
}

// What a link in the place of the user's entry is: never an entry that terrix wrote, whatever
// it leads to.
std::string LinkText(const EntryFile& entry) {
    std::error_code error;
    const fs::path target = fs::read_symlink(entry.path, error);
    return entry.path.string() + " is a symbolic link" + (error ? "" : " to " + target.string()) +
           ", not an entry that terrix wrote";
}

std::string FolderList(const AutostartFolders& folders) {
    std::string list = folders.user.string();
    for (std::size_t i = 0; i < folders.system.size(); ++i) {
        list += i + 1 == folders.system.size() ? " or " : ", ";
        list += folders.system[i].string();
    }
    return list;
}

// Puts `text` in place of the file at `path` in one step: a new file beside it, flushed to
// the disk, renamed over it. Empty when done, else why not.
std::string WriteEntry(const fs::path& path, const std::string& text) {
    std::string why;
    if (!platform::MakeOwnFolder(path.parent_path().string(), why)) {
        return "cannot write " + path.string() + ": " + why;
    }
    platform::File file;
    if (file.OpenHostPath(path.string(), platform::File::Mode::Replace)) {
        file.Write(text.data(), text.size());
        if (file.Commit()) {
            return {};
        }
    }
    return "cannot write " + path.string() + ": " +
           std::string(platform::DescribeFileError(file.error()));
}

AutostartOutcome Failed(std::string line) {
    return {false, std::move(line)};
}

AutostartOutcome Done(std::string line) {
    return {true, std::move(line)};
}

}  // namespace

AutostartSurroundings ThisProcessAutostartSurroundings() {
    AutostartSurroundings s;
    s.xdgConfigHome = platform::EnvironmentVariable("XDG_CONFIG_HOME");
    s.home = platform::EnvironmentVariable("HOME");
    s.xdgConfigDirs = platform::EnvironmentVariable("XDG_CONFIG_DIRS");
    s.toolFolder = platform::ProgramFolder();
    return s;
}

AutostartFolders FindAutostartFolders(const AutostartSurroundings& s) {
    AutostartFolders folders;
    // A relative value would name another folder in every directory the tool is run from.
    if (IsAbsolute(s.xdgConfigHome)) {
        folders.user = fs::path(*s.xdgConfigHome) / "autostart";
    } else if (IsAbsolute(s.home)) {
        folders.user = fs::path(*s.home) / ".config" / "autostart";
    } else {
        folders.problem = "no autostart folder: " + Unusable("XDG_CONFIG_HOME", s.xdgConfigHome) +
                          " and " + Unusable("HOME", s.home);
    }
    const std::string dirs =
        s.xdgConfigDirs && !s.xdgConfigDirs->empty() ? *s.xdgConfigDirs : "/etc/xdg";
    for (std::size_t start = 0; start <= dirs.size();) {
        std::size_t end = dirs.find(':', start);
        if (end == std::string::npos) {
            end = dirs.size();
        }
        const std::string dir = dirs.substr(start, end - start);
        if (!dir.empty() && dir.front() == '/') {
            folders.system.push_back(fs::path(dir) / "autostart");
        }
        start = end + 1;
    }
    return folders;
}

FoundProgram FindProgramFile(const fs::path& toolFolder, const std::string& fileName) {
    if (toolFolder.empty()) {
        return {{}, "cannot tell the folder of terrix, to find " + fileName + " beside it"};
    }
    const fs::path installed = toolFolder / fileName;
    const fs::path built = (toolFolder / ".." / ".." / "programs" / fileName / fileName);
    for (const fs::path& path : {installed, built}) {
        if (platform::IsRunnableFile(path.string())) {
            return {path.lexically_normal(), {}};
        }
    }
    return {{},
            "no program " + fileName + " beside terrix in " + toolFolder.string() +
                " (an install) nor in " + built.parent_path().lexically_normal().string() +
                " (a build tree)"};
}

std::string HiddenEntryText(const shell::ProgramDescriptor& program) {
    // A whole entry, so that it reads as one; only Hidden counts.
    return DesktopEntryText(program, shell::ProgramFileName(program)) + "Hidden=true\n";
}

AutostartOutcome EnableAutostart(const shell::ProgramDescriptor& program,
                                 const AutostartSurroundings& surroundings) {
    const AutostartFolders folders = FindAutostartFolders(surroundings);
    if (folders.user.empty()) {
        return Failed(folders.problem);
    }
    const std::string fileName = shell::ProgramFileName(program);
    const FoundProgram found = FindProgramFile(surroundings.toolFolder, fileName);
    if (found.path.empty()) {
        return Failed(found.problem);
    }
    // A line end would cut the entry's Exec line in two, and desktops read no other control
    // character in a value either.
    if (HoldsControlCharacter(found.path.string())) {
        return Failed("the path of " + fileName + ", " + Visible(found.path.string()) +
                      ", holds a control character, which a desktop entry cannot hold; nothing "
                      "was written (install Terrix where its path has none)");
    }
    const EntryFile entry = LookAtEntry(folders.user / (fileName + ".desktop"));
    if (const std::string refusal = Refusal(entry, fileName); !refusal.empty()) {
        return Failed(refusal + "; not replaced (move it away to enable " + fileName + ")");
    }
    if (const std::string problem =
            WriteEntry(entry.path, DesktopEntryText(program, found.path.string()));
        !problem.empty()) {
        return Failed(problem);
    }
    return Done("enabled: " + entry.path.string() + ", which starts " + found.path.string());
}

AutostartOutcome DisableAutostart(const shell::ProgramDescriptor& program,
                                  const AutostartSurroundings& surroundings) {
    const AutostartFolders folders = FindAutostartFolders(surroundings);
    if (folders.user.empty()) {
        return Failed(folders.problem);
    }
    const std::string fileName = shell::ProgramFileName(program);
    const EntryFile entry = LookAtEntry(folders.user / (fileName + ".desktop"));
    const bool present = entry.facts.kind != PathFacts::Kind::Missing;
    if (const std::string refusal = Refusal(entry, fileName); !refusal.empty()) {
        return Failed(refusal + "; not removed");
    }
    if (present && DesktopEntryValue(*entry.text, "Hidden") == "true") {
        return Done("disabled: " + entry.path.string() + " has Hidden=true");
    }
    // A system-wide entry that cannot be read may still start the program: hide it too.
    const EntryFile system = SystemEntry(folders, fileName + ".desktop");
    if (!system.path.empty() && (!system.text || TurnedOffBy(*system.text).empty())) {
        if (const std::string problem = WriteEntry(entry.path, HiddenEntryText(program));
            !problem.empty()) {
            return Failed(problem);
        }
        return Done("disabled: " + entry.path.string() + " has Hidden=true, which hides " +
                    system.path.string());
    }
    if (!present) {
        return Done("disabled: no entry in " + FolderList(folders));
    }
    std::error_code error;
    if (!fs::remove(entry.path, error)) {
        return Failed("cannot remove " + entry.path.string() + ": " + error.message());
    }
    return Done("disabled: removed " + entry.path.string());
}

AutostartOutcome AutostartStatus(const shell::ProgramDescriptor& program,
                                 const AutostartSurroundings& surroundings) {
    const AutostartFolders folders = FindAutostartFolders(surroundings);
    if (folders.user.empty()) {
        return Failed(folders.problem);
    }
    const std::string fileName = shell::ProgramFileName(program);
    // The user's entry, when there is one, is the only one that counts.
    EntryFile entry = LookAtEntry(folders.user / (fileName + ".desktop"));
    std::string where;
    if (entry.facts.kind == PathFacts::Kind::Missing) {
        entry = SystemEntry(folders, fileName + ".desktop");
        if (entry.path.empty()) {
            return Done("disabled: no entry in " + FolderList(folders));
        }
        where = " (system-wide)";
    }
    if (entry.facts.kind == PathFacts::Kind::Link) {
        // A desktop reads the entry through the link, so what it leads to decides.
        const std::string link = LinkText(entry);
        if (!entry.text) {
            return Failed(link + "; " + entry.readProblem);
        }
        if (const std::string off = TurnedOffBy(*entry.text); !off.empty()) {
            return Done("disabled: " + link + "; it has " + off);
        }
        const std::string started = StartedProgram(*entry.text);
        return Done("enabled: " + link + "; it starts " +
                    (started.empty() ? "no program" : started) +
                    (StartsProgram(*entry.text, fileName) ? "" : ", not " + fileName));
    }
    if (!entry.text) {
        return Failed(entry.readProblem);
    }
    const std::string path = entry.path.string();
    if (const std::string off = TurnedOffBy(*entry.text); !off.empty()) {
        return Done("disabled: " + path + where + " has " + off);
    }
    const std::string started = StartedProgram(*entry.text);
    if (!StartsProgram(*entry.text, fileName)) {
        return Done("enabled: " + path + where + ", which starts " +
                    (started.empty() ? "no program" : started) + ", not " + fileName);
    }
    if (started.front() == '/' && !platform::IsRunnableFile(started)) {
        return Done("enabled: " + path + where + ", but " + started + " is not there to start");
    }
    return Done("enabled: " + path + where);
}

}  // namespace terrix::tool
