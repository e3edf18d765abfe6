#include "platform/system/MessageQueue.h"

#include <algorithm>

namespace terrix::platform {

namespace {

constexpr std::size_t kNoKey = static_cast<std::size_t>(-1);

// Which key or button a message presses or releases, if any.
std::size_t PressableOf(const MSG& msg, bool& press) {
    switch (msg.message) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            press = true;
            return static_cast<std::size_t>(msg.wParam & 0xFF);
        case WM_KEYUP:
        case WM_SYSKEYUP:
            press = false;
            return static_cast<std::size_t>(msg.wParam & 0xFF);
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            press = true;
            return 256;
        case WM_LBUTTONUP:
            press = false;
            return 256;
        case WM_RBUTTONDOWN:
            press = true;
            return 257;
        case WM_RBUTTONUP:
            press = false;
            return 257;
        case WM_MBUTTONDOWN:
            press = true;
            return 258;
        case WM_MBUTTONUP:
            press = false;
            return 258;
        default:
            return kNoKey;
    }
}

}  // namespace

bool MessageQueue::PostInput(const MSG& msg) {
    if (msg.message == WM_MOUSEMOVE && Coalesce(msg)) {
        ++figures_.coalescedMoves;
        ++arrivals_;
        return true;
    }
    bool press = false;
    const std::size_t key = PressableOf(msg, press);
    // The release of a press that was queued is owed to the window that saw the press.
    const bool owed = key != kNoKey && !press && pressed_[key];
    const std::size_t room = owed ? kMostQueuedInput : kInputCapacity;
    if (inputCount_ >= room) {
        ++figures_.droppedInput;
        return false;
    }
    if (key != kNoKey) {
        pressed_[key] = press;
    }
    Push(msg, true);
    return true;
}

bool MessageQueue::Coalesce(const MSG& move) {
    // The last input message, and the input message before it.
    auto last = messages_.rend();
    auto before = messages_.rend();
    for (auto it = messages_.rbegin(); it != messages_.rend(); ++it) {
        if (!it->input) {
            continue;
        }
        if (last == messages_.rend()) {
            last = it;
            continue;
        }
        before = it;
        break;
    }
    const auto sameRun = [&move](const MSG& m) {
        return m.message == WM_MOUSEMOVE && m.hwnd == move.hwnd && m.wParam == move.wParam;
    };
    if (last == messages_.rend() || !sameRun(last->msg)) {
        return false;
    }
    // A move to where the last one went adds nothing. Otherwise the last move may take the
    // new place only if the pointer does not come back to where it was before that move: a
    // window that compares each place with the one before (the blank window ends at a move
    // to a new place) would otherwise miss the change. Some windows take (0, 0) for no place
    // at all, so a run through it keeps its moves.
    const bool same = last->msg.lParam == move.lParam;
    const bool keepsChange = before != messages_.rend() && sameRun(before->msg) &&
                             before->msg.lParam != 0 && last->msg.lParam != 0 &&
                             before->msg.lParam != move.lParam;
    if (!same && !keepsChange) {
        return false;
    }
    last->msg.lParam = move.lParam;
    last->msg.pt = move.pt;
    last->msg.time = move.time;
    return true;
}

void MessageQueue::Push(const MSG& msg, bool input) {
    messages_.push_back(Queued{msg, input});
    inputCount_ += input ? 1 : 0;
    ++arrivals_;
    NoteSize();
}

void MessageQueue::NoteSize() {
    figures_.mostQueued = std::max(figures_.mostQueued, messages_.size());
    figures_.mostInput = std::max(figures_.mostInput, inputCount_);
}

void MessageQueue::RemoveFor(HWND hwnd) {
    std::erase_if(messages_, [&](const Queued& q) {
        if (q.msg.hwnd != hwnd) {
            return false;
        }
        inputCount_ -= q.input ? 1 : 0;
        return true;
    });
}

void MessageQueue::PostQuit(int exitCode) {
    quitPending_ = true;
    quitCode_ = exitCode;
}

}  // namespace terrix::platform
