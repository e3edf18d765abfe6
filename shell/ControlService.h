#pragma once
// A running program's control channel: its socket in the user's runtime folder, and the
// meaning of the requests that come through it (ControlCommands). Requests are served between
// messages; what changes the program goes through the window system as the icon's menu and
// the session's end do, and a status is answered from the program's state.

#include <memory>
#include <string>

#include "platform/system/ControlSocket.h"
#include "platform/system/WindowSystem.h"
#include "shell/BlankWnd.h"
#include "shell/ControlCommands.h"
#include "shell/ProgramDescriptor.h"
#include "shell/ProgramPlaces.h"
#include "shell/ProgramState.h"

namespace terrix::shell {

class ControlService {
  public:
    // Serves from now until it goes, when this process holds the program's instance lock and
    // the user's runtime folder is safely theirs; otherwise there is no channel, and the
    // program says once on stderr why (on a display of its own, nobody could ask: it says
    // nothing). `blankHome` holds the blank window once the main window has made it.
    ControlService(platform::WindowSystem& system, const ProgramDescriptor& program,
                   const ProgramState& state, const ProgramPlaces& places,
                   const std::unique_ptr<BlankWnd>& blankHome);
    ~ControlService();
    ControlService(const ControlService&) = delete;
    ControlService& operator=(const ControlService&) = delete;

    // The socket's path; empty when there is no channel.
    std::string path() const;

  private:
    platform::ControlSocket::Reply Answer(const std::string& request);
    ControlStatus Status() const;

    platform::WindowSystem& system_;
    const ProgramState& state_;
    const ProgramPlaces& places_;
    const std::unique_ptr<BlankWnd>& blankHome_;
    std::unique_ptr<platform::ControlSocket> socket_;
};

}  // namespace terrix::shell
