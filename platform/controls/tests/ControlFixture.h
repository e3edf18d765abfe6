#pragma once

// Controls on a recording parent window at the screen's top left (so client and screen
// coordinates agree), drawn in a font of blocks: cells 6 pixels wide, lines 13 pixels high.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/controls/Controls.h"
#include "platform/gdi/StylePainter.h"
#include "platform/testing/BlockFont.h"
#include "platform/testing/HeadlessFixture.h"

namespace terrix::platform::testing {

class ControlTest : public HeadlessTest {
  protected:
    static constexpr int kCell = 6;
    static constexpr int kLine = 13;

    ControlTest() {
        system.SetFontSource(&fonts_);
        RegisterControls(system);
        dialog = MakeWindow(WS_POPUP, RECT{0, 0, 320, 240});
        system.ShowWindow(dialog, SW_SHOWNORMAL);
    }
    ~ControlTest() override { system.SetFontSource(nullptr); }

    HWND Make(const char* cls, const char* text, DWORD style, RECT r, int id) {
        const HWND hwnd = system.CreateControl(cls, text, style | WS_VISIBLE, r, dialog, id);
        EXPECT_TRUE(hwnd) << cls;
        return hwnd;
    }

    // The notifications of a control, in order, leaving out the focus ones.
    std::vector<WORD> Codes(int id) const {
        std::vector<WORD> codes;
        for (const Received& r : received.Of(WM_COMMAND, dialog)) {
            const WORD code = CommandCode(r.lParam);
            if (r.wParam == id && code != EN_SETFOCUS && code != EN_KILLFOCUS) {
                codes.push_back(code);
            }
        }
        return codes;
    }
    int Count(int id, WORD code) const {
        int n = 0;
        for (WORD c : Codes(id)) {
            n += c == code ? 1 : 0;
        }
        return n;
    }

    std::string Text(HWND hwnd) {
        std::string text(static_cast<std::size_t>(system.SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0)),
                         '\0');
        const LRESULT n = system.SendMessage(hwnd, WM_GETTEXT, static_cast<WPARAM>(text.size() + 1),
                                             reinterpret_cast<LPARAM>(text.data()));
        text.resize(static_cast<std::size_t>(n));
        return text;
    }
    void SetText(HWND hwnd, const char* text) {
        system.SendMessage(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
    }

    // Schedules input from a moment just ahead of the clock and runs the loop until it has all
    // been handled and drawn.
    void Play(const std::function<void(std::int64_t start)>& script, std::int64_t spanMs = 200) {
        const std::int64_t start = backend.ClockMs() + 1;
        script(start);
        backend.EndAt(start + spanMs);
        RunLoop();
        // Room again for the frames that a drain waits for.
        backend.EndAt(backend.ClockMs() + 60'000);
    }
    // Characters typed 10 ms apart from `atMs` on.
    void Type(std::int64_t atMs, std::string_view text) {
        for (char c : text) {
            const auto byte = static_cast<BYTE>(c);
            const WPARAM key = byte >= 'a' && byte <= 'z' ? static_cast<WPARAM>(byte - 32) : byte;
            backend.KeyPress(atMs, key, byte);
            atMs += 10;
        }
    }

    // The pixel of a control at a point of its client area, as it is drawn.
    Pixel At(HWND hwnd, int x, int y) const {
        RECT area;
        const Framebuffer* fb = system.PixelsOf(hwnd, &area);
        return fb->at(area.left + x, area.top + y);
    }
    // How many pixels of one colour a control shows inside `r` (its client coordinates).
    int CountOf(HWND hwnd, const RECT& r, COLORREF colour) const {
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y) {
            for (int x = r.left; x < r.right; ++x) {
                n += At(hwnd, x, y) == PixelOf(colour) ? 1 : 0;
            }
        }
        return n;
    }

    const StyleColours colours;
    HWND dialog;

  private:
    // The same block font at whatever size the dialog font is asked for, so that the pictures
    // and widths here stay those of the comments.
    class Source final : public FontSource {
      public:
        std::unique_ptr<Font> Open(int, int, std::string&) const override {
            return std::make_unique<BlockFont>(kCell, kLine);
        }
    };
    Source fonts_;
};

}  // namespace terrix::platform::testing
