#include "shell/HackDrawing.h"

namespace terrix::shell {

HackDrawing::HackDrawing(platform::WindowSystem& system, PatternForm form, ProgramState& state)
    : state_(state),
      pattern_(BlankPatternOf(state.config)),
      drawer_(system, SettingsOf(state.config), state.random, form),
      pacing_(system, drawer_.renderer()) {}

void HackDrawing::DrawInto(platform::HWND window) {
    if (drawing_ || stopped_) {
        return;
    }
    drawing_ = true;
    StrataRenderer& renderer = drawer_.renderer();
    do {
        restart_ = false;
        // Open takes the window's size as it is now.
        renderer.Open(window);
        // A wave field's generation pumps the queue: a resize meanwhile ends it early.
        if (drawer_.Prepare(pattern_, state_.currentWave) && !restart_ && !stopped_) {
            renderer.Run();
        }
        renderer.Close();
    } while (restart_ && !stopped_);
    drawing_ = false;
}

void HackDrawing::Restart() {
    if (drawing_ && !stopped_) {
        restart_ = true;
        drawer_.renderer().RequestStop();
    }
}

void HackDrawing::Stop() {
    stopped_ = true;
    restart_ = false;
    drawer_.renderer().Close();
}

}  // namespace terrix::shell
