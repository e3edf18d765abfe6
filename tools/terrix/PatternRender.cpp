/*
 * Draws one pattern off screen with the programs' own renderer and returns the canvas pixels. The
 * constructor makes the canvas once, and Draw builds a new drawer for each pattern on it.
 */
#include "tools/terrix/PatternRender.h"

#include <cassert>

#include "platform/classlib/PlainWindow.h"
#include "shell/PatternDrawer.h"

namespace terrix::tool {

using namespace platform;

PatternRender::PatternRender(const RenderFrame& frame)
    : frame_(frame), backend_(frame.width, frame.height), system_(backend_) {
    // A hidden window: nothing is presented, so drawing never waits for a frame.
    canvas_ = CreatePlainWindow(system_, "Render", frame.width, frame.height,
                                HBRUSH{system_.GetStockObject(BLACK_BRUSH)});
    assert(canvas_);
}

const Framebuffer& PatternRender::Draw(const shell::BlankPattern& pattern,
                                       const RenderProgress& progress) {
    RandomSource random;
    shell::PatternDrawer drawer(system_, frame_.settings, random, pattern.form);
    StrataRenderer& renderer = drawer.renderer();
    // The renderer is asked to stop from inside its own run, once the wanted scan is reached. The
    // observers must be set before Run.
    renderer.SetScanObserver([&](int scan) {
        if (scan >= frame_.scans) {
            renderer.RequestStop();
        }
    });
    if (progress) {
        renderer.SetRowObserver(progress);
    }
    renderer.Open(canvas_);
    if (drawer.Prepare(pattern, WaveFunctionOf(pattern.wave))) {
        renderer.Run();
    }
    renderer.Close();
    // When Prepare fails nothing is run, and the canvas is returned as it stands.
    return *system_.PixelsOf(canvas_);
}

}  // namespace terrix::tool
