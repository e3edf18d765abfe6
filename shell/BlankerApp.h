#pragma once
// The application object of a blanker program: it makes the main window, which shows as the
// program's icon, and keeps the blank window for as long as the program runs.

#include <memory>

#include "platform/classlib/Application.h"
#include "shell/BlankWnd.h"
#include "shell/ControlService.h"
#include "shell/ProgramDescriptor.h"
#include "shell/ProgramPlaces.h"
#include "shell/ProgramState.h"
#include "shell/RunProgram.h"

namespace terrix::shell {

class BlankerApp : public platform::Application {
  public:
    BlankerApp(platform::WindowSystem& system, const ProgramDescriptor& program,
               ProgramState& state, ProgramPlaces places, ProgramEvents events);
    ~BlankerApp() override;

  protected:
    std::unique_ptr<platform::Window> InitMainWindow() override;

  private:
    const ProgramDescriptor& program_;
    ProgramState& state_;
    ProgramPlaces places_;
    ProgramEvents events_;
    std::unique_ptr<BlankWnd> blankWindow_;
    // Goes before the blank window; by then the main window has written the configuration.
    ControlService control_;
};

}  // namespace terrix::shell
