// Each program run whole under a storm of input, 10,000 events a second of keys, mouse moves
// and clicks at random places: at the icon, inside each of its dialogs and during blanking.
// The queue stays within its bound, the program stays usable (a dialog still closes with its
// buttons, blanking still starts after the delay and a key still ends it), and every blanking
// ends at the first message that ends it: a key, a button press, or a move to a new place,
// never a move to the place last seen.
//
// The test command storms for a couple of seconds each time; TERRIX_STORM_SECONDS asks for
// longer (scripts/storm-test.sh asks for 60), TERRIX_STORM_SEED for a run seen before.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/backends/headless/ScriptTargets.h"
#include "platform/fonts/TtfFontSource.h"
#include "platform/testing/DialogDriver.h"
#include "platform/testing/Sanitized.h"
#include "platform/testing/ScratchFolder.h"
#include "platform/testing/ScratchSegment.h"
#include "programs/Programs.h"
#include "programs/tests/ProgramFolder.h"
#include "shell/BlankWnd.h"
#include "shell/MainWnd.h"
#include "shell/RunProgram.h"

namespace terrix::programs {
namespace {

using namespace platform;
using platform::testing::DialogDriver;
using shell::MainWnd;

constexpr std::int64_t kMinute = 60'000;
constexpr int kEventsPerSecond = 10'000;
// A program posts a few messages to itself at a time (a deferred close, a restart); more
// waiting at once would be a leak.
constexpr std::size_t kMostPosted = 16;
// The test command's storm, in seconds: a few seconds for all twenty, also under the
// sanitizers.
constexpr unsigned long kShortSeconds = platform::testing::kSanitized ? 2 : 4;

unsigned long EnvironmentNumber(const char* name, unsigned long otherwise) {
    const char* text = std::getenv(name);
    return text != nullptr && *text != '\0' ? std::strtoul(text, nullptr, 10) : otherwise;
}

bool Inside(const RECT& r, int x, int y) {
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

// Random input at a steady rate, put into the script a little at a time as the clock comes to
// it, so that a long storm never waits whole in the script. Each step asks where the input
// goes then (a dialog's place is known only once it is open) and where no click may land (a
// click on the icon opens its menu, one on OK, Cancel or the close box closes the dialog). The keys
// are harmless anywhere: Shift, Tab, the arrows, letters and digits; never Enter, Escape, Space or
// Alt.
class Storm {
  public:
    struct Where {
        RECT area;
        std::vector<RECT> noClicks;
    };

    Storm(HeadlessBackend& backend, unsigned seed) : backend_(backend), random_(seed) {}

    // Input from `fromMs` until `toMs`, in bursts of `burstMs` at one moment each.
    void Blow(std::int64_t fromMs, std::int64_t toMs, int burstMs, std::function<Where()> where) {
        where_ = std::move(where);
        burstMs_ = burstMs;
        toMs_ = toMs;
        backend_.At(fromMs, [this, fromMs] { Step(fromMs); });
    }

    // Moves that all report one place, each millisecond as many as the storm's rate.
    void SamePlace(std::int64_t fromMs, std::int64_t toMs, int x, int y) {
        for (std::int64_t at = fromMs; at < toMs; ++at) {
            for (int i = 0; i < kEventsPerSecond / 1000; ++i) {
                backend_.MouseMove(at, x, y);
                ++sent_;
            }
        }
    }

    long long sent() const { return sent_; }
    // When the storm's last event came.
    std::int64_t lastMs() const { return lastMs_; }

  private:
    static constexpr std::int64_t kStepMs = 10;
    static constexpr WPARAM kKeys[] = {VK_SHIFT, VK_TAB, VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN};

    int Uniform(int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random_);
    }

    void Step(std::int64_t nowMs) {
        const Where where = where_();
        const std::int64_t end = std::min(nowMs + std::max<std::int64_t>(kStepMs, burstMs_), toMs_);
        for (std::int64_t at = nowMs; at < end; at += burstMs_) {
            for (int budget = kEventsPerSecond / 1000 * burstMs_; budget > 0;) {
                budget -= Event(at, where);
            }
        }
        if (end < toMs_) {
            backend_.At(end, [this, end] { Step(end); });
        }
    }

    // One move, key press or click at `atMs`; the events it took.
    int Event(std::int64_t atMs, const Where& where) {
        lastMs_ = std::max(lastMs_, atMs);
        const RECT& a = where.area;
        int x = Uniform(a.left, a.right - 1);
        int y = Uniform(a.top, a.bottom - 1);
        const int kind = Uniform(0, 9);
        if (kind < 5) {
            backend_.MouseMove(atMs, x, y);
            ++sent_;
            return 1;
        }
        if (kind < 8) {
            const int key = Uniform(0, 41);
            WPARAM virtualKey = 0;
            BYTE character = 0;
            if (key < 6) {
                virtualKey = kKeys[key];
            } else if (key < 32) {
                virtualKey = static_cast<WPARAM>('A' + key - 6);
                character = static_cast<BYTE>('a' + key - 6);
            } else {
                virtualKey = static_cast<WPARAM>('0' + key - 32);
                character = static_cast<BYTE>(virtualKey);
            }
            backend_.KeyDown(atMs, virtualKey, character);
            backend_.KeyUp(atMs, virtualKey);
            sent_ += 2;
            return 2;
        }
        const auto forbidden = [&where](int px, int py) {
            return std::any_of(where.noClicks.begin(), where.noClicks.end(),
                               [&](const RECT& r) { return Inside(r, px, py); });
        };
        for (int tries = 0; forbidden(x, y); ++tries) {
            if (tries == 100) {
                backend_.MouseMove(atMs, x, y);  // no place to click
                ++sent_;
                return 1;
            }
            x = Uniform(a.left, a.right - 1);
            y = Uniform(a.top, a.bottom - 1);
        }
        const auto button = static_cast<MouseButton>(Uniform(0, 2));
        backend_.ButtonDown(atMs, button, x, y);
        backend_.ButtonUp(atMs, button, x, y);
        sent_ += 2;
        return 2;
    }

    HeadlessBackend& backend_;
    std::mt19937 random_;
    std::function<Where()> where_;
    int burstMs_ = 1;
    std::int64_t toMs_ = 0;
    long long sent_ = 0;
    std::int64_t lastMs_ = 0;
};

// What the blank window is to do with each message it is given while it blanks, told from the
// messages alone: a key or a button press ends blanking, and so does a move to a place other
// than the last one seen, once one has been seen ((0, 0) counts as none). Seen through a
// message filter, so every message that any loop dispatches to the blank window passes here
// just before its handler runs.
class BlankingWatch {
  public:
    void Started() {
        active_ = true;
        lastX_ = 0;
        lastY_ = 0;
        ending_.reset();
    }

