#pragma once

// The journal-record hooks of a program, newest on top. Every input event is handed to the
// top hook, which passes it down with DefHookProc and the link it was given when installed.

#include <cstdint>
#include <vector>

#include "platform/base/Types.h"

namespace terrix::platform {

class HookChain {
  public:
    // Puts `proc` on top; returns the link to the hook below it, none for the first.
    HHOOK Install(HOOKPROC proc);
    // Takes out the newest installation of `proc`.
    bool Remove(HOOKPROC proc);
    bool empty() const { return hooks_.empty(); }

    // Passes a call on to the hook that `next` names; if that one has gone, to the next one
    // still installed below it. 0 when there is none.
    LRESULT CallNext(int code, WPARAM wParam, LPARAM lParam, const HHOOK* next) const;
    // Hands one event to the top hook, as a copy: a hook may write to what it is handed.
    void Record(const EVENTMSG& record) const;

  private:
    struct Hook {
        std::uint32_t link = 0;  // names it; handed to the hook installed above it
        HOOKPROC proc = nullptr;
    };
    std::vector<Hook> hooks_;  // in order of installation
    std::uint32_t nextLink_ = 1;
};

}  // namespace terrix::platform
