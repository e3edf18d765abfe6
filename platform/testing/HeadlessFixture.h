#pragma once

// A window system on the headless backend, with a window class that records what its
// windows receive.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <vector>

#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/system/WindowSystem.h"
#include "platform/testing/MessageRecorder.h"
#include "platform/testing/QueueDrain.h"

namespace terrix::platform::testing {

class HeadlessTest : public ::testing::Test {
  protected:
    HeadlessTest() : HeadlessTest(640, 480) {}
    HeadlessTest(int width, int height) : backend(width, height), system(backend) {
        WNDCLASS wc;
        wc.lpszClassName = "Recorder";
        wc.lpfnWndProc =
            received.Recording([this](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
                if (auto it = handlers.find(message); it != handlers.end()) {
                    return it->second(hwnd, wParam, lParam);
                }
                return system.DefWindowProc(hwnd, message, wParam, lParam);
            });
        wc.hbrBackground = HBRUSH{system.GetStockObject(WHITE_BRUSH)};
        system.RegisterClass(wc);
        // Room for the frames that drawing waits for; tests that run a script set their own.
        backend.EndAt(60'000);
    }

    HWND MakeWindow(DWORD style = WS_POPUP, RECT r = RECT{0, 0, 100, 80}, HWND parent = {}) {
        return system.CreateWindow("Recorder", "", style, r.left, r.top, r.width(), r.height(),
                                   parent);
    }

    // The messages of one kind that reached the recorder, in order.
    std::vector<Received> Of(UINT message) const { return received.Of(message); }

    // Dispatches everything that is due now, without waiting.
    void Drain() { DrainQueue(system); }

    // Runs a message loop until the script ends.
    void RunLoop() {
        backend.Run([&] {
            MSG msg;
            while (system.GetMessage(msg, HWND{}, 0, 0)) {
                system.TranslateMessage(msg);
                system.DispatchMessage(msg);
            }
            return static_cast<int>(msg.wParam);
        });
    }

    // The recorder outlives the window system, whose windows report their destruction to it.
    HeadlessBackend backend;
    MessageRecorder received;
    std::map<UINT, std::function<LRESULT(HWND, WPARAM, LPARAM)>> handlers;
    WindowSystem system;
};

}  // namespace terrix::platform::testing
