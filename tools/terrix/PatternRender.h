#pragma once
// One pattern drawn by the real renderer on the headless backend, as the programs draw it.

#include <functional>
#include <string>

#include "engine/core/Settings.h"
#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/gdi/Framebuffer.h"
#include "platform/system/WindowSystem.h"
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

// A canvas of the frame's size on a headless backend of its own. The picture stays in the
// canvas window's pixels, where the renderer drew it: an 8K picture is held once.
class PatternRender {
  public:
    explicit PatternRender(const RenderFrame& frame);
    PatternRender(const PatternRender&) = delete;
    PatternRender& operator=(const PatternRender&) = delete;

    // The client area after the draw pass of scan `frame.scans`, valid while this lives.
    const platform::Framebuffer& Draw(const shell::BlankPattern& pattern,
                                      const RenderProgress& progress = {});

  private:
    RenderFrame frame_;
    platform::HeadlessBackend backend_;
    platform::WindowSystem system_;
    platform::HWND canvas_;
};

}  // namespace terrix::tool
