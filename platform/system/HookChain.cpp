/*
 * Keeps hooks in install order and runs them from the newest down. Install returns the link of the
 * hook below, which CallNext takes to find where to go on.
 */
#include "platform/system/HookChain.h"

#include <iterator>

namespace terrix::platform {

HHOOK HookChain::Install(HOOKPROC proc) {
    const HHOOK below{hooks_.empty() ? 0 : hooks_.back().link};
    hooks_.push_back(Hook{nextLink_++, proc});
    return below;
}

bool HookChain::Remove(HOOKPROC proc) {
    for (auto it = hooks_.rbegin(); it != hooks_.rend(); ++it) {
        if (it->proc == proc) {
            hooks_.erase(std::next(it).base());
            return true;
        }
    }
    return false;
}

LRESULT HookChain::CallNext(int code, WPARAM wParam, LPARAM lParam, const HHOOK* next) const {
    if (next == nullptr || !*next) {
        return 0;
    }
    for (auto it = hooks_.rbegin(); it != hooks_.rend(); ++it) {
        // Links only grow, so a removed hook is skipped: with 4 and 6 left of 4, 5, 6, a next of 5
        // reaches 4.
        if (it->link <= next->value) {
            // The hook may change the chain while it runs: nothing of it is read afterwards.
            const HOOKPROC proc = it->proc;
            return proc(code, wParam, lParam);
        }
    }
    return 0;
}

void HookChain::Record(const EVENTMSG& record) const {
    if (hooks_.empty()) {
        return;
    }
    // The hook gets a copy, so its changes never reach the caller's record.
    EVENTMSG copy = record;
    const HOOKPROC top = hooks_.back().proc;
    top(HC_ACTION, 0, reinterpret_cast<LPARAM>(&copy));
}

}  // namespace terrix::platform
