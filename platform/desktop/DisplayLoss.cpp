#include "platform/desktop/DisplayLoss.h"

#include <X11/Xlib.h>

namespace terrix::platform {
namespace {

// Called first when a connection breaks; the exit handler of that display follows. Xlib's
// own prints a line and exits.
int IgnoreBrokenConnection(Display*) {
    return 0;
}

}  // namespace

DisplayLoss::DisplayLoss() {
    XSetIOErrorHandler(IgnoreBrokenConnection);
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
