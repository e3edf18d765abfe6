// Each program run whole for many blank/unblank cycles on a small headless screen: random
// patterns from its list and random drawing options, chosen in its own dialogs, and input at
// random moments (during a wave field's generation, the shadow pass, a scan, between scans,
// inside a dialog's preview). Afterwards it holds no more GDI objects, device contexts or
// timers than it did idle before the first cycle, every cycle gave the screen back, and its
// resident memory stayed flat.
//
// The test command runs a few hundred cycles per program; TERRIX_SOAK_CYCLES asks for more
// (scripts/soak.sh runs 10,000), TERRIX_SOAK_SEED for a run seen before.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <random>
#include <string>

#include "patterns/dialogs/PreviewDialog.h"
#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/fonts/TtfFontSource.h"
#include "platform/testing/DialogDriver.h"
#include "platform/testing/Sanitized.h"
#include "platform/testing/ScratchFolder.h"
#include "platform/testing/ScratchSegment.h"
#include "programs/Programs.h"
#include "programs/tests/ProgramFolder.h"
#include "shell/BlankWnd.h"
#include "shell/MainWnd.h"
#include "shell/OptionsDlg.h"
#include "shell/RunProgram.h"

namespace terrix::platform {

// For the figures in a failure's message.
void PrintTo(const GdiCounts& counts, std::ostream* out) {
    *out << counts.objects << " objects, " << counts.deviceContexts << " device contexts";
}

}  // namespace terrix::platform