    void Ended() {
        if (!active_) {
            ++wrongEnds_;
        } else if (!ending_ || *ending_ != current_) {
            // Hidden by a message that does not end it, or not at the first that does.
            ++wrongEnds_;
        } else {
            ++rightEnds_;
        }
        active_ = false;
        ending_.reset();
    }

    void Dispatching(const MSG& msg) {
        ++current_;
        if (ending_ && active_) {
            // The message that should have ended blanking has been handled, and it goes on.
            ++missedEnds_;
            ending_.reset();
        }
        if (!active_) {
            return;
        }
        bool ends = false;
        switch (msg.message) {
            case WM_KEYDOWN:
            case WM_SYSKEYDOWN:
            case WM_LBUTTONDOWN:
            case WM_RBUTTONDOWN:
            case WM_MBUTTONDOWN:
                ends = true;
                break;
            case WM_MOUSEMOVE: {
                const auto x = static_cast<std::int16_t>(LOWORD(msg.lParam));
                const auto y = static_cast<std::int16_t>(HIWORD(msg.lParam));
                ends = (lastX_ != 0 || lastY_ != 0) && (lastX_ != x || lastY_ != y);
                lastX_ = x;
                lastY_ = y;
                break;
            }
            default:
                break;
        }
        if (ends) {
            ending_ = current_;
        }
    }

    bool active() const { return active_; }
    int rightEnds() const { return rightEnds_; }
    int wrongEnds() const { return wrongEnds_; }
    int missedEnds() const { return missedEnds_; }

