// How fast blanking changes the screen and how fast input ends it, on a headless screen: a
// scan builds up one row per frame, so a full-size scan takes as many frames as the screen
// has rows; on a small screen, where a scan takes only a few frames, the inverted scans still
// change no pixel more than 3 times a second, in the blank window and in a hack's window
// alike; and a key ends blanking before the next frame.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/fonts/TtfFontSource.h"
#include "platform/testing/ScratchFolder.h"
#include "platform/testing/ScratchSegment.h"
#include "programs/terrix2/Terrix2.h"
#include "programs/terrix3/Terrix3.h"
#include "programs/tests/ProgramFolder.h"
#include "shell/BlankWnd.h"
#include "shell/ConfigDefaults.h"
#include "shell/ConfigFile.h"
#include "shell/MainWnd.h"
#include "shell/RunHack.h"
#include "shell/RunProgram.h"

namespace terrix::programs {
namespace {

using namespace platform;

// The headless display refreshes 60 times a second.
constexpr std::int64_t kFrameMicros = 1'000'000 / 60;

// A program on a headless screen of its own size, blanking after a delay of 0.
class BlankingPace {
  public:
    BlankingPace(int width, int height) : backend_(width, height), system_(backend_) {
        setenv("TERRIX_IDLEHOOK_SEGMENT", segment_.name().c_str(), 1);
        system_.SetFontSource(&fonts_);
        CopyPatternFiles(folder_.path());
    }
    ~BlankingPace() { system_.SetFontSource(nullptr); }
    BlankingPace(const BlankingPace&) = delete;
    BlankingPace& operator=(const BlankingPace&) = delete;

    HeadlessBackend& backend() { return backend_; }

    // The program's defaults with a delay of 0, inverting its colours every second scan.
    void Configure(const shell::ProgramDescriptor& program, bool shadowing) {
        shell::ProgramConfig config = shell::DefaultConfig(program);
        std::visit(
            [&](auto& c) {
                c.settings.delay = 0;
                c.settings.shadowing = shadowing;
                c.settings.invertColours = true;
            },
            config);
        ASSERT_TRUE(
            shell::ConfigFile(system_, program, folder_.path().string()).WriteConfig(config));
    }

    // Runs the program until the script ends; the blankings' starts and ends in microseconds.
    void Run(const shell::ProgramDescriptor& program, std::int64_t untilMs) {
        backend_.EndAt(untilMs);
        shell::ProgramEvents events;
        events.blankingStarted = [this] {
            starts.push_back(backend_.ClockMicros());
            if (onStart) {
                onStart();
            }
        };
        events.blankingEnded = [this] {
            ends.push_back(backend_.ClockMicros());
            if (onEnd) {
                onEnd();
            }
        };
        const shell::ProgramPlaces places{folder_.path(), folder_.path()};
        backend_.Run([&] { return shell::RunProgram(program, system_, places, events); });
    }

    // Runs the program as a hack, drawing into the whole screen, until the script ends.
    void RunHack(const shell::ProgramDescriptor& program, std::int64_t untilMs) {
        backend_.EndAt(untilMs);
        const shell::FoundPlaces found{{folder_.path(), folder_.path()}, {}};
        std::optional<shell::ProgramConfig> config = shell::HackConfig(
            program, found, {}, [](const std::string& line) { ADD_FAILURE() << line; });
        ASSERT_TRUE(config.has_value());
        backend_.Run([&] { return shell::RunHack(program, system_, std::move(*config)); });
    }

    HWND BlankWindow() const { return system_.FindWindow(shell::BlankWnd::kClassName); }
    WindowSystem& system() { return system_; }

    std::vector<std::int64_t> starts;
    std::vector<std::int64_t> ends;
    // Called at every start and end of blanking, for a script that follows the blankings.
    std::function<void()> onStart;
    std::function<void()> onEnd;

  private:
    platform::testing::ScratchSegment segment_{"blanking-pace"};
    platform::testing::ScratchFolder folder_{"blanking-pace"};
    HeadlessBackend backend_;
    WindowSystem system_;
    TtfFontSource fonts_;
};

// When each pixel of the screen changed, from a look at the screen every millisecond.
class PixelChanges {
  public:
    explicit PixelChanges(HeadlessBackend& backend) : backend_(backend) {}

    void WatchFrom(std::int64_t fromMs, std::int64_t untilMs) {
        for (std::int64_t ms = fromMs; ms < untilMs; ++ms) {
            backend_.At(ms, [this] { Look(); });
        }
    }

    // Per pixel, the times in milliseconds at which it changed.
    const std::vector<std::vector<std::int64_t>>& times() const { return times_; }

