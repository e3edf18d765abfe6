// The report of what a running program holds while idle, on a headless screen: one line at
// the start and one after each blanking, with the numbers the window system has live then,
// never those of a blanking still on the stack.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/fonts/TtfFontSource.h"
#include "platform/testing/ScratchFolder.h"
#include "platform/testing/ScratchSegment.h"
#include "programs/terrix1/Terrix1.h"
#include "programs/terrix4/Terrix4.h"
#include "programs/tests/ProgramFolder.h"
#include "shell/ResourceReport.h"

namespace terrix::programs {
namespace {

using namespace platform;

// What one line says.
struct ReportLine {
    std::string program;
    int blankings = -1;
    int objects = -1;
    int deviceContexts = -1;
    int timers = -1;
};

ReportLine Parse(const std::string& text) {
    ReportLine line;
    char name[32] = {};
    if (std::sscanf(text.c_str(),
                    "%31[^:]: idle after %d blankings: %d GDI objects, %d device contexts, "
                    "%d timers",
                    name, &line.blankings, &line.objects, &line.deviceContexts,
                    &line.timers) == 5) {
        line.program = name;
    }
    return line;
}

struct Case {
    const char* name;
    const shell::ProgramDescriptor& program;
    // When the key that ends each blanking comes, after it started: a wave field is still
    // being generated at 2 ms, a scan is drawing at 40 ms and at 700 ms.
    std::int64_t keyAfterMs;
};

class ResourceReportRun {
  public:
    ResourceReportRun(const shell::ProgramDescriptor& program, std::int64_t keyAfterMs, int cycles)
        : program_(program), keyAfterMs_(keyAfterMs), cycles_(cycles) {
        setenv("TERRIX_IDLEHOOK_SEGMENT", segment_.name().c_str(), 1);
        system_.SetFontSource(&fonts_);
        CopyPatternFiles(folder_.path());
        // Blanking at every tick once the last input is past.
        EXPECT_TRUE(WriteDefaultsWithDelay(system_, program, folder_.path(), 0));
        backend_.EndAt(60'000);
    }
    ~ResourceReportRun() { system_.SetFontSource(nullptr); }
    ResourceReportRun(const ResourceReportRun&) = delete;
    ResourceReportRun& operator=(const ResourceReportRun&) = delete;

    // Runs the cycles; after `leakAfter` blankings a brush is made and never deleted.
    int Run(int leakAfter) {
        shell::ResourceReport report(system_, program_.name,
                                     [this](const std::string& line) { lines.push_back(line); });
        shell::ProgramEvents events;
        events.blankingStarted = [this] { Started(); };
        events.blankingEnded = [this, leakAfter] {
            ++ends_;
            // Looked at once the drawing has unwound, before the next tick.
            backend_.At(backend_.ClockMs() + 1, [this, leakAfter] {
                if (ends_ == leakAfter) {
                    system_.CreateSolidBrush(RGB(1, 2, 3));
                }
                idle.push_back(system_.LiveGdi());
            });
        };
        // Before the first tick.
        backend_.At(200, [this] { idle.push_back(system_.LiveGdi()); });
        const shell::ProgramPlaces places{folder_.path(), folder_.path()};
        const int code =
            backend_
                .Run([&] {
                    return shell::RunProgram(program_, system_, places, report.Observe(events));
                })
                .value_or(-1);
        blankings = report.blankings();
        return code;
    }

    std::vector<std::string> lines;
    std::vector<GdiCounts> idle;  // before the first blanking, and after each
    int blankings = 0;
    std::size_t timers = 0;

  private:
    void Started() {
        timers = system_.TimerCount();
        if (++starts_ > cycles_) {
            // Ended while it blanks once more: that blanking's line never comes.
            backend_.Request(backend_.ClockMs() + 50,
                             SystemRequest{RequestKind::EndSession, HWND{}});
            return;
        }
        backend_.KeyPress(backend_.ClockMs() + keyAfterMs_, static_cast<WPARAM>('K'));
    }

    const shell::ProgramDescriptor& program_;
    std::int64_t keyAfterMs_;
    int cycles_;
    int starts_ = 0;
    int ends_ = 0;
    platform::testing::ScratchSegment segment_{"resource-report"};
    platform::testing::ScratchFolder folder_{"resource-report"};
    HeadlessBackend backend_{48, 16};
    WindowSystem system_{backend_};
    TtfFontSource fonts_;
};

TEST(ResourceReportTest, SaysWhatTheProgramHoldsIdleOnceAtTheStartAndOnceAfterEachBlanking) {
    constexpr int kCycles = 4;
    constexpr int kLeakAfter = 2;
    const Case cases[] = {
        {"a scan", Terrix1(), 40},
        {"a scan", Terrix4(), 40},
        {"a wave field's generation", Terrix4(), 2},
        // Past the blank window's next tick, which finds it shown.
        {"a scan after a tick", Terrix1(), 700},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.program.name) + ", ended during " + c.name);
        ResourceReportRun run(c.program, c.keyAfterMs, kCycles);
        EXPECT_EQ(run.Run(kLeakAfter), 0);
        EXPECT_EQ(run.blankings, kCycles + 1);
        ASSERT_EQ(run.lines.size(), static_cast<std::size_t>(kCycles + 1));
        ASSERT_EQ(run.idle.size(), static_cast<std::size_t>(kCycles + 1));
        for (int i = 0; i <= kCycles; ++i) {
            SCOPED_TRACE(run.lines[i]);
            const ReportLine line = Parse(run.lines[i]);
            EXPECT_EQ(line.program, std::string(c.program.name));
            EXPECT_EQ(line.blankings, i);
            EXPECT_EQ(line.objects, run.idle[i].objects);
            EXPECT_EQ(line.deviceContexts, run.idle[i].deviceContexts);
            EXPECT_EQ(line.timers, static_cast<int>(run.timers));
        }
        // The brush that was kept shows from the next line on.
        EXPECT_EQ(Parse(run.lines[kLeakAfter]).objects, Parse(run.lines[0]).objects + 1);
        EXPECT_EQ(Parse(run.lines[kLeakAfter - 1]).objects, Parse(run.lines[0]).objects);
    }
}

}  // namespace
}  // namespace terrix::programs
