#include "shell/ControlService.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "idlehook/IdleHook.h"
#include "platform/os/ControlPlace.h"
#include "platform/os/Process.h"
#include "shell/MainWnd.h"

namespace terrix::shell {

using namespace platform;

ControlService::ControlService(WindowSystem& system, const ProgramDescriptor& program,
                               const ProgramState& state, const ProgramPlaces& places,
                               const std::unique_ptr<BlankWnd>& blankHome)
    : system_(system), state_(state), places_(places), blankHome_(blankHome) {
    // Another instance serves, or the lock could not be taken (which the program has said):
    // a socket left behind is only the lock holder's to replace.
    if (!system.HoldsInstanceLock(program.name)) {
        return;
    }
    const ControlPlace place = FindControlPlace(std::getenv("XDG_RUNTIME_DIR"), true);
    std::string why = place.why;
    if (why.empty()) {
        const std::string path =
            place.folder + "/" + ControlSocketName(program.name, system.backend().DisplayName());
        socket_ = ControlSocket::Open(
            system.backend(), path, [this](const std::string& request) { return Answer(request); },
            why);
    }
    if (socket_ == nullptr && !system.backend().PrivateDisplay()) {
        const std::string name(program.name);
        std::fprintf(stderr,
                     "%s: no control channel, terrix status and its kin cannot reach it: %s\n",
                     name.c_str(), why.c_str());
    }
}

ControlService::~ControlService() = default;

std::string ControlService::path() const {
    return socket_ != nullptr ? socket_->path() : std::string{};
}

ControlSocket::Reply ControlService::Answer(const std::string& request) {
    const std::optional<ControlCommand> command = ParseControlRequest(request);
    if (!command) {
        return {UnknownRequestReply(request)};
    }
    const BlankWnd* const blank = blankHome_.get();
    // What changes the program is posted to its main window, and done between messages.
    const HWND main = system_.GetMainWindow();
    switch (*command) {
        case ControlCommand::Status:
            return {StatusReply(Status())};
        case ControlCommand::Activate:
            if (!system_.IsWindow(main) || blank == nullptr || !blank->timerOk()) {
                return {ErrorReply("blanking cannot start in this program now")};
            }
            // The blanking starts at the next tick, as from the icon's menu.
            system_.PostMessage(main, WM_SYSCOMMAND, MainWnd::kTriggerNowCommand, 0);
            return {DoneReply()};
        case ControlCommand::Deactivate:
            // The activity reaches the idle hook as input does, and through its shared time
            // every program of the user and display counts its idle time from now.
            system_.RecordForeignInput(EVENTMSG{WM_KEYDOWN, 0, 0, system_.GetTickCount()});
            if (system_.IsWindow(main)) {
                system_.PostMessage(main, MainWnd::kEndBlankingMessage, 0, 0);
            }
            return {DoneReply()};
        case ControlCommand::Exit:
            // The connection closes when the program ends, its file written.
            system_.AskToEnd();
            return {DoneReply(), true};
    }
    return {UnknownRequestReply(request)};
}

ControlStatus ControlService::Status() const {
    ControlStatus status;
    const BlankWnd* const blank = blankHome_.get();
    status.blanking = blank != nullptr && blank->active();
    status.delayMinutes =
        blank != nullptr ? blank->delayMinutes() : SettingsOf(state_.config).delay;
    // Read as the blank window reads it: the difference wraps with the tick count.
    const auto idleMs = static_cast<std::int32_t>(system_.GetTickCount() - GETLASTEVENTTIME());
    status.idleSeconds = idleMs > 0 ? idleMs / 1000 : 0;
    status.pid = ThisProcessId();
    std::error_code error;
    const std::filesystem::path folder =
        places_.configFolder.empty() ? std::filesystem::current_path(error)
                                     : std::filesystem::absolute(places_.configFolder, error);
    status.folder = folder.lexically_normal().string();
    return status;
}

}  // namespace terrix::shell
