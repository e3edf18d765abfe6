/*
 * Joins the session bus for the life of one object. The constructor opens the connection and hangs
 * a query on the program state, Observe wraps the event callbacks so that the bus hears of
 * blanking, and the destructor takes the query away again. A null bus_ stands for no connection,
 * and events then pass through unchanged.
 */
#include "shell/ScreenSaverService.h"

#include <cstdio>
#include <string>

#include "shell/BusHolds.h"

namespace terrix::shell {

ScreenSaverService::ScreenSaverService(platform::WindowSystem& system, ProgramState& state,
                                       std::string_view programName)
    : state_(state) {
    const std::string address = system.backend().SessionBusAddress();
    if (address.empty()) {
        return;  // a bare display: nobody there to ask us not to blank
    }
    platform::ScreenSaverBus::Answers answers;
    // As input anywhere on the display would: through the idle hook, for every program.
    answers.userActivity = [&system] {
        system.RecordForeignInput(
            platform::EVENTMSG{platform::WM_MOUSEMOVE, 0, 0, system.GetTickCount()});
    };
    std::string problem;
    bus_ = platform::ScreenSaverBus::Open(address, true, system.backend().watched(),
                                          std::move(answers), problem);
    if (!bus_) {
        std::fprintf(stderr, "%.*s: %s: players' requests not to blank are not seen there\n",
                     static_cast<int>(programName.size()), programName.data(), problem.c_str());
        return;
    }
    // The query captures this and reads bus_, so it must be gone from state_ before this object
    // is; the destructor sees to that.
    state_.otherInhibition = [this] { return BusInhibition(*bus_); };
}

ScreenSaverService::~ScreenSaverService() {
    if (bus_) {
        state_.otherInhibition = nullptr;
    }
}

ProgramEvents ScreenSaverService::Observe(ProgramEvents events) {
    if (!bus_) {
        return events;
    }
    // `told` copies the earlier callback before the assignment replaces it. The wrapper holds
    // this, so the events must not fire after this object ends.
    events.blankingStarted = [this, told = events.blankingStarted] {
        bus_->SetBlanking(true);
        if (told) {
            told();
        }
    };
    events.blankingEnded = [this, told = events.blankingEnded] {
        bus_->SetBlanking(false);
        if (told) {
            told();
        }
    };
    return events;
}

}  // namespace terrix::shell
