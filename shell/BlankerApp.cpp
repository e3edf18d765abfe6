#include "shell/BlankerApp.h"

#include "shell/MainWnd.h"

namespace terrix::shell {

BlankerApp::BlankerApp(platform::WindowSystem& system, const ProgramDescriptor& program,
                       ProgramState& state, ProgramPlaces places, ProgramEvents events)
    : Application(system, std::string(program.name)),
      program_(program),
      state_(state),
      places_(std::move(places)),
      events_(std::move(events)),
      control_(system, program_, state_, places_, blankWindow_) {}

// The blank window goes before the main window object, if that is still there; neither
// needs the other by then.
BlankerApp::~BlankerApp() = default;

std::unique_ptr<platform::Window> BlankerApp::InitMainWindow() {
    return std::make_unique<MainWnd>(*this, program_, state_, places_, events_, blankWindow_);
}

}  // namespace terrix::shell
