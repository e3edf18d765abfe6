#pragma once
// The blank window: hidden, it watches for idleness on a 500 ms timer; once the delay has
// passed (or the user asked for it) it covers the screen, takes the input, and has the
// program's pattern drawn into it scan after scan until a key, a click or a mouse move.

#include <cstdint>
#include <functional>

#include "platform/classlib/Window.h"
#include "shell/PatternDrawer.h"
#include "shell/ProgramDescriptor.h"
#include "shell/ProgramState.h"
#include "shell/ScanPacing.h"

namespace terrix::shell {

class BlankWnd : public platform::Window {
  public:
    // What the blank window tells whoever runs the program; any may be empty. `idle` comes
    // at a tick that finds the window hidden and no drawing on the stack, before it looks
    // for idleness.
    struct Observer {
        std::function<void()> shown;
        std::function<void()> hidden;
        std::function<void()> idle;
    };

    BlankWnd(platform::Application& application, const ProgramDescriptor& program,
             ProgramState& state, Observer observer = {});
    ~BlankWnd() override;

    static constexpr std::string_view kClassName = "BlankWnd";
    static constexpr platform::UINT kTimerId = 1;
    static constexpr platform::UINT kTimerPeriodMs = 500;

    // The idle delay in minutes, from the options' signed 16-bit value.
    void SetDelay(std::int16_t minutes) { delayMinutes_ = minutes; }
    // Blanking starts at the next tick, and at every tick after it until a mouse move.
    void TriggerNow() { triggerRequested_ = true; }
    // What a request from outside the program to end blanking does: the blanking stops as at
    // a key, and a Trigger Now not yet cleared is forgotten as a mouse move forgets it, so
    // that the next tick does not blank again.
    void EndBlanking() {
        triggerRequested_ = false;
        StopBlanking();
    }
    // Whether this tick blanks: a Trigger Now does; idleness past the delay does unless
    // another program asks the display not to blank (a video playing).
    void CheckIdle();

    virtual void StartBlanking();
    virtual void StopBlanking();

    bool shouldBlank() const { return shouldBlank_; }
    bool active() const { return active_; }
    bool triggerRequested() const { return triggerRequested_; }
    bool timerOk() const { return timerOk_; }
    std::int32_t delayMinutes() const { return delayMinutes_; }

  protected:
    ClassInfo GetClassInfo() const override;
    void SetupWindow() override;

  private:
    void ShowBlank();
    void HideBlank();
    platform::LRESULT OnMouseMove(platform::LPARAM lParam);

    ProgramState& state_;
    Observer observer_;
    platform::HBRUSH nullBrush_;  // nothing is erased: the screen stays until drawn over

    bool shouldBlank_ = false;
    bool active_ = false;
    bool triggerRequested_ = false;
    bool timerOk_ = false;
    std::int16_t lastMouseX_ = 0;
    std::int16_t lastMouseY_ = 0;
    std::int32_t delayMinutes_ = 0;
    PatternDrawer drawer_;
    ScanPacing pacing_;
    // A Run (or a wave field's generation) is on the stack: a stop came from inside its pump,
    // which may still dispatch a later tick. That tick does not start a second one on the
    // same renderer; a tick after the first has returned starts the next blanking.
    bool drawing_ = false;
};

}  // namespace terrix::shell
