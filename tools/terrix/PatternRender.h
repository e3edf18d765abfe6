#pragma once
// One pattern drawn by the real renderer on the headless backend, as the programs draw it.

#include <functional>
#include <string>

#include "engine/core/PatternRecords.h"
#include "engine/core/Settings.h"
#include "generators/SeedText.h"
#include "generators/WaveField.h"
#include "platform/gdi/Framebuffer.h"

namespace terrix::tool {

struct PatternToRender {
    int program = 1;
    // Programs 1 and 2: the profiles and their colours (for 2, the ramp built from them).
    ProfileRec xProfile;
    ProfileRec yProfile;
    // Programs 1, 3 and 4.
    ColourRec colours;
    // Programs 3 and 4.
    SeedText seed;
    WaveKind wave = WaveKind::Sine;
};

struct RenderFrame {
    int width = 640;
    int height = 480;
    int scans = 1;  // the picture is taken after the draw pass of this scan
    Settings settings;
};

// Called as rows are drawn: the scan and how many of its rows are done.
using RenderProgress = std::function<void(int scan, int rowsDone)>;

// The client area after the draw pass of scan `frame.scans`.
platform::Framebuffer RenderPattern(const PatternToRender& pattern, const RenderFrame& frame,
                                    const RenderProgress& progress = {});

}  // namespace terrix::tool
