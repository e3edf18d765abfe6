#include "platform/system/InputTranslator.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace terrix::platform {

static_assert(sizeof(LPARAM) == 8, "key messages carry their character above bit 32");

namespace {

constexpr WPARAM kButtonBits[] = {MK_LBUTTON, MK_RBUTTON, MK_MBUTTON};
constexpr UINT kButtonDown[] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN};

bool IsMouse(InputKind kind) {
    return kind == InputKind::MouseMove || kind == InputKind::ButtonDown ||
           kind == InputKind::ButtonUp || kind == InputKind::Wheel;
}

}  // namespace

TranslatedInput InputTranslator::Translate(const InputEvent& event, DWORD time) {
    const WPARAM bit = kButtonBits[static_cast<std::size_t>(event.button)];
    if (event.kind == InputKind::Wheel) {
        // A turn of the wheel presses no button.
    } else if (event.kind == InputKind::ButtonDown) {
        buttons_ |= bit;
    } else if (event.kind == InputKind::ButtonUp) {
        buttons_ &= static_cast<WPARAM>(~bit);
    }
    return Describe(event, time, buttons_);
}

EVENTMSG InputTranslator::RecordOf(const InputEvent& event, DWORD time) const {
    return Describe(event, time, buttons_).record;
}

LPARAM InputTranslator::PackPoint(int x, int y) {
    return MAKELPARAM(static_cast<WORD>(static_cast<std::int16_t>(x)),
                      static_cast<WORD>(static_cast<std::int16_t>(y)));
}

TranslatedInput InputTranslator::Describe(const InputEvent& e, DWORD time, WPARAM buttons) {
    TranslatedInput out;
    out.mouse = IsMouse(e.kind);
    MSG& msg = out.message;
    EVENTMSG& record = out.record;
    msg.time = time;
    record.time = time;
    if (out.mouse) {
        const UINT down = kButtonDown[static_cast<std::size_t>(e.button)];
        msg.message = e.kind == InputKind::MouseMove    ? WM_MOUSEMOVE
                      : e.kind == InputKind::ButtonDown ? down
                                                        : down + 1;
        msg.wParam =
            static_cast<WPARAM>(buttons | (e.shift ? MK_SHIFT : 0) | (e.control ? MK_CONTROL : 0));
        if (e.kind == InputKind::Wheel) {
            // The whole word is the distance turned; it goes where the pointer is.
            msg.message = WM_MOUSEWHEEL;
            msg.wParam = static_cast<WPARAM>(static_cast<std::int16_t>(
                std::clamp(e.wheel, static_cast<int>(INT16_MIN), static_cast<int>(INT16_MAX))));
        }
        // The hooks see the point on the screen.
        record.paramL = static_cast<UINT>(e.x);
        record.paramH = static_cast<UINT>(e.y);
    } else {
        // Alt held makes a key a system key, for the window and for the hooks alike.
        const bool down = e.kind == InputKind::KeyDown;
        msg.message = e.alt ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (down ? WM_KEYDOWN : WM_KEYUP);
        msg.wParam = e.virtualKey;
        // Repeat count 1, the scan code, Alt in bit 29, the key down before (a release, or a
        // repeat of a held key) in bit 30, a release in bit 31; the character a key down makes
        // rides in bits 32 to 39 for TranslateMessage, Shift and Control in bits 40 and 41.
        std::uint64_t bits = 1 | (static_cast<std::uint64_t>(e.scanCode) << 16);
        if (e.alt) {
            bits |= 1ull << 29;
        }
        if (e.shift) {
            bits |= 1ull << 40;
        }
        if (e.control) {
            bits |= 1ull << 41;
        }
        if (!down) {
            bits |= (1ull << 30) | (1ull << 31);
        } else {
            if (e.repeat) {
                bits |= 1ull << 30;
            }
            bits |= static_cast<std::uint64_t>(e.character) << 32;
        }
        msg.lParam = static_cast<LPARAM>(bits);
        record.paramL = static_cast<UINT>(e.virtualKey | (e.scanCode << 8));
        record.paramH = 1;
    }
    record.message = msg.message;
    return out;
}

}  // namespace terrix::platform
