// A full-screen scan painted pixel by pixel through the brush path (create a brush, select it,
// one Rectangle, select back, delete) beside a direct write of the same colours.

#include <benchmark/benchmark.h>

#include <array>

#include "bench/RatioReporter.h"
#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/classlib/PlainWindow.h"

namespace terrix {
namespace {

using namespace platform;

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

// Colours of a banded pattern, like the renderer's stratum table.
std::array<COLORREF, 256> Colours() {
    std::array<COLORREF, 256> colours{};
    for (int i = 0; i < 256; ++i) {
        // The casts keep the low byte, so the third component wraps: i = 36 gives 252, and i = 37
        // gives 259, stored as 3.
        colours[static_cast<std::size_t>(i)] =
            RGB(static_cast<BYTE>(i), static_cast<BYTE>(255 - i), static_cast<BYTE>(i * 7));
    }
    return colours;
}

COLORREF ColourAt(const std::array<COLORREF, 256>& colours, int x, int y) {
    // Cells 3 pixels wide and 5 high share a colour, and the mask keeps the index inside the
    // table: x = 1919, y = 1079 gives 639 + 215 = 854, which becomes 86.
    return colours[static_cast<std::size_t>((x / 3 + y / 5) & 255)];
}

void BrushPerPixelScan(benchmark::State& state) {
    HeadlessBackend backend(kWidth, kHeight);
    WindowSystem system(backend);
    const HWND hwnd = CreatePlainWindow(system, "Scan", kWidth, kHeight);
    const HDC dc = system.GetDC(hwnd);
    // With the null pen GDI draws no outline and makes a rectangle one pixel smaller on the right
    // and bottom, which the + 2 below relies on.
    system.SelectObject(dc, system.GetStockObject(NULL_PEN));
    const auto colours = Colours();
    for (auto _ : state) {
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const HBRUSH brush = system.CreateSolidBrush(ColourAt(colours, x, y));
                const HGDIOBJ previous = system.SelectObject(dc, brush);
                // Right and bottom are exclusive and the null pen takes one more off, so x + 2, y
                // + 2 fills just the pixel (x, y).
                system.Rectangle(dc, x, y, x + 2, y + 2);
                // The old brush goes back first, because a GDI object must not be deleted while it
                // is selected into a DC.
                system.SelectObject(dc, previous);
                system.DeleteObject(brush);
            }
        }
        benchmark::DoNotOptimize(system.PixelsOf(hwnd)->data());
    }
    system.ReleaseDC(hwnd, dc);
}
BENCHMARK(BrushPerPixelScan)->Unit(benchmark::kMillisecond);

void DirectWriteScan(benchmark::State& state) {
    Framebuffer pixels(kWidth, kHeight);
    const auto colours = Colours();
    for (auto _ : state) {
        for (int y = 0; y < kHeight; ++y) {
            Pixel* row = pixels.row(y);
            for (int x = 0; x < kWidth; ++x) {
                row[x] = PixelOf(ColourAt(colours, x, y));
            }
            // Reported once per finished row; the bottom edge is exclusive, so y to y + 1 is one
            // row.
            pixels.MarkChanged(RECT{0, y, kWidth, y + 1});
        }
        benchmark::DoNotOptimize(pixels.data());
    }
}
BENCHMARK(DirectWriteScan)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace terrix

int main(int argc, char** argv) {
    // The names must match the functions given to BENCHMARK. The renderer and PNG ones are
    // registered in RendererBench.cpp, which has no main, so it has to be linked into this binary.
    // RendererScanShaded is both measured against a baseline and a baseline itself.
    return terrix::bench::RunWithRatios(argc, argv,
                                        {{"BrushPerPixelScan", "DirectWriteScan"},
                                         {"RendererScanUnshaded", "DirectWriteScan"},
                                         {"RendererScanShaded", "DirectWriteScan"},
                                         {"RendererScanShadedLowest", "DirectWriteScan"},
                                         {"RendererScanShadedStripes", "DirectWriteScan"},
                                         {"PngEncode1080p", "RendererScanShaded"}});
}