  private:
    bool active_ = false;
    std::int16_t lastX_ = 0;
    std::int16_t lastY_ = 0;
    long long current_ = 0;
    std::optional<long long> ending_;
    int rightEnds_ = 0;
    int wrongEnds_ = 0;
    int missedEnds_ = 0;
};

enum class Place { Icon, Patterns, Options, About, Blanking };

struct Scenario {
    const char* name;
    Place place;
    // Bursts of input at one moment: at the icon a flood of them; in a dialog, where every
    // event makes work, a few at a time; while blanking, every second millisecond, so that
    // each tick of the blank window's timer falls between two bursts, finds the last input
    // older than a delay of 0 and blanks again, and the next burst ends it.
    int burstMs;
};

const Scenario kScenarios[] = {
    {"at the icon", Place::Icon, 50},
    {"in the PATTERNS dialog", Place::Patterns, 5},
    {"in the options dialog", Place::Options, 5},
    {"in the about dialog", Place::About, 5},
    {"during blanking", Place::Blanking, 2},
};

// What one storm found.
struct StormFigures {
    long long sent = 0;
    std::size_t mostInput = 0;   // sampled at every dispatch
    std::size_t mostPosted = 0;  // the rest of the queue then
    MessageQueue::Figures queue;
    std::vector<std::int64_t> starts;
    std::vector<std::int64_t> ends;
    bool dialogOpenInStorm = true;  // whenever the storm looked for it
    bool dialogOpenAfterStorm = false;
    bool dialogClosed = false;
    std::int64_t closedAtMs = -1;  // when the dialog's button was clicked
    std::int64_t stormEndMs = 0;
    std::int64_t lastInputMs = 0;   // the storm's last event
    std::int64_t movedAwayMs = -1;  // the one move elsewhere after the same-place moves
    int endsDuringSamePlace = 0;
    bool blankAfterSamePlace = false;
    int rightEnds = 0;
    int wrongEnds = 0;
    int missedEnds = 0;
    int exitCode = -1;
};

class StormRun {
  public:
    StormRun(const shell::ProgramDescriptor& program, const Scenario& scenario, unsigned seed,
             std::int64_t stormMs)
        : program_(program), scenario_(scenario), stormMs_(stormMs), storm_(backend_, seed) {
        setenv("TERRIX_IDLEHOOK_SEGMENT", segment_.name().c_str(), 1);
        system_.SetFontSource(&fonts_);
        CopyPatternFiles(folder_.path());
        const std::int16_t delay = scenario.place == Place::Blanking ? 0 : 1;
        EXPECT_TRUE(WriteDefaultsWithDelay(system_, program, folder_.path(), delay));
        filter_ = system_.AddMessageFilter([this](const MSG& msg) {
            Sample(msg);
            return false;
        });
    }
    ~StormRun() {
        system_.RemoveMessageFilter(filter_);
        system_.SetFontSource(nullptr);
    }
    StormRun(const StormRun&) = delete;
    StormRun& operator=(const StormRun&) = delete;

    StormFigures Run() {
        switch (scenario_.place) {
            case Place::Icon:
                AtTheIcon();
                break;
            case Place::Patterns:
                InADialog(MainWnd::kPatternsCommand, IDCANCEL);
                break;
            case Place::Options:
                InADialog(MainWnd::kOptionsCommand, IDCANCEL);
                break;
            case Place::About:
                InADialog(MainWnd::kAboutCommand, IDOK);
                break;
            case Place::Blanking:
                DuringBlanking();
                break;
        }
        shell::ProgramEvents events;
        events.started = [this](HWND hwnd) { main_ = hwnd; };
        events.blankingStarted = [this] {
            figures_.starts.push_back(Now());
            watch_.Started();
        };
        events.blankingEnded = [this] {
            figures_.ends.push_back(Now());
            watch_.Ended();
        };
        const shell::ProgramPlaces places{folder_.path(), folder_.path()};
        figures_.exitCode =
            backend_.Run([&] { return shell::RunProgram(program_, system_, places, events); })
                .value_or(-1);
        figures_.sent = storm_.sent();
        figures_.lastInputMs = storm_.lastMs();
        figures_.queue = system_.QueueFigures();
        figures_.rightEnds = watch_.rightEnds();
        figures_.wrongEnds = watch_.wrongEnds();
        figures_.missedEnds = watch_.missedEnds();
        return figures_;
    }

  private:
    std::int64_t Now() const { return backend_.ClockMs(); }