  private:
    void Look() {
        const Framebuffer screen = backend_.Screen();
        const std::size_t count =
            static_cast<std::size_t>(screen.width()) * static_cast<std::size_t>(screen.height());
        if (times_.empty()) {
            times_.resize(count);
            last_.assign(count, 0);
            first_ = true;
        }
        std::size_t i = 0;
        for (int y = 0; y < screen.height(); ++y) {
            const Pixel* row = screen.row(y);
            for (int x = 0; x < screen.width(); ++x, ++i) {
                if (!first_ && row[x] != last_[i]) {
                    times_[i].push_back(backend_.ClockMs());
                }
                last_[i] = row[x];
            }
        }
        first_ = false;
    }

    HeadlessBackend& backend_;
    std::vector<Pixel> last_;
    std::vector<std::vector<std::int64_t>> times_;
    bool first_ = true;
};

// No pixel changes more than 3 times within a second, and yet the scans go on alternating.
void ExpectAtMostThreeChangesASecond(const PixelChanges& changes) {
    std::size_t busiest = 0;
    std::size_t changing = 0;
    std::int64_t tooMany = -1;  // when four changes of one pixel began within a second
    for (const std::vector<std::int64_t>& t : changes.times()) {
        for (std::size_t i = 0; i + 3 < t.size() && tooMany < 0; ++i) {
            if (t[i + 3] - t[i] <= 1'000) {
                tooMany = t[i];
            }
        }
        busiest = std::max(busiest, t.size());
        changing += t.empty() ? 0 : 1;
    }
    EXPECT_EQ(tooMany, -1) << "four changes of a pixel within a second from this time (ms)";
    // The scans do go on alternating, no slower than the pace requires.
    EXPECT_GE(busiest, 14u);
    EXPECT_GT(changing, changes.times().size() / 2);
}

TEST(BlankingPaceTest, OnASmallScreenNoPixelChangesMoreThanThreeTimesASecond) {
    struct Case {
        const char* name;
        const shell::ProgramDescriptor& program;
        int width;
        int height;
        bool shadowing;
    };
    // A scan of 16 rows takes 16 frames, about 0.27 s; one of 10 rows 0.17 s; one row, a frame.
    const Case cases[] = {
        {"64x16", Terrix2(), 64, 16, false},
        {"64x16 shaded", Terrix2(), 64, 16, true},
        {"200x10", Terrix2(), 200, 10, false},
        {"8x1", Terrix2(), 8, 1, false},
        {"a growing field, 64x16", Terrix3(), 64, 16, true},
    };
    constexpr std::int64_t kFromMs = 1'000;
    constexpr std::int64_t kUntilMs = 6'000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BlankingPace pace(c.width, c.height);
        pace.Configure(c.program, c.shadowing);
        PixelChanges changes(pace.backend());
        changes.WatchFrom(kFromMs, kUntilMs);
        pace.Run(c.program, kUntilMs);
        ASSERT_EQ(pace.starts.size(), 1u);
        EXPECT_LT(pace.starts[0], kFromMs * 1000);
        // Nothing ends it before the script does.
        EXPECT_GE(pace.ends.empty() ? kUntilMs * 1000 : pace.ends[0], kUntilMs * 1000);

        ExpectAtMostThreeChangesASecond(changes);
    }
}

TEST(BlankingPaceTest, AHacksWindowChangesAtTheBlankWindowsPace) {
    struct Case {
        const char* name;
        const shell::ProgramDescriptor& program;
        int width;
        int height;
    };
    // The framework's preview is small: a scan there takes a few frames.
    const Case cases[] = {
        {"64x16", Terrix2(), 64, 16},
        {"8x1", Terrix2(), 8, 1},
        {"a growing field, 64x16", Terrix3(), 64, 16},
    };
    constexpr std::int64_t kFromMs = 500;
    constexpr std::int64_t kUntilMs = 5'500;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BlankingPace pace(c.width, c.height);
        pace.Configure(c.program, true);
        PixelChanges changes(pace.backend());
        changes.WatchFrom(kFromMs, kUntilMs);
        pace.RunHack(c.program, kUntilMs);
        ExpectAtMostThreeChangesASecond(changes);
    }
}

