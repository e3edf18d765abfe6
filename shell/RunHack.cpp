#include "shell/RunHack.h"

#include "platform/classlib/Application.h"
#include "platform/system/File.h"
#include "shell/ConfigFile.h"
#include "shell/FirstStartPattern.h"
#include "shell/HackDrawing.h"
#include "shell/HackWnd.h"
#include "shell/ProgramArguments.h"

namespace terrix::shell {
namespace {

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

}  // namespace

int RunHack(const ProgramDescriptor& program, platform::WindowSystem& system,
            const FoundPlaces& found, const HackProblemTeller& tell) {
    ProgramState state{ReadOnlyConfig(program, found, tell), {}, nullptr, {}};
    state.currentWave = ListedWave(state.config);
    HackDrawing drawing(system, program.form, state);
    HackApp application(system, program, drawing);
    application.SetShowCommand(platform::SW_SHOWMAXIMIZED);
    return application.Run();
}

}  // namespace terrix::shell
