#include "engine/render/StrataRenderer.h"

#include <algorithm>
#include <new>

#include "platform/classlib/MessagePump.h"

namespace terrix {

using namespace platform;

namespace {

// The buffers cover one period; a period longer than the usual 170 cells gets buffers of
// its own length, so that the whole period is shaded.
constexpr int kShadowCells = 170;

}  // namespace

std::unique_ptr<ShadowBuffers> AllocateShadowBuffers(int width, int height) {
    auto buffers = std::unique_ptr<ShadowBuffers>(new (std::nothrow) ShadowBuffers);
    if (!buffers) {
        return nullptr;
    }
    const auto cells = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    buffers->width = width;
    buffers->height = height;
    buffers->red.reset(new (std::nothrow) std::uint8_t[cells]());
    buffers->green.reset(new (std::nothrow) std::uint8_t[cells]());
    buffers->blue.reset(new (std::nothrow) std::uint8_t[cells]());
    if (!buffers->red || !buffers->green || !buffers->blue) {
        return nullptr;
    }
    return buffers;
}

StrataRenderer::StrataRenderer(WindowSystem& system, const Settings& settings)
    : system_(system), settings_(settings), allocate_(AllocateShadowBuffers) {
    rowColours_.reserve(kProfileCapacity);
}

StrataRenderer::~StrataRenderer() = default;

void StrataRenderer::Open(HWND window) {
    running_ = false;
    window_ = window;
    RECT client;
    system_.GetClientRect(window, client);
    clientWidth_ = static_cast<std::int16_t>(client.right - client.left);
    clientHeight_ = static_cast<std::int16_t>(client.bottom - client.top);
    dc_ = system_.GetDC(window);
    system_.SelectObject(dc_, system_.GetStockObject(NULL_PEN));
}

void StrataRenderer::Close() {
    system_.ReleaseDC(window_, dc_);
    dc_ = HDC{};
}

void StrataRenderer::PumpMessages() {
    platform::PumpMessages(system_);
}

void StrataRenderer::PaintPixel(int x, int y, COLORREF colour) {
    const HBRUSH brush = system_.CreateSolidBrush(colour);
    const HGDIOBJ previous = system_.SelectObject(dc_, brush);
    system_.Rectangle(dc_, x, y, x + 2, y + 2);
    system_.SelectObject(dc_, previous);
    system_.DeleteObject(brush);
}

void StrataRenderer::Run() {
    // Shadowing is read once: it holds for the buffers, every pass and their release.
    const bool shadowing = settings_.shadowing;
    if (shadowing) {
        shadow_ = allocate_(std::max(PeriodWidth(), kShadowCells),
                            std::max(PeriodHeight(), kShadowCells));
        // Without the memory for the buffers the scans are drawn unshaded.
    }
    const bool shaded = shadow_ != nullptr;
    for (scan_ = 1; running_; ++scan_) {
        if (shaded && !ShadowPass()) {
            break;
        }
        if (!DrawPass(shaded)) {
            break;
        }
        if (scanObserver_) {
            scanObserver_(scan_);
            if (!running_) {
                break;
            }
        }
        BetweenScans();
    }
    shadow_.reset();
}

bool StrataRenderer::ShadowPass() {
    const int width = PeriodWidth();
    const int height = PeriodHeight();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int h = HeightAt(x, y);
            const COLORREF c = ShadeCell(ColourOfHeight(h), x, y, h);
            const auto cell =
                static_cast<std::size_t>(x) * static_cast<std::size_t>(shadow_->height) +
                static_cast<std::size_t>(y);
            shadow_->red[cell] = RedOf(c);
            shadow_->green[cell] = GreenOf(c);
            shadow_->blue[cell] = BlueOf(c);
            if (!running_) {
                return false;
            }
        }
        PumpMessages();
        if (!running_) {
            return false;
        }
    }
    return true;
}

bool StrataRenderer::DrawPass(bool shaded) {
    const int width = PeriodWidth();
    const int height = PeriodHeight();
    if (clientHeight_ <= 0) {
        // No rows to pump after: pump once, so that a stop can still arrive.
        PumpMessages();
        return running_;
    }
    int cellY = 0;
    for (int y = 0; y < clientHeight_; ++y) {
        // The colours of one period of this row, looked up once.
        rowColours_.resize(static_cast<std::size_t>(width));
        for (int x = 0; x < width; ++x) {
            COLORREF c;
            if (shaded) {
                const auto cell =
                    static_cast<std::size_t>(x) * static_cast<std::size_t>(shadow_->height) +
                    static_cast<std::size_t>(cellY);
                c = MakeColour(shadow_->red[cell], shadow_->green[cell], shadow_->blue[cell]);
            } else {
                c = ColourOfHeight(HeightAt(x, cellY));
            }
            rowColours_[static_cast<std::size_t>(x)] = c;
        }
        int cellX = 0;
        for (int x = 0; x < clientWidth_; ++x) {
            PaintPixel(x, y, rowColours_[static_cast<std::size_t>(cellX)]);
            if (++cellX == width) {
                cellX = 0;
            }
            if (!running_) {
                return false;
            }
        }
        PumpMessages();
        if (!running_) {
            return false;
        }
        if (rowObserver_) {
            rowObserver_(scan_, y + 1);
        }
        if (++cellY == height) {
            cellY = 0;
        }
    }
    return true;
}

}  // namespace terrix
