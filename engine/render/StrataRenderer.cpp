/*
 * Runs the scan loop: an optional shadow pass fills buffers for one period, a draw pass repeats
 * that period over the client area, and BetweenScans alters the pattern for the next round. Both
 * passes pump messages after each row, so handlers can stop, close, prepare or even run the
 * renderer again in the middle of a pass. After each pump the pass therefore checks running_ and
 * the pattern count before it goes on. A count of busy scopes keeps the working state alive until
 * the outermost one ends.
 */
#include "engine/render/StrataRenderer.h"

#include <algorithm>
#include <exception>
#include <new>

#include "platform/classlib/MessagePump.h"

namespace terrix {

using namespace platform;

namespace {

// The buffers cover one period and never less than the usual 170 cells each way; a longer
// period gets buffers of its own length, so that the whole period is shaded.
constexpr int kShadowCells = 170;

}  // namespace

std::unique_ptr<ShadowBuffers> AllocateShadowBuffers(int width, int height) {
    auto buffers = std::unique_ptr<ShadowBuffers>(new (std::nothrow) ShadowBuffers);
    if (!buffers) {
        return nullptr;
    }
    // Widened before multiplying, so that the product is not formed in int.
    const auto cells = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    buffers->width = width;
    buffers->height = height;
    buffers->red.reset(new (std::nothrow) std::uint8_t[cells]());
    buffers->green.reset(new (std::nothrow) std::uint8_t[cells]());
    buffers->blue.reset(new (std::nothrow) std::uint8_t[cells]());
    // If one channel fails, returning null also frees those already allocated, since buffers owns
    // them.
    if (!buffers->red || !buffers->green || !buffers->blue) {
        return nullptr;
    }
    return buffers;
}

StrataRenderer::BusyScope::BusyScope(StrataRenderer& renderer)
    : renderer_(renderer), exceptions_(std::uncaught_exceptions()) {
    ++renderer_.busy_;
}

StrataRenderer::BusyScope::~BusyScope() {
    // Compares with the count taken at construction, so an exception already in flight when the
    // scope began does not stop the renderer; only one that leaves this scope does.
    if (std::uncaught_exceptions() > exceptions_) {
        renderer_.running_ = false;
    }
    renderer_.Leave();
}

StrataRenderer::StrataRenderer(WindowSystem& system, const Settings& settings)
    : system_(system), settings_(settings), allocate_(AllocateShadowBuffers) {
    rowColours_.reserve(kProfileCapacity);
}

StrataRenderer::~StrataRenderer() = default;

void StrataRenderer::Open(HWND window) {
    if (dc_) {
        system_.ReleaseDC(window_, dc_);
    }
    // Open leaves the renderer stopped; Run draws nothing until a Prepare sets running_.
    running_ = false;
    releasePending_ = false;
    window_ = window;
    RECT client;
    system_.GetClientRect(window, client);
    clientWidth_ = static_cast<std::int16_t>(client.right - client.left);
    clientHeight_ = static_cast<std::int16_t>(client.bottom - client.top);
    dc_ = system_.GetDC(window);
    // PaintPixel relies on this pen: its rectangles must have no outline.
    system_.SelectObject(dc_, system_.GetStockObject(NULL_PEN));
    Opened();
}

void StrataRenderer::Close() {
    // Nothing may be drawn on a context that has been given back.
    RequestStop();
    system_.ReleaseDC(window_, dc_);
    // Cleared so that a later Open does not give the same context back twice.
    dc_ = HDC{};
    if (busy_ == 0) {
        ReleaseWorkingState();
    } else {
        releasePending_ = true;
    }
}

void StrataRenderer::Leave() {
    if (--busy_ > 0) {
        return;
    }
    // Nested scopes share the buffers, so they go only when the outermost scope ends.
    shadow_.reset();
    if (releasePending_) {
        releasePending_ = false;
        ReleaseWorkingState();
    }
}

void StrataRenderer::PumpMessages() {
    platform::PumpMessages(system_);
}

void StrataRenderer::PaintPixel(int x, int y, COLORREF colour) {
    const HBRUSH brush = system_.CreateSolidBrush(colour);
    const HGDIOBJ previous = system_.SelectObject(dc_, brush);
    // Rectangle leaves out the right and bottom edges, and with a null pen it fills one pixel less
    // each way again. The box of 2 by 2 thus paints just the pixel (x, y).
    system_.Rectangle(dc_, x, y, x + 2, y + 2);
    // The brush must be out of the context before it can be deleted.
    system_.SelectObject(dc_, previous);
    system_.DeleteObject(brush);
}

void StrataRenderer::Run() {
    const BusyScope busy(*this);
    // Shadowing is read once: it holds for the buffers, every pass and their release.
    const bool shadowing = settings_.shadowing;
    int scan = 1;
    while (running_) {
        if (clientWidth_ <= 0 || clientHeight_ <= 0) {
            // Nothing to draw: sleep until a message comes, which may be the stop.
            WaitAndPumpMessages(system_);
            continue;
        }
        // Without the memory for the buffers the scan is drawn unshaded.
        const bool shaded = shadowing && FitShadowBuffers();
        Pass pass = shaded ? ShadowPass() : Pass::Done;
        if (pass == Pass::Done) {
            pass = DrawPass(shaded, scan);
        }
        if (pass == Pass::Stopped) {
            break;
        }
        if (pass == Pass::Restart) {
            continue;  // a new pattern starts from its first scan
        }
        if (scanObserver_) {
            scanObserver_(scan);
            if (!running_) {
                break;
            }
        }
        BetweenScans();
        ++scan;
    }
}

bool StrataRenderer::FitShadowBuffers() {
    const int width = std::max(PeriodWidth(), kShadowCells);
    const int height = std::max(PeriodHeight(), kShadowCells);
    if (shadow_ && shadow_->width >= width && shadow_->height >= height) {
        return true;
    }
    // Never smaller than before: a pass of an outer Run may still index the old buffers.
    auto grown = allocate_(std::max(width, shadow_ ? shadow_->width : 0),
                           std::max(height, shadow_ ? shadow_->height : 0));
    // The old buffers, if there are any, stay untouched when the larger ones cannot be had.
    if (!grown) {
        return false;
    }
    shadow_ = std::move(grown);
    return true;
}

StrataRenderer::Pass StrataRenderer::AfterPump(unsigned pattern) const {
    // A stop is tested first, so it wins when a handler has both prepared a new pattern and
    // stopped the renderer.
    if (!running_) {
        return Pass::Stopped;
    }
    return pattern == pattern_ ? Pass::Done : Pass::Restart;
}

StrataRenderer::Pass StrataRenderer::ShadowPass() {
    // The count and both periods are taken once. A Prepare during the pump may change the periods,
    // but it also raises pattern_, so the pass ends before using the old ones again.
    const unsigned pattern = pattern_;
    const int width = PeriodWidth();
    const int height = PeriodHeight();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int h = HeightAt(x, y);
            const COLORREF c = ShadeCell(ColourOfHeight(h), x, y, h);
            // The stride is the buffer's height, not the period's, as the buffer may be taller: at
            // height 170, cell (2, 5) lies at 2 * 170 + 5 = 345.
            const auto cell =
                static_cast<std::size_t>(x) * static_cast<std::size_t>(shadow_->height) +
                static_cast<std::size_t>(y);
            shadow_->red[cell] = RedOf(c);
            shadow_->green[cell] = GreenOf(c);
            shadow_->blue[cell] = BlueOf(c);
            if (!running_) {
                return Pass::Stopped;
            }
        }
        PumpMessages();
        if (const Pass after = AfterPump(pattern); after != Pass::Done) {
            return after;
        }
    }
    return Pass::Done;
}

StrataRenderer::Pass StrataRenderer::DrawPass(bool shaded, int scan) {
    const unsigned pattern = pattern_;
    const int width = PeriodWidth();
    const int height = PeriodHeight();
    int cellY = 0;
    for (int y = 0; y < clientHeight_; ++y) {
        // The colours of one period of this row, looked up once.
        rowColours_.resize(static_cast<std::size_t>(width));
        // Filled anew for every row, also because a Run nested in the pump uses the same vector
        // and may leave it with another size and other colours.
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
            // Wraps without a division: a period of 3 gives cells 0, 1, 2, 0 and so on.
            if (++cellX == width) {
                cellX = 0;
            }
            if (!running_) {
                return Pass::Stopped;
            }
        }
        PumpMessages();
        if (const Pass after = AfterPump(pattern); after != Pass::Done) {
            return after;
        }
        if (rowObserver_) {
            // Reached only when the pass goes on; a row whose pump brought a stop or a new pattern
            // is not reported.
            rowObserver_(scan, y + 1);
        }
        if (++cellY == height) {
            cellY = 0;
        }
    }
    return Pass::Done;
}

}  // namespace terrix
