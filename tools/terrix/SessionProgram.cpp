#include "tools/terrix/SessionProgram.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "patterns/files/PatternFile.h"
#include "platform/fonts/TtfFontSource.h"
#include "platform/os/Environment.h"
#include "platform/os/Process.h"
#include "platform/os/SessionSignals.h"
#include "platform/os/SharedMemory.h"
#include "session/ScriptedSession.h"
#include "session/SessionScript.h"
#include "shell/FindProgramPlaces.h"
#include "shell/RunProgram.h"
#include "tools/terrix/PatternFolder.h"

namespace terrix::tool {
namespace {

namespace fs = std::filesystem;

constexpr int kExitNoSession = 1;
constexpr int kExitBadScript = 2;
constexpr std::string_view kPatternFiles[] = {editors::kProfileFileName, editors::kStrataFileName};
// Attempts at a fresh folder's name before giving up.
constexpr int kNameAttempts = 100;
// How often, in real time, the session looks for a signal: the program polls far more often.
constexpr auto kSignalLook = std::chrono::milliseconds(10);

// The idle hook's shared data of this process alone, so that a session neither sees nor
// moves the idle time of the programs on the user's display.
std::string SegmentName() {
    return "/terrix-session-" + std::to_string(platform::ThisProcessId());
}

void RemoveSegment() {
    std::error_code ignored;
    fs::remove(platform::SharedMemory::PathOf(SegmentName()), ignored);
}

// The surroundings of the tool that became this program. Installed, this program lies among
// the helpers, and the tool's folder, beside which the installed pattern files are, is the
// programs' folder.
shell::PlacesSurroundings ToolSurroundings() {
    shell::PlacesSurroundings surroundings = shell::ThisProcessSurroundings();
    if (!surroundings.programFolder.empty()) {
        surroundings.programFolder =
            (surroundings.programFolder / TERRIX_TOOL_FOLDER_FROM_HELPERS).lexically_normal();
    }
    return surroundings;
}

// A folder of the session's own under the system's temporary folder; empty, with `problem`,
// when none can be made.
fs::path MakeFreshFolder(std::string& problem) {
    std::error_code error;
    const fs::path base = fs::temp_directory_path(error);
    if (error) {
        problem = "no temporary folder: " + error.message();
        return {};
    }
    std::random_device random;
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        std::ostringstream name;
        name << "terrix-session-" << std::hex << random();
        const fs::path folder = base / name.str();
        if (fs::create_directory(folder, error)) {
            fs::permissions(folder, fs::perms::owner_all, error);
            return folder;
        }
        if (error) {
            problem = "cannot make a folder in " + base.string() + ": " + error.message();
            return {};
        }
    }
    problem = "no free name for a folder in " + base.string();
    return {};
}

// Copies the pattern files into `folder` from where the programs find them; otherwise says
// why there are none, or which is missing.
void CopyPatternFiles(const fs::path& folder, std::ostream& err) {
    std::string problem;
    const std::vector<std::string_view> names(std::begin(kPatternFiles), std::end(kPatternFiles));
    const auto from = PatternFolderFor({}, names, ToolSurroundings(), problem, ReadAnyway::Never);
    if (!from) {
        err << "terrix session: no pattern files were put in it: " << problem << '\n';
        return;
    }
    for (const std::string_view name : names) {
        std::error_code error;
        const fs::path source = fs::path(from->empty() ? "." : *from) / name;
        if (!fs::copy_file(source, folder / name, error)) {
            err << "terrix session: " << source.string()
                << " was not put in it: " << error.message() << '\n';
        }
    }
}

std::string SignalName(int signal) {
    switch (signal) {
        case SIGTERM:
            return "SIGTERM";
        case SIGHUP:
            return "SIGHUP";
        case SIGINT:
            return "SIGINT";
        default:
            return "signal " + std::to_string(signal);
    }
}

}  // namespace

int RunSessionProgram(const SessionArguments& a, std::ostream& out, std::ostream& err) {
    // The signals that end a session end it as a logout does, so that the program writes its
    // file and the session's shared data and lock are removed, not left behind.
    const std::unique_ptr<platform::SessionSignals> signals = platform::SessionSignals::Open();
    auto lastLook = std::chrono::steady_clock::now();
    std::ifstream file(a.script, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    if (!file) {
        err << "terrix session: --script: cannot read " << a.script << '\n';
        return kExitBadScript;
    }
    std::string problem;
    const std::optional<SessionScript> script = ParseSessionScript(text.str(), a.screen, problem);
    if (!script) {
        err << "terrix session: " << a.script << ", " << problem << '\n';
        return kExitBadScript;
    }

    platform::TtfFontSource fonts;
    if (fonts.Open(8, 96, problem) == nullptr) {
        err << "terrix session: the dialog font: " << problem << '\n';
        return kExitNoSession;
    }

    fs::path folder = a.dir;
    if (folder.empty()) {
        folder = MakeFreshFolder(problem);
        if (folder.empty()) {
            err << "terrix session: " << problem << '\n';
            return kExitNoSession;
        }
        err << "terrix session: the program's folder is " << folder.string() << '\n';
        CopyPatternFiles(folder, err);
    }

    platform::SetEnvironmentVariable("TERRIX_IDLEHOOK_SEGMENT", SegmentName());
    // Also when the program ends the process from inside a pump.
    std::atexit(RemoveSegment);

    SessionSetup setup;
    setup.screen = a.screen;
    setup.timerLimit = a.timerLimit;
    setup.prepare = [&fonts](platform::WindowSystem& system) { system.SetFontSource(&fonts); };
    const shell::ProgramPlaces places{folder, folder};
    const shell::ProgramDescriptor& program = *a.program.descriptor;
    setup.program = [&](platform::WindowSystem& system, const shell::ProgramEvents& events) {
        const int code = shell::RunProgram(program, system, places, events);
        system.SetFontSource(nullptr);
        return code;
    };
    if (signals) {
        setup.endAsked = [&signals, &lastLook]() -> std::string {
            const auto now = std::chrono::steady_clock::now();
            if (now - lastLook < kSignalLook) {
                return {};
            }
            lastLook = now;
            const int signal = signals->Take();
            return signal == 0 ? std::string{} : SignalName(signal);
        };
    }
    return RunScriptedSession(*script, setup, out, err);
}

}  // namespace terrix::tool