    void Sample(const MSG& msg) {
        figures_.mostInput = std::max(figures_.mostInput, system_.QueuedInputCount());
        figures_.mostPosted =
            std::max(figures_.mostPosted, system_.QueuedCount() - system_.QueuedInputCount());
        if (!blank_) {
            blank_ = system_.FindWindow(shell::BlankWnd::kClassName);
        }
        if (msg.hwnd == blank_) {
            watch_.Dispatching(msg);
        }
    }

    RECT IconRect() const { return WindowOnScreen(system_, main_).value_or(RECT{}); }

    // The whole screen, but no click on the icon.
    Storm::Where Screen() { return Storm::Where{backend_.ScreenRect(), {IconRect()}}; }

    // Once the storm has passed: blanking starts after the delay, and a key gives the screen
    // back; then the session ends.
    void BlanksAfterwards(std::int64_t quietFromMs) {
        const std::int64_t blanks = quietFromMs + kMinute + 1000;
        backend_.KeyPress(blanks, 'K', 'k');
        backend_.Request(blanks + 1000, SystemRequest{RequestKind::EndSession, HWND{}});
        backend_.EndAt(blanks + 5000);
    }

    void AtTheIcon() {
        figures_.stormEndMs = 1000 + stormMs_;
        storm_.Blow(1000, figures_.stormEndMs, scenario_.burstMs, [this] { return Screen(); });
        BlanksAfterwards(figures_.stormEndMs);
    }

    void InADialog(WPARAM command, int closeWith) {
        backend_.At(500,
                    [this, command] { system_.PostMessage(main_, WM_SYSCOMMAND, command, 0); });
        figures_.stormEndMs = 1000 + stormMs_;
        storm_.Blow(1000, figures_.stormEndMs, scenario_.burstMs, [this] {
            const HWND dialog = dialogs_.Dialog();
            figures_.dialogOpenInStorm = figures_.dialogOpenInStorm && dialog != main_;
            Storm::Where where{WindowOnScreen(system_, dialog).value_or(RECT{}), {IconRect()}};
            for (const int id : {IDOK, IDCANCEL}) {
                if (const std::optional<RECT> r = WindowOnScreen(system_, dialogs_.Item(id))) {
                    where.noClicks.push_back(*r);
                }
            }
            // Nor on the caption bar above the controls, whose close box closes the dialog.
            RECT caption = where.area;
            for (const HWND child : system_.GetChildren(dialog)) {
                if (const std::optional<RECT> r = WindowOnScreen(system_, child)) {
                    caption.bottom = std::min(caption.bottom, r->top);
                }
            }
            where.noClicks.push_back(caption);
            return where;
        });
        // The storm has passed: the dialog is still open, alone, and its button closes it.
        const std::int64_t close = figures_.stormEndMs + 200;
        backend_.At(close, [this, closeWith] {
            figures_.dialogOpenAfterStorm = system_.ModalWindows().size() == 1;
            figures_.closedAtMs = Now();
            dialogs_.Click(Now(), closeWith);
        });
        backend_.At(close + 500,
                    [this] { figures_.dialogClosed = system_.ModalWindows().empty(); });
        BlanksAfterwards(close + 20);
    }

    void DuringBlanking() {
        // With no delay blanking starts at the first tick, at 500 ms. A quarter of the storm
        // is moves to one place, which only records it; then one move elsewhere ends it, and
        // the rest of the storm blanks and unblanks at every tick, its bursts coming at odd
        // milliseconds and the ticks at even ones.
        const std::int64_t samePlaceEnd = 1000 + stormMs_ / 4;
        storm_.SamePlace(1000, samePlaceEnd, 100, 100);
        backend_.At(samePlaceEnd - 1, [this] {
            figures_.endsDuringSamePlace = static_cast<int>(figures_.ends.size());
            figures_.blankAfterSamePlace = watch_.active();
        });
        figures_.movedAwayMs = samePlaceEnd;
        backend_.MouseMove(samePlaceEnd, 101, 100);
        figures_.stormEndMs = 1000 + stormMs_;
        storm_.Blow(samePlaceEnd + 1, figures_.stormEndMs, scenario_.burstMs,
                    [this] { return Screen(); });
        // Afterwards the next tick blanks again, and a key ends it.
        backend_.KeyPress(figures_.stormEndMs + 1000, 'K', 'k');
        backend_.Request(figures_.stormEndMs + 1200,
                         SystemRequest{RequestKind::EndSession, HWND{}});
        backend_.EndAt(figures_.stormEndMs + 5000);
    }

