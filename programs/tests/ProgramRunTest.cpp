// Whole programs on a headless screen, driven as a user drives them: the icon, its menu, the
// idle wait, blanking and what ends it, the dialogs' effect on blanking, another program's
// request not to blank, and the shutdown.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "idlehook/IdleHook.h"
#include "patterns/dialogs/SelectPatternDlg.h"
#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/fonts/TtfFontSource.h"
#include "platform/testing/DialogDriver.h"
#include "platform/testing/MenuDriver.h"
#include "platform/testing/ScratchFolder.h"
#include "platform/testing/ScratchSegment.h"
#include "programs/Programs.h"
#include "programs/terrix1/Terrix1.h"
#include "programs/terrix2/Terrix2.h"
#include "programs/terrix3/Terrix3.h"
#include "programs/terrix4/Terrix4.h"
#include "programs/tests/ProgramFolder.h"
#include "shell/BlankWnd.h"
#include "shell/ConfigFile.h"
#include "shell/MainWnd.h"
#include "shell/RunProgram.h"

namespace terrix::programs {
namespace {

using namespace platform;
using platform::testing::DialogDriver;
using platform::testing::MenuDriver;
using shell::MainWnd;

constexpr std::int64_t kMinute = 60'000;

class ProgramRunTest : public ::testing::Test {
  protected:
    ProgramRunTest() {
        setenv("TERRIX_IDLEHOOK_SEGMENT", segment.name().c_str(), 1);
        system.SetFontSource(&fonts);
        CopyPatternFiles(folder.path());
        backend.EndAt(10 * kMinute);
    }
    ~ProgramRunTest() override { system.SetFontSource(nullptr); }

    // Writes the program's configuration file: its defaults with this delay.
    void WriteDelay(const shell::ProgramDescriptor& program, std::int16_t minutes) {
        ASSERT_TRUE(WriteDefaultsWithDelay(system, program, folder.path(), minutes));
    }
    shell::ProgramConfig ReadBack(const shell::ProgramDescriptor& program) {
        shell::ProgramConfig config = shell::DefaultConfig(program);
        shell::ConfigFile(system, program, folder.path().string()).ReadConfig(config);
        return config;
    }

    // Runs the program until it ends; its exit code, or -1 when the script ran out first.
    int Run(const shell::ProgramDescriptor& program) {
        shell::ProgramEvents events;
        events.started = [this](HWND hwnd) { main = hwnd; };
        events.blankingStarted = [this] { starts.push_back(backend.ClockMs()); };
        events.blankingEnded = [this] { ends.push_back(backend.ClockMs()); };
        const shell::ProgramPlaces places{folder.path(), folder.path()};
        const int exitCode =
            backend.Run([&] { return shell::RunProgram(program, system, places, events); })
                .value_or(-1);
        EXPECT_EQ(menus.misses(), 0) << "a menu step found nothing to click";
        return exitCode;
    }

    shell::BlankWnd* Blank() const {
        const HWND hwnd = system.FindWindow(shell::BlankWnd::kClassName);
        return static_cast<shell::BlankWnd*>(static_cast<Window*>(system.GetWindowData(hwnd)));
    }
    shell::MainWnd* Main() const {
        return static_cast<shell::MainWnd*>(static_cast<Window*>(system.GetWindowData(main)));
    }

    // At `atMs`, chooses the item of the icon's menu, as a click on the icon and one on it.
    void Menu(std::int64_t atMs, WPARAM id) { menus.ChooseFromIconMenu(atMs, main, id); }
    void Close(std::int64_t atMs) { Menu(atMs, SC_CLOSE); }
    // What SIGTERM or the session's end does; it closes the program also while it blanks.
    void EndSession(std::int64_t atMs) {
        backend.Request(atMs, SystemRequest{RequestKind::EndSession, HWND{}});
    }

    // Whether the idle hook still sees input: it keeps the time of foreign input only while
    // it is installed.
    bool HookSeesInput() {
        const DWORD before = GETLASTEVENTTIME();
        system.RecordForeignInput(EVENTMSG{WM_KEYDOWN, 'A', 0, before + 12345});
        return GETLASTEVENTTIME() != before;
    }

