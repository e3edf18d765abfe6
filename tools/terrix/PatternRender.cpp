#include "tools/terrix/PatternRender.h"

#include <cassert>

#include "engine/render/GridStrataRenderer.h"
#include "engine/render/ProfileStrataRenderer.h"
#include "platform/classlib/PlainWindow.h"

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
    ProfileStrataRenderer profileRenderer(system_, frame_.settings);
    GridStrataRenderer gridRenderer(system_, frame_.settings, random);
    const bool profiles = pattern.form == shell::PatternForm::Profiles;
    StrataRenderer& renderer =
        profiles ? static_cast<StrataRenderer&>(profileRenderer) : gridRenderer;
    renderer.SetScanObserver([&](int scan) {
        if (scan >= frame_.scans) {
            renderer.RequestStop();
        }
    });
    if (progress) {
        renderer.SetRowObserver(progress);
    }
    bool ok = true;
    if (profiles) {
        profileRenderer.Open(canvas_);
        profileRenderer.Prepare(pattern.xProfile, pattern.yProfile, pattern.colours);
        profileRenderer.Run();
    } else {
        gridRenderer.Open(canvas_);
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
    return *system_.PixelsOf(canvas_);
}

}  // namespace terrix::tool
