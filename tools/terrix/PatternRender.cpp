#include "tools/terrix/PatternRender.h"

#include <cassert>

#include "engine/render/GridStrataRenderer.h"
#include "engine/render/ProfileStrataRenderer.h"
#include "platform/classlib/PlainWindow.h"
#include "platform/headless/HeadlessBackend.h"

namespace terrix::tool {

using namespace platform;

platform::Framebuffer RenderPattern(const shell::BlankPattern& pattern, const RenderFrame& frame,
                                    const RenderProgress& progress) {
    HeadlessBackend backend(frame.width, frame.height);
    WindowSystem system(backend);
    // A hidden window: nothing is presented, so drawing never waits for a frame.
    const HWND canvas = CreatePlainWindow(system, "Render", frame.width, frame.height,
                                          HBRUSH{system.GetStockObject(BLACK_BRUSH)});
    assert(canvas);

    RandomSource random;
    ProfileStrataRenderer profileRenderer(system, frame.settings);
    GridStrataRenderer gridRenderer(system, frame.settings, random);
    const bool profiles = pattern.form == shell::PatternForm::Profiles;
    StrataRenderer& renderer =
        profiles ? static_cast<StrataRenderer&>(profileRenderer) : gridRenderer;
    renderer.SetScanObserver([&](int scan) {
        if (scan >= frame.scans) {
            renderer.RequestStop();
        }
    });
    if (progress) {
        renderer.SetRowObserver(progress);
    }
    bool ok = true;
    if (profiles) {
        profileRenderer.Open(canvas);
        profileRenderer.Prepare(pattern.xProfile, pattern.yProfile, pattern.colours);
        profileRenderer.Run();
    } else {
        gridRenderer.Open(canvas);
        if (pattern.form == shell::PatternForm::SeededField) {
            gridRenderer.Prepare(pattern.seed, pattern.colours);
        } else {
            gridRenderer.Prepare(pattern.seed, pattern.colours, WaveFunctionOf(pattern.wave), ok);
        }
        if (ok) {
            gridRenderer.Run();
        }
    }
    renderer.Close();
    return *system.PixelsOf(canvas);
}

}  // namespace terrix::tool