    platform::testing::ScratchSegment segment{"program-run"};
    platform::testing::ScratchFolder folder{"program-run"};
    HeadlessBackend backend{320, 240};
    WindowSystem system{backend};
    TtfFontSource fonts;
    MenuDriver menus{backend, system};
    DialogDriver dialogs{system, backend};
    HWND main;
    std::vector<std::int64_t> starts;
    std::vector<std::int64_t> ends;
};

TEST_F(ProgramRunTest, TheDelayPassesTheScreenBlanksAndAKeyGivesItBack) {
    WriteDelay(Terrix1(), 1);
    backend.KeyPress(2 * kMinute, VK_SPACE);
    backend.At(2 * kMinute + 500, [&] {
        EXPECT_FALSE(system.IsWindowVisible(system.FindWindow(shell::BlankWnd::kClassName)));
        EXPECT_FALSE(backend.grabbed());
    });
    Close(3 * kMinute);
    ASSERT_EQ(Run(Terrix1()), 0);
    ASSERT_EQ(starts.size(), 1u);
    // Idle time counts from the hook's installation; the 500 ms timer finds it passed.
    EXPECT_GT(starts[0], kMinute);
    EXPECT_LE(starts[0], kMinute + 600);
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_GE(ends[0], 2 * kMinute);
    EXPECT_LT(ends[0], 2 * kMinute + 100);
    EXPECT_FALSE(HookSeesInput());
}

TEST_F(ProgramRunTest, TheFirstMouseMoveOnlyRecordsAndTheNextElsewhereEnds) {
    struct Case {
        const char* name;
        std::vector<POINT> moves;
        bool ends;
    };
    const Case cases[] = {
        {"one move", {{10, 10}}, false},
        {"the same place twice", {{10, 10}, {10, 10}}, false},
        {"another place", {{10, 10}, {11, 10}}, true},
        {"from (0, 0), which counts as none", {{0, 0}, {5, 5}}, false},
        {"from (0, 0), then twice more", {{0, 0}, {5, 5}, {6, 5}}, true},
    };
    WriteDelay(Terrix2(), 0);
    std::int64_t at = 2'000;
    std::vector<std::size_t> ending;
    std::vector<std::size_t> endsBefore(std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const std::size_t index = i;
        // Each case starts after a tick has blanked the screen afresh.
        backend.At(at - 10, [&, index] {
            EXPECT_TRUE(Blank()->active());
            endsBefore[index] = ends.size();
        });
        for (const POINT& p : cases[i].moves) {
            backend.MouseMove(at, p.x, p.y);
            at += 20;
        }
        backend.At(at + 100, [&, index] {
            if (ends.size() > endsBefore[index]) {
                ending.push_back(index);
            }
        });
        // A key ends what a move did not, and a tick blanks again.
        backend.KeyPress(at + 200, 'A', 'a');
        at += 2'000;
    }
    EndSession(at);
    ASSERT_EQ(Run(Terrix2()), 0);
    std::vector<std::size_t> expected;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        if (cases[i].ends) {
            expected.push_back(i);
        }
    }
    EXPECT_EQ(ending, expected);
}

TEST_F(ProgramRunTest, AKeyHeldAcrossTheHidingDoesNotEndTheNextBlanking) {
    WriteDelay(Terrix1(), 0);
    // The key that ends the first blanking is held for two seconds and repeats meanwhile;
    // the blanking that the next tick starts goes on until a key is pressed anew.
    backend.KeyDown(2'000, 'A', 'a');
    for (std::int64_t at = 2'600; at < 4'000; at += 40) {
        backend.KeyRepeat(at, 'A', 'a');
    }
    backend.KeyUp(4'000, 'A');
    backend.KeyPress(6'000, 'B', 'b');
    EndSession(6'100);
    ASSERT_EQ(Run(Terrix1()), 0);
    ASSERT_GE(starts.size(), 2u);
    EXPECT_LE(starts[1], 2'000 + 600);
    ASSERT_EQ(ends.size(), 2u);
    EXPECT_GE(ends[0], 2'000);
    EXPECT_LT(ends[0], 2'100);
    EXPECT_GE(ends[1], 6'000);
}

TEST_F(ProgramRunTest, TriggerNowBlanksUntilAMouseMoveClearsIt) {
    // The default delay is five minutes: only the trigger blanks in this run.
    Menu(1'000, MainWnd::kTriggerNowCommand);
    backend.KeyPress(3'000, 'A', 'a');  // ends it; the request stands
    backend.MouseMove(5'000, 40, 40);   // clears the request, and only records
    backend.MouseMove(5'100, 60, 40);   // ends it
    Close(8'000);
    ASSERT_EQ(Run(Terrix3()), 0);
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_LE(starts[0], 1'100 + 500);
    EXPECT_GE(ends[0], 3'000);
    EXPECT_GT(starts[1], ends[0]);
    EXPECT_LE(starts[1], 3'000 + 500);
    ASSERT_EQ(ends.size(), 2u);
    EXPECT_GE(ends[1], 5'100);
    EXPECT_LT(ends[1], 5'200);
}

TEST_F(ProgramRunTest, TheOptionsDialogsDelayIsInForceOnceItCloses) {
    std::vector<std::int32_t> delays;
    Menu(1'000, MainWnd::kOptionsCommand);
    backend.At(2'000, [&] { delays.push_back(Blank()->delayMinutes()); });
    dialogs.Click(2'100, 100);
    dialogs.Key(2'200, VK_END);
    dialogs.Key(2'300, VK_HOME, KeyModifiers{.shift = true});
    dialogs.Type(2'400, "0");
    dialogs.Key(2'500, VK_RETURN);
    backend.At(3'000, [&] { delays.push_back(Blank()->delayMinutes()); });
    EndSession(9'000);
    ASSERT_EQ(Run(Terrix1()), 0);
    EXPECT_EQ(delays, (std::vector<std::int32_t>{360, 0}));
    ASSERT_GE(starts.size(), 1u);
    EXPECT_LE(starts[0], 3'100);
    const shell::ProgramConfig written = ReadBack(Terrix1());
    EXPECT_EQ(shell::SettingsOf(written).delay, 0);
}

TEST_F(ProgramRunTest, APatternsDialogsOkChangesWhatTheNextBlankingDraws) {
    // The second sample of Terrix1's list, picked and taken with OK.
    Menu(1'000, MainWnd::kPatternsCommand);
    backend.At(3'000, [&] { EXPECT_EQ(Blank()->delayMinutes(), 360); });
    dialogs.PickListItem(3'100, editors::SelectPatternDlg::kList, 1);
    dialogs.Key(4'000, VK_RETURN);
    backend.At(5'000, [&] { EXPECT_EQ(Blank()->delayMinutes(), 5); });
    Close(6'000);
    ASSERT_EQ(Run(Terrix1()), 0);
    const shell::ProgramConfig config = ReadBack(Terrix1());
    const auto& written = std::get<shell::Terrix1Config>(config);
    EXPECT_EQ(written.patterns.xProfile, 2);
    EXPECT_EQ(written.patterns.yProfile, 4);
    EXPECT_EQ(written.patterns.strata, 6);
    EXPECT_GT(written.xProfile.lastIndex, 0);
}

TEST_F(ProgramRunTest, TheSessionsEndClosesABoxOpenAcrossThePreviewsRestartAndTheProgram) {
    backend.LetMessageBoxesWaitForInput(true);
    Menu(1'000, MainWnd::kPatternsCommand);
    // "2" restarts the preview 100 ms on, "21" 50 ms later shows the box, open across it.
    dialogs.Click(3'000, editors::SelectPatternDlg::kStrataEdit);
    dialogs.Key(3'010, VK_END);
    dialogs.Key(3'020, VK_HOME, KeyModifiers{.shift = true});
    dialogs.Type(3'030, "2");
    dialogs.Type(3'080, "1");
    backend.At(3'090, [&] { EXPECT_EQ(backend.messageBoxes().size(), 1u); });
    EndSession(3'500);
    ASSERT_EQ(Run(Terrix1()), 0);
    EXPECT_LT(backend.ClockMs(), 5'000);
    EXPECT_FALSE(HookSeesInput());
    EXPECT_EQ(std::get<shell::Terrix1Config>(ReadBack(Terrix1())).patterns.strata, 12);
}

TEST_F(ProgramRunTest, ClosingWhileBlankingRunsTheShutdownAndEndsAtOnce) {
    WriteDelay(Terrix4(), 0);
    EndSession(20'000);
    const int code = Run(Terrix4());
    EXPECT_EQ(code, 0);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_TRUE(ends.empty());  // it ended inside the drawing, with the screen given back
    EXPECT_TRUE(backend.tornDown());
    EXPECT_LT(backend.ClockMs(), 21'000);
    EXPECT_FALSE(HookSeesInput());
    EXPECT_EQ(shell::SettingsOf(ReadBack(Terrix4())).delay, 0);
}

TEST_F(ProgramRunTest, InputDuringAWaveFieldsGenerationStopsItAndNothingIsDrawn) {
    WriteDelay(Terrix4(), 0);
    // The generation of a 170-cell field takes far longer than 20 ms of pumping.
    backend.KeyPress(600, 'A', 'a');
    backend.At(900, [&] { EXPECT_FALSE(Blank()->active()); });
    EndSession(1'200);
    ASSERT_EQ(Run(Terrix4()), 0);
    ASSERT_GE(starts.size(), 1u);
    ASSERT_GE(ends.size(), 1u);
    EXPECT_LT(ends[0], 700);
}

TEST_F(ProgramRunTest, ASecondInstanceBringsTheFirstsIconUpAndTouchesNothing) {
    WriteDelay(Terrix2(), 3);
    const auto before = std::filesystem::last_write_time(folder.path() / "terrix2.ini");
    int secondCode = -1;
    HeadlessBackend second(320, 240);
    second.SetDisplayName(backend.DisplayName());
    second.SetForeignWindows({{7, "Terrix2", "Terrix2"}});
    DWORD lastEvent = 0;
    backend.At(2'000, [&] {
        lastEvent = GETLASTEVENTTIME();
        WindowSystem secondSystem(second);
        ::testing::internal::CaptureStderr();
        secondCode = second
                         .Run([&] {
                             return shell::RunProgram(Terrix2(), secondSystem,
                                                      {folder.path(), folder.path()});
                         })
                         .value_or(-1);
        // Who started it learns why it ends: one line, naming the display and the first.
        EXPECT_EQ(::testing::internal::GetCapturedStderr(),
                  "terrix2: already running on display " + backend.DisplayName() + " (pid " +
                      std::to_string(::getpid()) + "); this start ends\n");
        EXPECT_EQ(GETLASTEVENTTIME(), lastEvent);
        EXPECT_EQ(std::filesystem::last_write_time(folder.path() / "terrix2.ini"), before);
    });
    Close(3'000);
    ASSERT_EQ(Run(Terrix2()), 0);
    EXPECT_EQ(secondCode, 0);
    EXPECT_EQ(second.activatedForeign(), (std::vector<std::uint64_t>{7}));
}

TEST_F(ProgramRunTest, WithoutATimerNothingEverBlanks) {
    system.SetTimerLimit(0);
    WriteDelay(Terrix3(), 0);
    Menu(1'000, MainWnd::kTriggerNowCommand);
    Close(5'000);
    ASSERT_EQ(Run(Terrix3()), 0);
    EXPECT_TRUE(starts.empty());
    ASSERT_EQ(backend.messageBoxes().size(), 1u);
    EXPECT_EQ(backend.messageBoxes()[0].request.caption, "ERROR");
    EXPECT_EQ(backend.messageBoxes()[0].request.text,
              "No more timers available. Blanking will not occur.");
    EXPECT_EQ(backend.messageBoxes()[0].request.style, MB_ICONSTOP | MB_OK);
}

TEST_F(ProgramRunTest, TheIconsMenuHasTheProgramsCommandsAndNeverOpens) {
    std::vector<std::string> items;
    backend.At(1'000, [&] {
        const HMENU menu = system.GetSystemMenu(main, FALSE);
        for (const MenuItem& item : *system.GetMenuItems(menu)) {
            items.push_back(item.separator() ? "-" : item.text);
        }
        EXPECT_EQ(system.SendMessage(main, WM_QUERYOPEN, 0, 0), 0);
        EXPECT_TRUE(system.IsIconic(main));
    });
    Close(2'000);
    ASSERT_EQ(Run(Terrix4()), 0);
    EXPECT_EQ(items, (std::vector<std::string>{"&Move", "-", "&Close", "-", "S&witch To...", "-",
                                               "&Generate Patterns...", "&Options...",
                                               "&Trigger Now", "&About Terrix..."}));
}

TEST_F(ProgramRunTest, BlankingOverTheAboutDialogLeavesItAsItWas) {
    WriteDelay(Terrix1(), 1);
    Menu(1'000, MainWnd::kAboutCommand);
    HWND about;
    backend.At(2'000, [&] { about = dialogs.Dialog(); });
    backend.KeyPress(70'000, 'A', 'a');
    backend.At(71'000, [&] {
        EXPECT_EQ(dialogs.Dialog(), about);
        EXPECT_TRUE(system.IsWindowVisible(about));
        EXPECT_EQ(system.GetActiveWindow(), about);
    });
    dialogs.Key(72'000, VK_RETURN);
    backend.At(73'000, [&] { EXPECT_FALSE(system.IsWindow(about)); });
    Close(74'000);
    ASSERT_EQ(Run(Terrix1()), 0);
    EXPECT_TRUE(about);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_GT(starts[0], kMinute);
    ASSERT_EQ(ends.size(), 1u);
}

TEST_F(ProgramRunTest, AFirstStartBlanksWithThePatternItsDialogCallsCurrent) {
    struct Case {
        const shell::ProgramDescriptor& program;
    };
    // Without a configuration file the screen, blanked for a few seconds, shows bands of
    // several colours, not the black of empty records.
    std::set<Pixel> colours;
    Menu(1'000, MainWnd::kTriggerNowCommand);
    backend.At(8'000, [&] {
        const Framebuffer screen = backend.Screen();
        const Pixel* p = screen.data();
        colours.insert(p, p + screen.width() * (screen.height() / 2));
    });
    EndSession(9'000);
    ASSERT_EQ(Run(Terrix1()), 0);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_GE(colours.size(), 5u);
    const shell::ProgramConfig config = ReadBack(Terrix1());
    EXPECT_GT(std::get<shell::Terrix1Config>(config).xProfile.lastIndex, 0);
}

TEST_F(ProgramRunTest, AnotherProgramAskingNotToBlankHoldsIdleBlankingBackUntilItEnds) {
    WriteDelay(Terrix1(), 1);
    backend.SetBlankingInhibition(Inhibition{"a video"});
    int beforeTheDelay = -1;
    int atTheEnd = -1;
    int whileBlanking = -1;
    backend.At(kMinute - 100, [&] { beforeTheDelay = backend.inhibitionQueries(); });
    constexpr std::int64_t kRelease = 3 * kMinute + 250;  // between two ticks
    backend.At(kRelease, [&] {
        EXPECT_FALSE(Blank()->active());
        EXPECT_FALSE(Blank()->shouldBlank());
        atTheEnd = backend.inhibitionQueries();
        backend.SetBlankingInhibition(std::nullopt);
    });
    backend.At(3 * kMinute + 30'000, [&] {
        EXPECT_TRUE(Blank()->active());
        whileBlanking = backend.inhibitionQueries();
    });
    EndSession(4 * kMinute);
    ASSERT_EQ(Run(Terrix1()), 0);
    // Blanking starts at the first tick after the release.
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_GT(starts[0], kRelease);
    EXPECT_LE(starts[0], kRelease + 500);
    // Asked only once the delay has passed, at each tick: two minutes of 500 ms ticks; not
    // while blanking, but at the tick that started it.
    EXPECT_EQ(beforeTheDelay, 0);
    EXPECT_NEAR(atTheEnd, 2 * kMinute / 500, 1);
    EXPECT_EQ(whileBlanking, atTheEnd + 1);
}

TEST_F(ProgramRunTest, AnInhibitionLeavesBlankingThatRunsAndTriggerNowToTheUser) {
    WriteDelay(Terrix2(), 0);
    // Blanking from the first tick; the video starts while it runs and does not end it.
    backend.At(2'000, [&] {
        EXPECT_TRUE(Blank()->active());
        backend.SetBlankingInhibition(Inhibition{"a video"});
    });
    backend.At(3'000, [&] { EXPECT_TRUE(Blank()->active()); });
    // A key ends it, and idleness does not start it again while the video plays.
    backend.KeyPress(3'500, 'A', 'a');
    // The user's own Trigger Now still blanks; a mouse move clears the request, a key ends it.
    Menu(6'000, MainWnd::kTriggerNowCommand);
    backend.MouseMove(7'000, 30, 30);
    backend.KeyPress(8'000, 'A', 'a');
    backend.At(12'250, [&] { backend.SetBlankingInhibition(std::nullopt); });
    EndSession(14'000);
    ASSERT_EQ(Run(Terrix2()), 0);
    ASSERT_EQ(starts.size(), 3u);
    EXPECT_LE(starts[0], 600);
    ASSERT_GE(ends.size(), 2u);
    EXPECT_GE(ends[0], 3'500);
    EXPECT_LT(ends[0], 3'600);
    EXPECT_GT(starts[1], 6'100);
    EXPECT_LE(starts[1], 6'100 + 500);
    EXPECT_GE(ends[1], 8'000);
    EXPECT_LT(ends[1], 8'100);
    EXPECT_GT(starts[2], 12'250);
    EXPECT_LE(starts[2], 12'250 + 500);
}

}  // namespace
}  // namespace terrix::programs
