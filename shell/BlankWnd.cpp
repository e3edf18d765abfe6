#include "shell/BlankWnd.h"

#include "idlehook/IdleHook.h"
#include "platform/classlib/Application.h"

namespace terrix::shell {

using namespace platform;

BlankWnd::BlankWnd(Application& application, const ProgramDescriptor& program, ProgramState& state,
                   Observer observer)
    : Window(application, nullptr, ""),
      state_(state),
      observer_(std::move(observer)),
      drawer_(application.system(), SettingsOf(state.config), state.random, program.form),
      pacing_(application.system(), drawer_.renderer()) {
    attributes().style = WS_POPUP;
    nullBrush_ = HBRUSH{system().GetStockObject(NULL_BRUSH)};
    if (program.form == PatternForm::WaveField) {
        state_.currentWave = ListedWave(state_.config);
    }
    OnMessage(WM_TIMER, [this](WPARAM, LPARAM) -> LRESULT {
        if (!active_ && !drawing_ && observer_.idle) {
            observer_.idle();
        }
        CheckIdle();
        if (shouldBlank_) {
            StartBlanking();
        }
        return 0;
    });
    OnMessage(WM_MOUSEMOVE, [this](WPARAM, LPARAM lParam) { return OnMouseMove(lParam); });
    for (const UINT ending : {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN}) {
        OnMessage(ending, [this](WPARAM, LPARAM) -> LRESULT {
            StopBlanking();
            return 0;
        });
    }
    for (const UINT key : {WM_KEYDOWN, WM_SYSKEYDOWN}) {
        OnMessage(key, [this](WPARAM, LPARAM lParam) -> LRESULT {
            // A key that was down already repeats while it is held: it was pressed before
            // this blanking was shown (a press since would have ended it), so it does not end
            // it. Otherwise a key held across the hiding would end every blanking after.
            if (!KeyWasDown(lParam)) {
                StopBlanking();
            }
            return 0;
        });
    }
}

BlankWnd::~BlankWnd() {
    // Going with the program: the screen is given back, but nobody is told any more.
    observer_ = {};
    StopBlanking();
    if (timerOk_ && handle()) {
        system().KillTimer(handle(), kTimerId);
    }
}

Window::ClassInfo BlankWnd::GetClassInfo() const {
    ClassInfo info;
    info.name = std::string(kClassName);
    info.cursor = HCURSOR{};
    info.background = nullBrush_;
    return info;
}

void BlankWnd::SetupWindow() {
    timerOk_ = system().SetTimer(handle(), kTimerId, kTimerPeriodMs) != 0;
    if (!timerOk_) {
        system().MessageBox(handle(), "No more timers available. Blanking will not occur.", "ERROR",
                            MB_ICONSTOP | MB_OK);
    }
}

void BlankWnd::CheckIdle() {
    if (active_) {
        shouldBlank_ = false;
    } else if (triggerRequested_) {
        shouldBlank_ = true;
    } else {
        // The product and the difference wrap as 32-bit values do, and compare signed: a
        // negative delay blanks at once, and the tick count's wrap gives a small elapsed time.
        const auto limit = static_cast<std::int32_t>(static_cast<std::uint32_t>(delayMinutes_) *
                                                     std::uint32_t{60000});
        const std::uint32_t last = GETLASTEVENTTIME();
        const std::uint32_t now = system().GetTickCount();
        const auto elapsed = static_cast<std::int32_t>(now - last);
        // Another program asking the display or the session bus not to blank (a video) holds
        // back only what idleness starts, never the user's own Trigger Now; asked only when it
        // would blank.
        shouldBlank_ = elapsed > limit && !system().backend().BlankingInhibition().has_value() &&
                       !(state_.otherInhibition && state_.otherInhibition().has_value());
    }
}

void BlankWnd::StartBlanking() {
    if (active_ || drawing_) {
        return;
    }
    ShowBlank();
    StrataRenderer& renderer = drawer_.renderer();
    renderer.Open(handle());
    struct Drawing {
        bool& flag;
        explicit Drawing(bool& f) : flag(f) { flag = true; }
        ~Drawing() { flag = false; }
        Drawing(const Drawing&) = delete;
        Drawing& operator=(const Drawing&) = delete;
    } drawing(drawing_);
    const BlankPattern pattern = BlankPatternOf(state_.config);
    // A wave field's generation pumps the queue, and input meanwhile hides the window.
    if (drawer_.Prepare(pattern, state_.currentWave)) {
        renderer.Run();
    }
}

void BlankWnd::StopBlanking() {
    if (!active_) {
        return;
    }
    StrataRenderer& renderer = drawer_.renderer();
    renderer.RequestStop();
    renderer.Close();
    HideBlank();
}

void BlankWnd::ShowBlank() {
    lastMouseX_ = 0;
    lastMouseY_ = 0;
    active_ = true;
    system().ShowWindow(handle(), SW_SHOWMAXIMIZED);
    system().SetCapture(handle());
    if (observer_.shown) {
        observer_.shown();
    }
}

void BlankWnd::HideBlank() {
    active_ = false;
    system().ReleaseCapture(handle());
    system().ShowWindow(handle(), SW_HIDE);
    if (observer_.hidden) {
        observer_.hidden();
    }
}

LRESULT BlankWnd::OnMouseMove(LPARAM lParam) {
    const auto x = static_cast<std::int16_t>(LOWORD(lParam));
    const auto y = static_cast<std::int16_t>(HIWORD(lParam));
    if (triggerRequested_) {
        triggerRequested_ = false;
    } else if (active_ && (lastMouseX_ != 0 || lastMouseY_ != 0) &&
               (lastMouseX_ != x || lastMouseY_ != y)) {
        StopBlanking();
    }
    lastMouseX_ = x;
    lastMouseY_ = y;
    return 0;
}

}  // namespace terrix::shell
