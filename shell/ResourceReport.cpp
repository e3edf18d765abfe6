/*
 * Wraps a program's event callbacks so that a finished blanking leads to one line of resource
 * counts. The start of a blanking marks a line as due, and the next idle tick writes it and clears
 * the mark. The wrapped callbacks hold `this`, so the report must outlive the events it returns.
 */
#include "shell/ResourceReport.h"

#include <cstdio>
#include <utility>

namespace terrix::shell {

ResourceReport::ResourceReport(const platform::WindowSystem& system, std::string_view programName,
                               LineSink sink)
    : system_(system), programName_(programName), sink_(std::move(sink)) {}

ProgramEvents ResourceReport::Observe(ProgramEvents events) {
    events.blankingStarted = [this, theirs = std::move(events.blankingStarted)] {
        if (theirs) {
            theirs();
        }
        ++blankings_;
        due_ = true;
    };
    events.idleTick = [this, theirs = std::move(events.idleTick)] {
        if (theirs) {
            theirs();
        }
        OnIdleTick();
    };
    return events;
}

void ResourceReport::OnIdleTick() {
    // Idle ticks keep coming, but only the first of a spell reports; `due_` starts true, so the
    // first line says 0 blankings.
    if (!due_) {
        return;
    }
    due_ = false;
    const platform::GdiCounts gdi = system_.LiveGdi();
    char line[160];
    std::snprintf(line, sizeof line,
                  "%s: idle after %d blankings: %d GDI objects, %d device contexts, %zu timers",
                  programName_.c_str(), blankings_, gdi.objects, gdi.deviceContexts,
                  system_.TimerCount());
    sink_(line);
}

}  // namespace terrix::shell
