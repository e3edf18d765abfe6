/*
 * Settles the records a hack draws, then runs the window that shows them. HackConfig takes them
 * from the configuration file or the program's defaults and lays the command line's options over
 * that copy in memory, so the file keeps its own values. It needs no window system, so a bad entry
 * number ends the start before RunHack is called with the result. RunHack moves the records into a
 * ProgramState of its own, and the drawing made on that state is handed through HackApp to the
 * main window.
 */
#include "shell/RunHack.h"

#include <utility>

#include "platform/classlib/Application.h"
#include "platform/os/File.h"
#include "shell/ConfigFile.h"
#include "shell/FirstStartPattern.h"
#include "shell/HackDrawing.h"
#include "shell/HackWnd.h"
#include "shell/PatternListEntry.h"
#include "shell/ProgramArguments.h"

namespace terrix::shell {
namespace {

// Holds the descriptor and the drawing by reference only, so both must outlive the application.
class HackApp : public platform::Application {
  public:
    HackApp(platform::WindowSystem& system, const ProgramDescriptor& program, HackDrawing& drawing)
        : Application(system, std::string(program.name)), program_(program), drawing_(drawing) {}

  protected:
    std::unique_ptr<platform::Window> InitMainWindow() override {
        return std::make_unique<HackWnd>(*this, program_.name, drawing_);
    }

  private:
    const ProgramDescriptor& program_;
    HackDrawing& drawing_;
};

// The records the hack draws: the file's, or the first start's when there is none or it
// cannot be read. Nothing is written, moved or shown.
ProgramConfig ReadOnlyConfig(const ProgramDescriptor& program, const FoundPlaces& found,
                             const HackProblemTeller& tell) {
    const std::string name = ConfigFileName(program);
    const std::string file = ProgramFileName(program);
    // A problem with the places skips the search for the file altogether. A file that is merely
    // missing matches neither branch and falls through to the defaults without a line.
    if (!found.problem.empty()) {
        tell(file + ": " + found.problem + " It draws the pattern of its first start.");
    } else if (platform::FindFile(name, found.places.configFolder.string())) {
        const std::string path = (found.places.configFolder / name).string();
        std::string problem;
        bool unreadable = false;
        if (std::optional<ProgramConfig> config =
                ReadConfigPath(program, path, problem, unreadable)) {
            return *config;
        }
        tell(file + ": " + problem + "; it draws the pattern of its first start.");
    }
    ProgramConfig config = DefaultConfig(program);
    LoadFirstStartPattern(config, found.places.dataFolder);
    return config;
}

// The command line's options over the records; false, after a line to `tell`, for an entry
// the list does not hold.
bool SetOptions(const ProgramDescriptor& program, const HackOptions& options,
                const std::filesystem::path& dataFolder, ProgramConfig& config,
                const HackProblemTeller& tell) {
    const std::string file = ProgramFileName(program);
    if (options.entry > 0) {
        const int count = PatternListCount(config);
        // Entries count from 1, so with 3 in the list --entry 3 passes and --entry 4 is refused;
        // an empty list refuses every number.
        if (options.entry > count) {
            tell(file + ": --entry " + std::to_string(options.entry) + ": " +
                 (count == 0 ? std::string("the pattern list is empty")
                             : "the pattern list holds " + std::to_string(count) +
                                   (count == 1 ? " entry" : " entries")));
            return false;
        }
        // Problems met while choosing an entry are told but do not stop the hack; only a number
        // beyond the list does.
        for (const std::string& problem :
             ChoosePatternListEntry(config, options.entry, dataFolder)) {
            tell(file + ": entry " + std::to_string(options.entry) + ": " + problem);
        }
    }
    Settings& settings = SettingsOf(config);
    // An option that was not given keeps the record's value, while one given as false still
    // overrides a true.
    settings.shadowing = options.shadowing.value_or(settings.shadowing);
    settings.invertColours = options.invertColours.value_or(settings.invertColours);
    settings.invertContours = options.invertContours.value_or(settings.invertContours);
    return true;
}

}  // namespace

std::optional<ProgramConfig> HackConfig(const ProgramDescriptor& program, const FoundPlaces& found,
                                        const HackOptions& options, const HackProblemTeller& tell) {
    ProgramConfig config = ReadOnlyConfig(program, found, tell);
    if (!SetOptions(program, options, found.places.dataFolder, config, tell)) {
        return std::nullopt;
    }
    return config;
}

int RunHack(const ProgramDescriptor& program, platform::WindowSystem& system,
            ProgramConfig config) {
    ProgramState state{std::move(config), {}, nullptr, {}};
    // Read from the state, since `config` has been moved from by now.
    state.currentWave = ListedWave(state.config);
    HackDrawing drawing(system, program.form, state);
    // Declared after the state and the drawing, so it is destroyed before them.
    HackApp application(system, program, drawing);
    application.SetShowCommand(platform::SW_SHOWMAXIMIZED);
    return application.Run();
}

}  // namespace terrix::shell
