#pragma once
// A window on the headless backend for a renderer to draw into, and its picture.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <vector>

#include "engine/core/PatternRecords.h"
#include "engine/core/Settings.h"
#include "engine/core/tests/RecordBuilders.h"
#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/system/WindowSystem.h"
#include "platform/testing/QueueDrain.h"

namespace terrix::testing {

class RendererTest : public ::testing::Test {
  protected:
    RendererTest() : system(backend) {
        platform::WNDCLASS wc;
        wc.lpszClassName = "Canvas";
        wc.lpfnWndProc = [this](platform::HWND h, platform::UINT m, platform::WPARAM w,
                                platform::LPARAM l) -> platform::LRESULT {
            if (auto it = handlers.find(m); it != handlers.end()) {
                it->second();
                return 0;
            }
            return system.DefWindowProc(h, m, w, l);
        };
        // Black, which no test pattern uses, shows what was never painted.
        wc.hbrBackground = platform::HBRUSH{system.GetStockObject(platform::BLACK_BRUSH)};
        system.RegisterClass(wc);
        backend.EndAt(600'000);
    }

    platform::HWND MakeCanvas(int width, int height) {
        return system.CreateWindow("Canvas", "", platform::WS_POPUP, 0, 0, width, height,
                                   platform::HWND{});
    }

    // A canvas on the screen and active, so that keys reach it, with its first paint and
    // frame already done.
    platform::HWND ShowCanvas(int width, int height) {
        const platform::HWND canvas = MakeCanvas(width, height);
        system.ShowWindow(canvas, platform::SW_SHOWNORMAL);
        platform::testing::DrainQueue(system);
        return canvas;
    }

    // The canvas's pixels as colours, [y][x].
    std::vector<std::vector<COLORREF>> Picture(platform::HWND canvas) const {
        platform::RECT area;
        const platform::Framebuffer* fb = system.PixelsOf(canvas, &area);
        std::vector<std::vector<COLORREF>> rows;
        for (int y = area.top; y < area.bottom; ++y) {
            std::vector<COLORREF> row;
            for (int x = area.left; x < area.right; ++x) {
                row.push_back(platform::ColourOfPixel(fb->at(x, y)));
            }
            rows.push_back(row);
        }
        return rows;
    }

    platform::HeadlessBackend backend;
    std::map<platform::UINT, std::function<void()>> handlers;
    platform::WindowSystem system;
    Settings settings;
};

// A colour per height that no other height has and that is never black or white.
inline COLORREF ColourOf(int h) {
    return MakeColour(static_cast<std::uint8_t>(h + 128), 40, 90);
}

inline ColourRec Scheme(int first, int last) {
    ColourRec c;
    c.first = static_cast<std::int16_t>(first);
    c.last = static_cast<std::int16_t>(last);
    for (int h = first; h <= last; ++h) {
        c.colour(h) = ColourOf(h);
    }
    return c;
}

}  // namespace terrix::testing
