#include "platform/desktop/DisplayLoss.h"

#include <X11/Xlib.h>
#include <signal.h>

namespace terrix::platform {
namespace {

// Called first when a connection breaks; the exit handler of that display follows. Xlib's
// own prints a line and exits.
int IgnoreBrokenConnection(Display*) {
    return 0;
}

void OnBrokenPipe(int) {}

// A request written to the socket of a server that has just gone raises SIGPIPE, whose default
// ends the process before Xlib can report the loss: the write is to fail instead. A handler
// that does nothing does that and, unlike SIG_IGN, does not pass on to the programs that this
// one starts. A handler the program chose itself stays.
void SurviveBrokenPipes() {
    struct sigaction action {};
    if (::sigaction(SIGPIPE, nullptr, &action) != 0 || action.sa_handler != SIG_DFL) {
        return;
    }
    action.sa_handler = OnBrokenPipe;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGPIPE, &action, nullptr);
}

}  // namespace

DisplayLoss::DisplayLoss() {
    XSetIOErrorHandler(IgnoreBrokenConnection);
    SurviveBrokenPipes();
}

void DisplayLoss::Watch(_XDisplay* display) {
    if (display != nullptr) {
        XSetIOErrorExitHandler(display, &DisplayLoss::OnLoss, this);
    }
}

_XDisplay* DisplayLoss::OpenWatched(const std::string& displayName) {
    Display* display = XOpenDisplay(displayName.c_str());
    Watch(display);
    return display;
}

void DisplayLoss::OnLoss(_XDisplay*, void* self) {
    auto* loss = static_cast<DisplayLoss*>(self);
    loss->lost_ = true;
    // Xlib's waits loop for ever on a dead connection: leave the one in progress.
    if (loss->armed_ != nullptr) {
        std::longjmp(*loss->armed_, 1);
    }
}

}  // namespace terrix::platform