TEST(BlankingPaceTest, AFullSizeScanBuildsUpOneRowAFrame) {
    BlankingPace pace(1920, 1080);
    pace.Configure(Terrix2(), true);
    // What the screen shows before blanking: a colour the pattern never draws.
    constexpr Pixel kDesktop = PixelOf(RGB(1, 2, 3));
    pace.backend().SetDesktop(Framebuffer(1920, 1080, kDesktop));
    std::vector<std::pair<HWND, RECT>> presented;
    std::vector<Pixel> lastRowEarly;
    std::vector<Pixel> lastRowLate;
    HWND blank;
    pace.onStart = [&] { blank = pace.BlankWindow(); };
    const auto lastRow = [&] {
        const Framebuffer screen = pace.backend().Screen();
        return std::vector<Pixel>(screen.row(1079), screen.row(1079) + 1920);
    };
    pace.backend().At(400, [&] { pace.backend().TakePresented(); });
    // Blanking starts at the first tick, 500 ms after the start; the first row comes with the
    // next frame, and the 1080th 1079 frames after it.
    constexpr std::int64_t kScanMs = 1079 * kFrameMicros / 1000;
    pace.backend().At(500 + kScanMs - 100, [&] { lastRowEarly = lastRow(); });
    pace.backend().At(500 + kScanMs + 100, [&] {
        lastRowLate = lastRow();
        presented = pace.backend().TakePresented();
    });
    pace.Run(Terrix2(), 500 + kScanMs + 200);
    ASSERT_EQ(pace.starts.size(), 1u);
    EXPECT_GE(pace.starts[0], 500'000);
    EXPECT_LT(pace.starts[0], 501'000);

    // The bottom row still shows what was there (the desktop beside the icon), then the
    // pattern everywhere.
    ASSERT_EQ(lastRowEarly.size(), 1920u);
    EXPECT_GT(std::count(lastRowEarly.begin(), lastRowEarly.end(), kDesktop), 1800);
    ASSERT_EQ(lastRowLate.size(), 1920u);
    EXPECT_EQ(std::count(lastRowLate.begin(), lastRowLate.end(), kDesktop), 0);
    // One present a frame: the window as it is shown, while the shadows are worked out, then
    // each row on its own.
    std::vector<std::vector<int>> rows;
    for (const auto& [hwnd, area] : presented) {
        if (hwnd == blank) {
            rows.push_back({area.left, area.top, area.right, area.bottom});
        }
    }
    ASSERT_GE(rows.size(), 1081u);
    EXPECT_EQ(rows[0], (std::vector<int>{0, 0, 1920, 1080}));
    for (int y = 0; y < 1080; ++y) {
        ASSERT_EQ(rows[static_cast<std::size_t>(y) + 1], (std::vector<int>{0, y, 1920, y + 1}))
            << "row " << y;
    }
}

TEST(BlankingPaceTest, AKeyEndsBlankingAtOnceWhereverTheScanIs) {
    // A 16-row scan takes 16 frames, about 250 ms from its first row to its last, and the next
    // one waits until 340 ms after the first: keys during the rows and during that wait, one
    // per blanking; the tick after each blanks again.
    const std::int64_t offsetsMs[] = {5, 40, 130, 245, 270, 300, 320, 335, 360, 420};
    BlankingPace pace(64, 16);
    pace.Configure(Terrix2(), false);
    std::vector<std::int64_t> keys;
    pace.onStart = [&] {
        if (keys.size() < std::size(offsetsMs)) {
            const std::int64_t at = pace.backend().ClockMs() + offsetsMs[keys.size()];
            keys.push_back(at * 1000);
            pace.backend().KeyPress(at, 'A', 'a');
        }
    };
    pace.Run(Terrix2(), 10'000);
    ASSERT_EQ(keys.size(), std::size(offsetsMs));
    ASSERT_GE(pace.ends.size(), keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i) {
        SCOPED_TRACE(offsetsMs[i]);
        EXPECT_GE(pace.ends[i], keys[i]);
        // Not a frame later: a key that comes while a row waits for its frame is dispatched
        // first, and the virtual clock moves only by the pumps of the row in hand.
        EXPECT_LE(pace.ends[i] - keys[i], 1'000);
    }
}

TEST(BlankingPaceTest, AKeyInTheWaitBetweenScansEndsTheWaitBeforeWhatIsQueuedAfterIt) {
    // A scan of 16 rows shows in about 267 ms, and the next starts 340 ms after it began:
    // keys in that wait, and one inside a scan. The About dialog is asked for as the key
    // ends the blanking; it runs from the program's loop, not from inside the drawing, so
    // the wait's own timer is gone and only the blank window's ticks.
    const std::int64_t offsetsMs[] = {100, 285, 310, 335};
    for (const std::int64_t offset : offsetsMs) {
        SCOPED_TRACE(offset);
        BlankingPace pace(64, 16);
        pace.Configure(Terrix2(), false);
        std::optional<std::size_t> timers;
        std::size_t dialogs = 0;
        pace.onStart = [&] {
            if (pace.starts.size() == 1) {
                pace.backend().KeyPress(pace.backend().ClockMs() + offset, 'A', 'a');
            }
        };
        pace.onEnd = [&] {
            const HWND main = pace.system().FindWindow(Terrix2().name);
            pace.system().PostMessage(main, WM_SYSCOMMAND, shell::MainWnd::kAboutCommand, 0);
            pace.backend().At(pace.backend().ClockMs() + 100, [&] {
                timers = pace.system().TimerCount();
                dialogs = pace.system().ModalWindows().size();
            });
        };
        pace.Run(Terrix2(), 3'000);
        ASSERT_EQ(pace.ends.size(), 1u);
        EXPECT_EQ(dialogs, 1u);
        EXPECT_EQ(timers, 1u);
    }
}

}  // namespace
}  // namespace terrix::programs
