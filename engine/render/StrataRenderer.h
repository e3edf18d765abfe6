#pragma once
// Draws a pattern into the client area of a window, one pixel at a time and row by row from
// the top, scan after scan, until it is told to stop; between scans the colours or the
// contours may be inverted. The message queue is emptied after every row, so the owner's
// handlers (which may stop, close or prepare the renderer again) run inside Run.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <numeric>
#include <span>
#include <vector>

#include "engine/core/PatternHelpers.h"
#include "engine/core/PatternRecords.h"
#include "engine/core/Settings.h"
#include "platform/system/WindowSystem.h"

namespace terrix {

// The three shaded channels of one period of the field, cell (x, y) at x * height + y.
struct ShadowBuffers {
    int width = 0;
    int height = 0;
    std::unique_ptr<std::uint8_t[]> red, green, blue;
};

// Where the shadow buffers come from; may fail by returning null.
using ShadowAllocator = std::function<std::unique_ptr<ShadowBuffers>(int width, int height)>;

// The common part of both forms. Open, Run and Close are the same for every form; what a
// form adds comes in through the protected hooks below.
class StrataRenderer {
  public:
    StrataRenderer(platform::WindowSystem& system, const Settings& settings);
    virtual ~StrataRenderer();
    StrataRenderer(const StrataRenderer&) = delete;
    StrataRenderer& operator=(const StrataRenderer&) = delete;

    // Takes the window's device context (giving back one still held from an earlier Open).
    void Open(platform::HWND window);
    // Draws scan after scan; returns only once running has become 0. A window without
    // pixels is not scanned: Run then waits for the messages that stop it.
    void Run();
    virtual bool IsRunning() const { return running_; }
    virtual void RequestStop() { running_ = false; }
    // Stops the renderer and gives back the device context; may come while Run is still on
    // the stack, which then returns without drawing again. The form's working state stays
    // until nothing on the stack uses it any more.
    void Close();

    // Empties the message queue. A WM_QUIT taken here ends the program at once.
    void PumpMessages();

    // Called after every complete draw pass with its number, 1 for the first scan of a Run,
    // before what happens between scans; the owner may stop the renderer there.
    using ScanObserver = std::function<void(int scan)>;
    void SetScanObserver(ScanObserver observer) { scanObserver_ = std::move(observer); }
    // Called after every row of a draw pass and its pump, with the scan and the rows done.
    using RowObserver = std::function<void(int scan, int rowsDone)>;
    void SetRowObserver(RowObserver observer) { rowObserver_ = std::move(observer); }

    // For tests: whether the shadow buffers exist right now, and where they come from.
    bool HasShadowBuffers() const { return shadow_ != nullptr; }
    void SetShadowAllocator(ShadowAllocator allocator) { allocate_ = std::move(allocator); }

  protected:
    // Keeps the working state for as long as it lives: a Run, or work inside Prepare that
    // pumps messages. A Close meanwhile releases the state when the last such scope ends,
    // and a scope left by an exception stops the renderer.
    class BusyScope {
      public:
        explicit BusyScope(StrataRenderer& renderer);
        ~BusyScope();
        BusyScope(const BusyScope&) = delete;
        BusyScope& operator=(const BusyScope&) = delete;

      private:
        StrataRenderer& renderer_;
        int exceptions_;
    };

    // Called by Prepare once the pattern has been replaced: a Run on the stack starts its
    // scan over, with the new pattern's periods.
    void PatternReplaced() { ++pattern_; }

    // One period of the field: its size, the height of a cell and its colour before shading.
    virtual int PeriodWidth() const = 0;
    virtual int PeriodHeight() const = 0;
    virtual int HeightAt(int x, int y) const = 0;
    virtual COLORREF ColourOfHeight(int h) const = 0;
    // The darkened colour of cell (x, y), whose unshaded height is h.
    virtual COLORREF ShadeCell(COLORREF colour, int x, int y, int h) const = 0;
    // What happens between two scans.
    virtual void BetweenScans() = 0;
    // At the end of Open, for what the form needs while open.
    virtual void Opened() {}
    // After Close, once nothing on the stack uses the form's working state.
    virtual void ReleaseWorkingState() {}

