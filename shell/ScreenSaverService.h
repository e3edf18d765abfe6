#pragma once
// A running program's part on the session bus: it queues for the screen saver's name and
// serves it when its turn comes (ScreenSaverBus), tells the other programs when it blanks,
// starts the idle time again at SimulateUserActivity as input would, and lets the blank
// window ask what the bus holds when blanking would start (BusHolds). It joins as the
// program starts and leaves as it ends, handing the name on. Without a session bus the
// program goes on without it.

#include <memory>
#include <string_view>

#include "platform/bus/ScreenSaverBus.h"
#include "platform/system/WindowSystem.h"
#include "shell/ProgramState.h"
#include "shell/RunProgram.h"

namespace terrix::shell {

class ScreenSaverService {
  public:
    // `state` and `system` must outlive it; `programName` names it in its one line when a
    // session bus is named but does not answer.
    ScreenSaverService(platform::WindowSystem& system, ProgramState& state,
                       std::string_view programName);
    ~ScreenSaverService();
    ScreenSaverService(const ScreenSaverService&) = delete;
    ScreenSaverService& operator=(const ScreenSaverService&) = delete;

    // `events` with the blank window's showing and hiding also told to the bus.
    ProgramEvents Observe(ProgramEvents events);

  private:
    ProgramState& state_;
    std::unique_ptr<platform::ScreenSaverBus> bus_;
};

}  // namespace terrix::shell
