#include "tools/terrix/PatternRender.h"

#include <cassert>

#include "engine/GridStrataRenderer.h"
#include "engine/ProfileStrataRenderer.h"
#include "platform/WindowSystem.h"
#include "platform/headless/HeadlessBackend.h"

namespace terrix::tool {

using namespace platform;

platform::Framebuffer RenderPattern(const PatternToRender& pattern, const RenderFrame& frame,
                                    const RenderProgress& progress) {
    HeadlessBackend backend(frame.width, frame.height);
    WindowSystem system(backend);
    WNDCLASS wc;
    wc.lpszClassName = "Render";
    wc.lpfnWndProc = [&system](HWND h, UINT m, WPARAM w, LPARAM l) {
        return system.DefWindowProc(h, m, w, l);
    };
    wc.hbrBackground = HBRUSH{system.GetStockObject(BLACK_BRUSH)};
    system.RegisterClass(wc);
    // A hidden window: nothing is presented, so drawing never waits for a frame.
    const HWND canvas =
        system.CreateWindow("Render", "", WS_POPUP, 0, 0, frame.width, frame.height, HWND{});
    assert(canvas);

    RandomSource random;
    ProfileStrataRenderer profileRenderer(system, frame.settings);
    GridStrataRenderer gridRenderer(system, frame.settings, random);
    StrataRenderer& renderer =
        pattern.program <= 2 ? static_cast<StrataRenderer&>(profileRenderer) : gridRenderer;
    renderer.SetScanObserver([&](int scan) {
        if (scan >= frame.scans) {
            renderer.RequestStop();
        }
    });
    if (progress) {
        renderer.SetRowObserver(progress);
    }
    bool ok = true;
    if (pattern.program <= 2) {
        profileRenderer.Open(canvas);
        profileRenderer.Prepare(pattern.xProfile, pattern.yProfile, pattern.colours);
        profileRenderer.Run();
    } else {
        gridRenderer.Open(canvas);
        if (pattern.program == 3) {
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