    const shell::ProgramDescriptor& program_;
    const Scenario& scenario_;
    std::int64_t stormMs_;
    platform::testing::ScratchSegment segment_{"storm"};
    platform::testing::ScratchFolder folder_{"storm"};
    HeadlessBackend backend_{640, 480};
    WindowSystem system_{backend_};
    TtfFontSource fonts_;
    DialogDriver dialogs_{system_, backend_};
    Storm storm_;
    BlankingWatch watch_;
    int filter_ = 0;
    HWND main_;
    HWND blank_;
    StormFigures figures_;
};

TEST(InputStormTest, EveryProgramBearsAStormAtItsIconInItsDialogsAndWhileItBlanks) {
    const auto seconds =
        static_cast<std::int64_t>(EnvironmentNumber("TERRIX_STORM_SECONDS", kShortSeconds));
    const auto seed =
        static_cast<unsigned>(EnvironmentNumber("TERRIX_STORM_SEED", std::random_device{}()));
    std::printf("storm seed %u (TERRIX_STORM_SEED=%u repeats it)\n", seed, seed);
    unsigned runSeed = seed;
    for (const shell::ProgramDescriptor* program : AllPrograms()) {
        for (const Scenario& scenario : kScenarios) {
            const std::string name = std::string(program->name) + " " + scenario.name;
            SCOPED_TRACE(name);
            StormRun run(*program, scenario, runSeed++, seconds * 1000);
            const StormFigures f = run.Run();
            std::printf(
                "%s: %lld events in %lld s; queue at most %zu input (%zu posted), %llu moves "
                "merged, %llu input dropped; %zu blankings, %d ended at the right message\n",
                name.c_str(), f.sent, static_cast<long long>(seconds), f.mostInput, f.mostPosted,
                static_cast<unsigned long long>(f.queue.coalescedMoves),
                static_cast<unsigned long long>(f.queue.droppedInput), f.starts.size(),
                f.rightEnds);
            EXPECT_EQ(f.exitCode, 0);
            EXPECT_GE(f.sent, seconds * kEventsPerSecond);
            EXPECT_LE(f.mostInput, MessageQueue::kMostQueuedInput);
            EXPECT_LE(f.queue.mostInput, MessageQueue::kMostQueuedInput);
            EXPECT_LE(f.mostPosted, kMostPosted);
            EXPECT_EQ(f.wrongEnds, 0);
            EXPECT_EQ(f.missedEnds, 0);
            ASSERT_FALSE(f.starts.empty());
            EXPECT_EQ(f.starts.size(), f.ends.size());
            EXPECT_EQ(f.rightEnds, static_cast<int>(f.ends.size()));
            if (scenario.place == Place::Blanking) {
                // The first blanking outlasts every move to the place it saw first, and
                // ends at the move elsewhere.
                EXPECT_EQ(f.endsDuringSamePlace, 0);
                EXPECT_TRUE(f.blankAfterSamePlace);
                ASSERT_GE(f.ends.size(), 2u);
                EXPECT_EQ(f.ends[0], f.movedAwayMs);
                // The ticks in the rest of the storm blanked again, at least every second one
                // (a tick taken late, just after a burst, finds the last input too young).
                EXPECT_GE(f.starts.size(), static_cast<std::size_t>(seconds * 3 / 4));
                // And after the storm the screen still blanks at the next tick.
                EXPECT_GT(f.starts.back(), f.lastInputMs);
                EXPECT_LE(f.starts.back(), f.lastInputMs + 600);
                continue;
            }
            // No blanking while the storm goes on; it starts once the delay has passed after
            // the last input, and a key ends it.
            const std::int64_t quiet = scenario.place == Place::Icon ? f.lastInputMs : f.closedAtMs;
            EXPECT_EQ(f.starts.size(), 1u);
            EXPECT_GT(f.starts[0], quiet + kMinute);
            EXPECT_LE(f.starts[0], quiet + kMinute + 600);
            if (scenario.place != Place::Icon) {
                EXPECT_TRUE(f.dialogOpenInStorm);
                EXPECT_TRUE(f.dialogOpenAfterStorm);
                EXPECT_TRUE(f.dialogClosed);
            }
        }
    }
}

}  // namespace
}  // namespace terrix::programs
