/*
 * Wraps a window procedure so that each message is appended to one list before the procedure sees
 * it; the queries filter copies out of that list in order of arrival.
 */
#include "platform/testing/MessageRecorder.h"

#include <utility>

namespace terrix::platform::testing {

void MessageRecorder::Record(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    received_.push_back(Received{hwnd, message, wParam, lParam});
}

WNDPROC MessageRecorder::Recording(WNDPROC next) {
    return [this, next = std::move(next)](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        // Recorded before the call, so that messages `next` sends in turn are listed after the one
        // that caused them.
        Record(hwnd, message, wParam, lParam);
        return next(hwnd, message, wParam, lParam);
    };
}

std::vector<Received> MessageRecorder::Of(UINT message, HWND hwnd) const {
    std::vector<Received> out;
    for (const Received& r : received_) {
        if (r.message == message && (!hwnd || r.hwnd == hwnd)) {
            out.push_back(r);
        }
    }
    return out;
}

std::vector<UINT> MessageRecorder::Messages(HWND hwnd) const {
    std::vector<UINT> out;
    for (const Received& r : received_) {
        if (!hwnd || r.hwnd == hwnd) {
            out.push_back(r.message);
        }
    }
    return out;
}

}  // namespace terrix::platform::testing
