#pragma once
// One pattern drawn by the real renderer on the headless backend, as the programs draw it.

#include <functional>
#include <string>

#include "engine/core/Settings.h"
#include "platform/gdi/Framebuffer.h"
#include "shell/BlankPattern.h"

namespace terrix::tool {

struct RenderFrame {
    int width = 640;
    int height = 480;
    int scans = 1;  // the picture is taken after the draw pass of this scan
    Settings settings;
};

// Called as rows are drawn: the scan and how many of its rows are done.
using RenderProgress = std::function<void(int scan, int rowsDone)>;

// The client area after the draw pass of scan `frame.scans`.
platform::Framebuffer RenderPattern(const shell::BlankPattern& pattern, const RenderFrame& frame,
                                    const RenderProgress& progress = {});

}  // namespace terrix::tool