namespace terrix::programs {
namespace {

using namespace platform;
using platform::testing::DialogDriver;
using shell::MainWnd;

// The screen: a scan of 16 rows takes 16 frames, about 267 ms, and the next one starts
// 340 ms after it began, so there is a wait between scans to put input into.
constexpr int kScreenWidth = 48;
constexpr int kScreenHeight = 16;
constexpr std::int64_t kFrameMs = 1000 / 60;
constexpr std::int64_t kScanMs = kScreenHeight * kFrameMs;
constexpr std::int64_t kScanPeriodMs = 340;
// Every list box of a PATTERNS dialog has this id.
constexpr int kPatternList = 110;
// The test command's cycles per program: a few seconds, also under the sanitizers.
constexpr unsigned long kShortCycles = platform::testing::kSanitized ? 50 : 150;

// Resident memory in bytes, from the kernel's figure for this process.
std::int64_t ResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    std::int64_t size = 0;
    std::int64_t resident = 0;
    statm >> size >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

// Where the memory is first looked at: a tenth into a long run (cycle 1,000 of 10,000), half
// way through a short one, once the allocator's pools have grown to what a cycle needs.
int EarlyCycle(int cycles) {
    return std::max(1, cycles >= 1'000 ? cycles / 10 : cycles / 2);
}

unsigned long EnvironmentNumber(const char* name, unsigned long otherwise) {
    const char* text = std::getenv(name);
    return text != nullptr && *text != '\0' ? std::strtoul(text, nullptr, 10) : otherwise;
}

// What one program's soak found.
struct SoakFigures {
    int cycles = 0;
    int starts = 0;
    int ends = 0;
    int patternDialogs = 0;
    int listsSeen = 0;  // PATTERNS dialogs found open with their list filled
    int optionsDialogs = 0;
    GdiCounts idleGdi;
    GdiCounts finalGdi;
    std::size_t idleTimers = 0;
    std::size_t finalTimers = 0;
    std::int64_t rssEarly = 0;  // at a tenth of the cycles (cycle 1,000 of 10,000)
    std::int64_t rssLate = 0;   // after the last cycle
    int notGivenBack = 0;       // cycles that ended with the window shown or the input held
    int leftAfterCycle = 0;     // cycles after which more objects or timers were live than idle
    int exitCode = -1;
};

class Soak {
  public:
    Soak(const shell::ProgramDescriptor& program, unsigned seed, int cycles)
        : program_(program), random_(seed), cycles_(cycles) {
        setenv("TERRIX_IDLEHOOK_SEGMENT", segment_.name().c_str(), 1);
        system_.SetFontSource(&fonts_);
        CopyPatternFiles(folder_.path());
        // Blanking at the first tick after any input.
        EXPECT_TRUE(WriteDefaultsWithDelay(system_, program, folder_.path(), 0));
    }
    ~Soak() { system_.SetFontSource(nullptr); }
    Soak(const Soak&) = delete;
    Soak& operator=(const Soak&) = delete;

    SoakFigures Run() {
        // Room enough: a cycle takes well under ten seconds of the virtual clock.
        backend_.EndAt(static_cast<std::int64_t>(cycles_) * 10'000 + 60'000);
        // Idle before the first tick, which blanks at 500 ms.
        backend_.At(200, [this] {
            figures_.idleGdi = system_.LiveGdi();
            figures_.idleTimers = system_.TimerCount();
        });
        shell::ProgramEvents events;
        events.started = [this](HWND hwnd) { main_ = hwnd; };
        events.blankingStarted = [this] { Started(); };
        events.blankingEnded = [this] { Ended(); };
        const shell::ProgramPlaces places{folder_.path(), folder_.path()};
        figures_.exitCode =
            backend_.Run([&] { return shell::RunProgram(program_, system_, places, events); })
                .value_or(-1);
        return figures_;
    }

  private:
    std::int64_t Now() const { return backend_.ClockMs(); }
    int Uniform(int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random_);
    }
    bool Chance(double p) { return std::bernoulli_distribution(p)(random_); }
    HWND BlankWindow() const { return system_.FindWindow(shell::BlankWnd::kClassName); }

    void Started() {
        // A tick may blank in the moment between the session's end being asked for and its
        // coming: that blanking ends with the program, and is no cycle of the soak.
        if (ending_) {
            return;
        }
        ++figures_.starts;
        const bool waves = program_.form == shell::PatternForm::WaveField;
        // Where in the blanking the input comes.
        std::int64_t offset = 0;
        switch (Uniform(0, 3)) {
            case 0:  // a wave field's generation, or the shadow pass before the first row
                offset = waves ? Uniform(1, 15) : Uniform(0, static_cast<int>(kFrameMs));
                break;
            case 1:  // inside a scan
                offset = Uniform(static_cast<int>(kFrameMs), static_cast<int>(kScanMs));
                break;
            case 2:  // between two scans, the grid growing or the colours inverting
                offset =
                    kScanPeriodMs * Uniform(0, 2) +
                    Uniform(static_cast<int>(kScanMs) + 2, static_cast<int>(kScanPeriodMs) - 1);
                break;
            default:  // anywhere in the first few scans
                offset = Uniform(0, static_cast<int>(4 * kScanPeriodMs));
                break;
        }
        const std::int64_t at = Now() + offset;
        // Input that does not end blanking may come first: a release, a move that only records.
        if (Chance(0.3)) {
            backend_.KeyUp(at, VK_SHIFT);
        }
        switch (Uniform(0, 4)) {
            case 0:
                backend_.KeyPress(at + 1, static_cast<WPARAM>('A' + Uniform(0, 25)));
                break;
            case 1:
                backend_.KeyPress(at + 1, static_cast<WPARAM>('A' + Uniform(0, 25)), 0,
                                  KeyModifiers{.alt = true});
                break;
            case 2:
                backend_.Click(at + 1, static_cast<MouseButton>(Uniform(0, 2)),
                               Uniform(0, kScreenWidth - 1), Uniform(0, kScreenHeight - 1));
                break;
            default: {
                const int x = Uniform(1, kScreenWidth - 2);
                const int y = Uniform(1, kScreenHeight - 2);
                backend_.MouseMove(at + 1, x, y);
                backend_.MouseMove(at + 2, x, y);  // the same place: it only records
                backend_.MouseMove(at + 3, x + 1, y);
                break;
            }
        }
    }

    void Ended() {
        ++figures_.ends;
        ++figures_.cycles;
        // The screen is given back as the cycle ends, not later.
        const HWND blank = BlankWindow();
        if (system_.IsWindowVisible(blank) || system_.GetCapture() || backend_.grabbed()) {
            ++figures_.notGivenBack;
        }
        const int cycle = figures_.cycles;
        // Looked at once the drawing has unwound, and before the next tick blanks again.
        backend_.At(Now() + 1, [this, cycle] { AfterCycle(cycle); });
    }

    void AfterCycle(int cycle) {
        // The presents the backend keeps for tests would grow with the run.
        backend_.TakePresented();
        const bool idle = !system_.IsWindowVisible(BlankWindow()) && system_.ModalWindows().empty();
        if (idle && (system_.LiveGdi() != figures_.idleGdi ||
                     system_.TimerCount() != figures_.idleTimers)) {
            ++figures_.leftAfterCycle;
        }
        if (cycle == EarlyCycle(cycles_) && figures_.rssEarly == 0) {
            figures_.rssEarly = ResidentBytes();
        }
        if (cycle >= cycles_) {
            if (!idle) {
                // A tick blanked already: the next end of a cycle looks again.
                return;
            }
            figures_.finalGdi = system_.LiveGdi();
            figures_.finalTimers = system_.TimerCount();
            figures_.rssLate = ResidentBytes();
            ending_ = true;
            backend_.Request(Now() + 10, SystemRequest{RequestKind::EndSession, HWND{}});
            return;
        }
        if (!idle) {
            return;
        }
        // Before the next tick: now and then a new pattern, or new drawing options.
        if (Chance(0.2)) {
            PatternsDialog();
        } else if (Chance(0.15)) {
            OptionsDialog();
        }
    }

    // A random entry of the list, picked while the preview draws, among input that only
    // moves the selection and the pointer; OK takes it, Escape leaves the pattern as it was.
    void PatternsDialog() {
        ++figures_.patternDialogs;
        system_.PostMessage(main_, WM_SYSCOMMAND, MainWnd::kPatternsCommand, 0);
        const std::int64_t opened = Now() + 20;
        backend_.At(opened, [this] {
            const std::size_t entries = dialogs_.ListItems(kPatternList).size();
            figures_.listsSeen += entries > 0 ? 1 : 0;
            std::int64_t at = Now() + Uniform(0, 200);
            if (entries > 0) {
                dialogs_.PickListItem(at, kPatternList, Uniform(0, static_cast<int>(entries) - 1));
            }
            for (int i = Uniform(0, 3); i > 0; --i) {
                at += Uniform(1, 150);
                if (Chance(0.5)) {
                    dialogs_.Key(at, Chance(0.5) ? VK_DOWN : VK_UP);
                } else {
                    const POINT p = dialogs_.Middle(editors::PreviewDialog::kPreview);
                    backend_.MouseMove(at, p.x + Uniform(-5, 5), p.y + Uniform(-5, 5));
                }
            }
            dialogs_.Key(at + Uniform(1, 300), Chance(0.8) ? VK_RETURN : VK_ESCAPE);
        });
    }

    void OptionsDialog() {
        ++figures_.optionsDialogs;
        system_.PostMessage(main_, WM_SYSCOMMAND, MainWnd::kOptionsCommand, 0);
        std::int64_t at = Now() + 20;
        for (const int id : {shell::OptionsDlg::kShadowingId, shell::OptionsDlg::kInvertColoursId,
                             shell::OptionsDlg::kInvertContoursId}) {
            if (Chance(0.5)) {
                dialogs_.Click(at, id);
                at += 10;
            }
        }
        dialogs_.Key(at + 10, VK_RETURN);
    }

    const shell::ProgramDescriptor& program_;
    std::mt19937 random_;
    int cycles_;
    platform::testing::ScratchSegment segment_{"soak"};
    platform::testing::ScratchFolder folder_{"soak"};
    HeadlessBackend backend_{kScreenWidth, kScreenHeight};
    WindowSystem system_{backend_};
    TtfFontSource fonts_;
    DialogDriver dialogs_{system_, backend_};
    HWND main_;
    SoakFigures figures_;
    bool ending_ = false;
};

TEST(SoakTest, EveryProgramGivesTheScreenBackEveryCycleAndKeepsNothing) {
    const int cycles = static_cast<int>(EnvironmentNumber("TERRIX_SOAK_CYCLES", kShortCycles));
    const auto seed =
        static_cast<unsigned>(EnvironmentNumber("TERRIX_SOAK_SEED", std::random_device{}()));
    std::printf("soak seed %u (TERRIX_SOAK_SEED=%u repeats it)\n", seed, seed);
    unsigned programSeed = seed;
    for (const shell::ProgramDescriptor* program : AllPrograms()) {
        const std::string name(program->name);
        SCOPED_TRACE(name);
        Soak soak(*program, programSeed++, cycles);
        const SoakFigures f = soak.Run();
        std::printf(
            "%s: %d cycles (%d through PATTERNS, %d through Options); GDI objects %d -> %d, "
            "device contexts %d -> %d, timers %zu -> %zu; RSS %lld KiB at cycle %d, %lld KiB at "
            "cycle %d\n",
            name.c_str(), f.cycles, f.patternDialogs, f.optionsDialogs, f.idleGdi.objects,
            f.finalGdi.objects, f.idleGdi.deviceContexts, f.finalGdi.deviceContexts, f.idleTimers,
            f.finalTimers, static_cast<long long>(f.rssEarly / 1024), EarlyCycle(cycles),
            static_cast<long long>(f.rssLate / 1024), f.cycles);
        EXPECT_EQ(f.exitCode, 0);
        EXPECT_GE(f.cycles, cycles);
        EXPECT_EQ(f.starts, f.ends);
        EXPECT_GT(f.patternDialogs, 0);
        EXPECT_EQ(f.listsSeen, f.patternDialogs);
        EXPECT_EQ(f.notGivenBack, 0);
        EXPECT_EQ(f.leftAfterCycle, 0);
        EXPECT_EQ(f.finalGdi, f.idleGdi);
        EXPECT_EQ(f.finalTimers, f.idleTimers);
        if (!platform::testing::kSanitized) {
            // The allocator may keep a page or two; over a long run more than 1 % is a leak. A
            // short run's early figure can come before the heap's last one-time growth (a
            // quarter of a megabyte, seen once in a while), so it is allowed 5 %.
            const std::int64_t allowed = cycles >= 1'000 ? f.rssEarly / 100 : f.rssEarly / 20;
            EXPECT_LE(f.rssLate, f.rssEarly + allowed);
        }
    }
}

}  // namespace
}  // namespace terrix::programs