    platform::WindowSystem& system_;
    const Settings& settings_;
    bool running_ = false;

  private:
    enum class Pass { Done, Stopped, Restart };

    // The shadow buffers fit the current period, grown if need be; false when they do not.
    bool FitShadowBuffers();
    Pass ShadowPass();
    Pass DrawPass(bool shaded, int scan);
    // After a pump: whether the pass goes on, given the pattern it started with.
    Pass AfterPump(unsigned pattern) const;
    void PaintPixel(int x, int y, COLORREF colour);
    void Leave();

    platform::HWND window_;
    platform::HDC dc_;
    std::int16_t clientWidth_ = 0;
    std::int16_t clientHeight_ = 0;
    std::unique_ptr<ShadowBuffers> shadow_;
    ShadowAllocator allocate_;
    ScanObserver scanObserver_;
    RowObserver rowObserver_;
    std::vector<COLORREF> rowColours_;  // one period of the row being drawn
    int busy_ = 0;
    bool releasePending_ = false;
    unsigned pattern_ = 0;  // counts the patterns prepared
};

// Buffers of width x height cells each, zero-filled; null when the memory cannot be had.
std::unique_ptr<ShadowBuffers> AllocateShadowBuffers(int width, int height);

// The shadow ray of a cell: it leaves (x, y) towards the lower right, one cell right and one
// down per step, rising one height unit every second step from h, and wraps around the period.
// The first step at which the terrain reaches it darkens the cell by ShadeTable[step] percent
// (1 percent beyond 33 steps); the march gives up once the ray stands above `stopHeight`.
template <typename Terrain>
COLORREF MarchShadow(COLORREF colour, int x, int y, int h, int stopHeight, int periodWidth,
                     int periodHeight, const Terrain& terrain) {
    int k = 0;
    int ray = h;
    int percent = 0;
    int tx = x;
    int ty = y;
    do {
        ++k;
        if ((k & 1) != 0) {
            ++ray;
        }
        if (++tx == periodWidth) {
            tx = 0;
        }
        if (++ty == periodHeight) {
            ty = 0;
        }
        if (terrain(tx, ty) >= ray) {
            percent = k <= 33 ? ShadeTable[static_cast<std::size_t>(k)] : 1;
        }
    } while (percent == 0 && ray <= stopHeight);
    return Darken(colour, static_cast<std::int16_t>(percent));
}

// A ray from (x, y) visits exactly the cells (x', y') with x' - y' = x - y modulo
// gcd(width, height), the cell's diagonal, which has that many values.
inline int DiagonalCount(int periodWidth, int periodHeight) {
    return std::gcd(periodWidth, periodHeight);
}
inline int DiagonalOf(int x, int y, int diagonals) {
    const int d = (x - y) % diagonals;
    return d < 0 ? d + diagonals : d;
}

// The highest terrain on every diagonal of the period; a ray that stands above the highest
// height of its diagonal can never meet the terrain again, so its march may stop there.
// `highest` holds at least DiagonalCount(width, height) entries.
template <typename Terrain>
void HighestOnDiagonals(int periodWidth, int periodHeight, const Terrain& terrain,
                        std::span<int> highest) {
    const int diagonals = DiagonalCount(periodWidth, periodHeight);
    for (int d = 0; d < diagonals; ++d) {
        highest[static_cast<std::size_t>(d)] = terrain(d, 0);
    }
    for (int y = 0; y < periodHeight; ++y) {
        for (int x = 0; x < periodWidth; ++x) {
            int& top = highest[static_cast<std::size_t>(DiagonalOf(x, y, diagonals))];
            top = std::max(top, terrain(x, y));
        }
    }
}

}  // namespace terrix
