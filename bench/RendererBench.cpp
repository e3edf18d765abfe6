// A full-screen scan of a profile pattern by the strata renderer, with shadowing off and on;
// the direct write of PlatformBench.cpp is their baseline. The shaded scan is in turn the
// baseline of writing its picture as a PNG file, as `terrix render` does after drawing.

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "engine/render/ProfileStrataRenderer.h"
#include "platform/classlib/PlainWindow.h"
#include "platform/gdi/Png.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/testing/ScratchFolder.h"

namespace terrix {
namespace {

using namespace platform;

// A smooth quarter wave of 40 heights (a period of 160) and a ramp of 120 (period 120).
ProfileRec Wave() {
    ProfileRec p;
    p.kind = 0;
    p.lastIndex = 39;
    for (int i = 0; i < 40; ++i) {
        p.heights[static_cast<std::size_t>(i)] =
            static_cast<std::int16_t>(std::lround(50 * std::sin(i * 3.14159 / 80)));
    }
    return p;
}

ProfileRec Ramp() {
    ProfileRec p;
    p.kind = 1;
    p.lastIndex = 59;
    for (int i = 0; i < 60; ++i) {
        p.heights[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(i - 30);
    }
    return p;
}

ColourRec Bands() {
    ColourRec c;
    c.first = -126;
    c.last = 126;
    for (int h = -126; h <= 126; ++h) {
        c.colour(h) = MakeColour(static_cast<std::uint8_t>(h * 7), static_cast<std::uint8_t>(h * 3),
                                 static_cast<std::uint8_t>(128 + h));
    }
    return c;
}

void RendererScan(benchmark::State& state, bool shadowing) {
    HeadlessBackend backend(1920, 1080);
    WindowSystem system(backend);
    const HWND hwnd = CreatePlainWindow(system, "Scan", 1920, 1080);
    Settings settings;
    settings.shadowing = shadowing;
    ProfileStrataRenderer renderer(system, settings);
    renderer.SetScanObserver([&](int) { renderer.RequestStop(); });
    const ProfileRec x = Wave();
    const ProfileRec y = Ramp();
    const ColourRec colours = Bands();
    for (auto _ : state) {
        renderer.Open(hwnd);
        renderer.Prepare(x, y, colours);
        renderer.Run();
        renderer.Close();
        benchmark::DoNotOptimize(system.PixelsOf(hwnd)->data());
    }
}

void RendererScanUnshaded(benchmark::State& state) {
    RendererScan(state, false);
}
void RendererScanShaded(benchmark::State& state) {
    RendererScan(state, true);
}
BENCHMARK(RendererScanUnshaded)->Unit(benchmark::kMillisecond);
BENCHMARK(RendererScanShaded)->Unit(benchmark::kMillisecond);

void PngEncode1080p(benchmark::State& state) {
    HeadlessBackend backend(1920, 1080);
    WindowSystem system(backend);
    const HWND hwnd = CreatePlainWindow(system, "Scan", 1920, 1080);
    Settings settings;
    settings.shadowing = true;
    ProfileStrataRenderer renderer(system, settings);
    renderer.SetScanObserver([&](int) { renderer.RequestStop(); });
    renderer.Open(hwnd);
    renderer.Prepare(Wave(), Ramp(), Bands());
    renderer.Run();
    renderer.Close();
    const Framebuffer& picture = *system.PixelsOf(hwnd);
    const testing::ScratchFolder scratch{"png-bench"};
    const std::string path = scratch.Path("scan.png");
    std::string error;
    for (auto _ : state) {
        if (!WritePng(path, picture, RECT{0, 0, 1920, 1080}, error)) {
            state.SkipWithError(error.c_str());
            break;
        }
    }
    std::error_code ignored;
    state.counters["kB"] = static_cast<double>(std::filesystem::file_size(path, ignored)) / 1024;
}
BENCHMARK(PngEncode1080p)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace terrix
