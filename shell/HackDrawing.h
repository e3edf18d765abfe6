#pragma once
// What a hack draws: the program's pattern, scan after scan at the blank window's pace, into
// one window, from a fresh scan whenever that window's size changes.

#include "platform/system/WindowSystem.h"
#include "shell/BlankPattern.h"
#include "shell/PatternDrawer.h"
#include "shell/ProgramState.h"
#include "shell/ScanPacing.h"

namespace terrix::shell {

class HackDrawing {
  public:
    // Draws the current pattern of `state`, which must outlive this, with its options.
    HackDrawing(platform::WindowSystem& system, PatternForm form, ProgramState& state);

    // Draws into the window until Stop; returns then. It pumps the message queue, whose
    // handlers may call Restart and Stop. A call while one runs does nothing.
    void DrawInto(platform::HWND window);
    // The window's size has changed: the scan in hand is given up, and the pattern drawn
    // again from its first scan at the new size.
    void Restart();
    // No more drawing; the window's device context is given back.
    void Stop();

  private:
    ProgramState& state_;
    BlankPattern pattern_;
    PatternDrawer drawer_;
    ScanPacing pacing_;
    bool drawing_ = false;
    bool restart_ = false;
    bool stopped_ = false;
};

}  // namespace terrix::shell
