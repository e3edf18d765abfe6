// A full-screen scan of a profile pattern by the strata renderer, with shadowing off and on,
// and shaded scans of patterns with heights far outside every scheme, as a hand-edited
// pattern file can hold them; the direct write of PlatformBench.cpp is their baseline. The
// shaded scan is in turn the baseline of writing its picture as a PNG file, as `terrix render`
// does after drawing.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/ProfileStrataRenderer.h"
#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/classlib/PlainWindow.h"
#include "platform/gdi/Png.h"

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

// The lowest height everywhere, in periods of 160 and 120.
ProfileRec Lowest(std::uint8_t kind, int count) {
    ProfileRec p;
    p.kind = kind;
    p.lastIndex = static_cast<std::int16_t>(count - 1);
    std::fill_n(p.heights.begin(), count, std::int16_t{-32768});
    return p;
}

// 0 and -32768 in turn, in periods of 160 and 120: half the diagonals of the field hold only
// -32768 while the highest height of the field is 0.
ProfileRec Stripes(int period) {
    ProfileRec p;
    p.kind = 2;
    p.lastIndex = static_cast<std::int16_t>(period - 1);
    for (int i = 0; i < period; ++i) {
        p.heights[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(i % 2 == 0 ? 0 : -32768);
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

void RendererScan(benchmark::State& state, bool shadowing, const ProfileRec& x,
                  const ProfileRec& y) {
    HeadlessBackend backend(1920, 1080);
    WindowSystem system(backend);
    const HWND hwnd = CreatePlainWindow(system, "Scan", 1920, 1080);
    Settings settings;
    settings.shadowing = shadowing;
    ProfileStrataRenderer renderer(system, settings);
    renderer.SetScanObserver([&](int) { renderer.RequestStop(); });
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
    RendererScan(state, false, Wave(), Ramp());
}
void RendererScanShaded(benchmark::State& state) {
    RendererScan(state, true, Wave(), Ramp());
}
void RendererScanShadedLowest(benchmark::State& state) {
    RendererScan(state, true, Lowest(0, 40), Lowest(1, 60));
}
void RendererScanShadedStripes(benchmark::State& state) {
    RendererScan(state, true, Stripes(160), Stripes(120));
}
BENCHMARK(RendererScanUnshaded)->Unit(benchmark::kMillisecond);
BENCHMARK(RendererScanShaded)->Unit(benchmark::kMillisecond);
BENCHMARK(RendererScanShadedLowest)->Unit(benchmark::kMillisecond);
BENCHMARK(RendererScanShadedStripes)->Unit(benchmark::kMillisecond);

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
    // Encoded into memory, so the figure is the encoder's and not the disk's.
    std::vector<std::uint8_t> encoded;
    encoded.reserve(std::size_t{8} << 20);
    const PngBytesOut keep = [&](const std::uint8_t* data, std::size_t size) {
        encoded.insert(encoded.end(), data, data + size);
        return true;
    };
    const PngRows rows = [&](int y) { return picture.row(y); };
    std::string reason;
    for (auto _ : state) {
        encoded.clear();
        if (!EncodePng(picture.width(), picture.height(), rows, keep, reason)) {
            state.SkipWithError(reason.c_str());
            break;
        }
    }
    state.counters["kB"] = static_cast<double>(encoded.size()) / 1024;
}
BENCHMARK(PngEncode1080p)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace terrix
