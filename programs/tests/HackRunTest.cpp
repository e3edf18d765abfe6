// The programs as a screen-saver framework's hacks, on a headless screen that stands for the
// framework's window: each draws its configuration's pattern and options at the screen's size
// as the blank window does, or the entry and options its command line sets over them as the
// dialogs would set them, starts afresh at a new size, reads its files and writes nothing,
// shows no box, takes no grab, and ends at once when told to.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/ColourRamp.h"
#include "patterns/dialogs/GeneratePatternDlg.h"
#include "patterns/dialogs/SelectColoursDlg.h"
#include "patterns/dialogs/SelectPatternDlg.h"
#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/classlib/PlainWindow.h"
#include "platform/fonts/TtfFontSource.h"
#include "platform/testing/DialogDriver.h"
#include "platform/testing/MenuDriver.h"
#include "platform/testing/ScratchFolder.h"
#include "platform/testing/ScratchSegment.h"
#include "programs/terrix1/Terrix1.h"
#include "programs/terrix2/Terrix2.h"
#include "programs/terrix3/Terrix3.h"
#include "programs/terrix4/Terrix4.h"
#include "programs/tests/ProgramFolder.h"
#include "shell/ConfigCodec.h"
#include "shell/ConfigFile.h"
#include "shell/FirstStartPattern.h"
#include "shell/HackWnd.h"
#include "shell/MainWnd.h"
#include "shell/PatternDrawer.h"
#include "shell/RunHack.h"
#include "shell/RunProgram.h"

namespace terrix::programs {
namespace {

namespace fs = std::filesystem;
using namespace platform;

// The program's first-start records: its defaults with the pattern files' records.
shell::ProgramConfig FirstStart(const shell::ProgramDescriptor& program) {
    shell::ProgramConfig config = shell::DefaultConfig(program);
    shell::LoadFirstStartPattern(config, TERRIX_DATA_DIR);
    return config;
}

// What the blank window shows of `config` at that size once scan `scan` is drawn.
Framebuffer ScanPicture(const shell::ProgramDescriptor& program, shell::ProgramConfig config,
                        int width, int height, int scan) {
    HeadlessBackend backend(width, height);
    WindowSystem system(backend);
    const HWND canvas = CreatePlainWindow(system, "Reference", width, height,
                                          HBRUSH{system.GetStockObject(BLACK_BRUSH)});
    RandomSource random;
    shell::PatternDrawer drawer(system, shell::SettingsOf(config), random, program.form);
    StrataRenderer& renderer = drawer.renderer();
    renderer.SetScanObserver([&](int drawn) {
        if (drawn == scan) {
            renderer.RequestStop();
        }
    });
    renderer.Open(canvas);
    if (drawer.Prepare(shell::BlankPatternOf(config), shell::ListedWave(config))) {
        renderer.Run();
    }
    renderer.Close();
    return *system.PixelsOf(canvas);
}

Framebuffer FirstScan(const shell::ProgramDescriptor& program, shell::ProgramConfig config,
                      int width, int height) {
    return ScanPicture(program, std::move(config), width, height, 1);
}

// The records that picking entry `number` of the pattern dialog's list `listId` and OK make:
// the program run as its icon in a folder holding `file` (none: its first start), the dialog
// opened from the icon's menu, then the program closed, and the file it writes read back.
shell::ProgramConfig PickedInThePatternDialog(const shell::ProgramDescriptor& program,
                                              const std::optional<shell::ProgramConfig>& file,
                                              int listId, int number) {
    platform::testing::ScratchSegment segment{"hack-run-dialog"};
    setenv("TERRIX_IDLEHOOK_SEGMENT", segment.name().c_str(), 1);
    platform::testing::ScratchFolder folder{"hack-run-dialog"};
    CopyPatternFiles(folder.path());
    // Room for the whole dialog, whose list's rows are clicked.
    HeadlessBackend backend(800, 600);
    WindowSystem system(backend);
    TtfFontSource fonts;
    system.SetFontSource(&fonts);
    if (file) {
        EXPECT_TRUE(shell::ConfigFile(system, program, folder.dir()).WriteConfig(*file));
    }
    platform::testing::MenuDriver menus{backend, system};
    platform::testing::DialogDriver dialogs{system, backend};
    HWND main{};
    menus.ChooseFromIconMenu(1'000, main, shell::MainWnd::kPatternsCommand);
    dialogs.PickListItem(3'100, listId, number - 1);
    dialogs.Key(4'000, VK_RETURN);
    menus.ChooseFromIconMenu(6'000, main, SC_CLOSE);
    backend.EndAt(60'000);
    shell::ProgramEvents events;
    events.started = [&main](HWND hwnd) { main = hwnd; };
    const shell::ProgramPlaces places{folder.path(), folder.path()};
    EXPECT_EQ(backend.Run([&] { return shell::RunProgram(program, system, places, events); }), 0);
    EXPECT_EQ(menus.misses(), 0);
    shell::ProgramConfig config = shell::DefaultConfig(program);
    EXPECT_EQ(shell::ConfigFile(system, program, folder.dir()).ReadConfig(config),
              shell::ConfigSource::File);
    system.SetFontSource(nullptr);
    return config;
}

bool Same(const Framebuffer& a, const Framebuffer& b) {
    if (a.width() != b.width() || a.height() != b.height()) {
        return false;
    }
    for (int y = 0; y < a.height(); ++y) {
        if (!std::equal(a.row(y), a.row(y) + a.width(), b.row(y))) {
            return false;
        }
    }
    return true;
}

std::size_t ColourCount(const Framebuffer& f) {
    std::vector<Pixel> seen;
    for (int y = 0; y < f.height(); ++y) {
        seen.insert(seen.end(), f.row(y), f.row(y) + f.width());
    }
    std::sort(seen.begin(), seen.end());
    return static_cast<std::size_t>(std::unique(seen.begin(), seen.end()) - seen.begin());
}

// A hack on a headless screen, in a folder of its own with the pattern files.
class HackRun {
  public:
    HackRun(int width, int height) : backend(width, height), system(backend) {
        CopyPatternFiles(folder.path());
    }

    void Write(const shell::ProgramDescriptor& program, const shell::ProgramConfig& config) {
        ASSERT_TRUE(shell::ConfigFile(system, program, folder.dir()).WriteConfig(config));
    }

    // Every file of the folder with its bytes.
    std::map<std::string, std::string> Files() const {
        std::map<std::string, std::string> files;
        for (const fs::directory_entry& e : fs::directory_iterator(folder.path())) {
            files[e.path().filename().string()] = platform::testing::ReadWholeFile(e.path());
        }
        return files;
    }

    // From `fromMs` on, looks at the screen every millisecond until it shows `picture`; the
    // time it first did lands in `seenMs`.
    void WatchFor(Framebuffer picture, std::int64_t fromMs, std::int64_t untilMs,
                  std::optional<std::int64_t>& seenMs) {
        auto shared = std::make_shared<const Framebuffer>(std::move(picture));
        for (std::int64_t ms = fromMs; ms < untilMs; ++ms) {
            backend.At(ms, [this, shared, &seenMs] {
                if (!seenMs && Same(backend.Screen(), *shared)) {
                    seenMs = backend.ClockMs();
                }
            });
        }
    }

    // Runs the hack, with these options over its file, until it ends or the script does; its
    // exit code, or nothing.
    std::optional<int> Run(const shell::ProgramDescriptor& program, std::int64_t untilMs,
                           const shell::HackOptions& options = {}) {
        backend.EndAt(untilMs);
        const shell::FoundPlaces found{{folder.path(), folder.path()}, {}};
        std::optional<shell::ProgramConfig> config = shell::HackConfig(
            program, found, options, [this](const std::string& line) { told.push_back(line); });
        if (!config) {
            return shell::kExitBadArguments;
        }
        return backend.Run([&] { return shell::RunHack(program, system, std::move(*config)); });
    }

    HWND HackWindow() const { return system.FindWindow(shell::HackWnd::kClassName); }

    platform::testing::ScratchFolder folder{"hack-run"};
    HeadlessBackend backend;
    WindowSystem system;
    std::vector<std::string> told;
};

// A 64x48 scan takes 48 frames, about 0.8 s; the shadows before it a frame or two.
constexpr int kWidth = 64;
constexpr int kHeight = 48;
constexpr std::int64_t kFirstScanByMs = 1'200;

TEST(HackRunTest, EachProgramDrawsItsFilesPatternAndOptionsAsTheBlankWindowDoes) {
    struct Case {
        const char* name;
        const shell::ProgramDescriptor& program;
        bool shadowing;
        bool invertColours;
    };
    const Case cases[] = {
        {"profiles and a scheme, shaded", Terrix1(), true, false},
        {"profiles and a ramp, inverted every second scan", Terrix2(), false, true},
        {"a growing field", Terrix3(), true, false},
        {"a wave field, unshaded", Terrix4(), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        shell::ProgramConfig config = FirstStart(c.program);
        std::visit(
            [&](auto& records) {
                records.settings.shadowing = c.shadowing;
                records.settings.invertColours = c.invertColours;
                if constexpr (std::is_same_v<std::decay_t<decltype(records)>,
                                             shell::Terrix2Config>) {
                    // Terrix1's profiles under a ramp: more than the defaults' three heights.
                    const shell::ProgramConfig first = FirstStart(Terrix1());
                    const auto& profiles = std::get<shell::Terrix1Config>(first);
                    records.xProfile = profiles.xProfile;
                    records.yProfile = profiles.yProfile;
                    records.colours = BuildRamp(records.xProfile, records.yProfile,
                                                RampColours{255, 0, 0, 0, 0, 255});
                }
            },
            config);
        const Framebuffer expected = FirstScan(c.program, config, kWidth, kHeight);
        ASSERT_GT(ColourCount(expected), 1u) << "a pattern that shows what is drawn";

        HackRun hack(kWidth, kHeight);
        hack.Write(c.program, config);
        const auto before = hack.Files();
        std::optional<std::int64_t> seenMs;
        hack.WatchFor(expected, 100, kFirstScanByMs, seenMs);
        bool shown = false;
        hack.backend.At(200, [&] {
            const std::optional<TopLevelView> view = hack.backend.ViewOf(hack.HackWindow());
            ASSERT_TRUE(view.has_value());
            shown = view->screenRect == (RECT{0, 0, kWidth, kHeight});
        });
        EXPECT_FALSE(hack.Run(c.program, kFirstScanByMs + 100).has_value());
        EXPECT_TRUE(shown) << "the hack's window covers the screen";
        ASSERT_TRUE(seenMs.has_value()) << "the first scan never showed";
        EXPECT_GT(*seenMs, 500) << "a scan is drawn row by row, a row a frame";
        // It reads and writes nothing else, shows nothing and takes nothing.
        EXPECT_EQ(hack.Files(), before);
        EXPECT_TRUE(hack.told.empty());
        EXPECT_TRUE(hack.backend.messageBoxes().empty());
        EXPECT_FALSE(hack.backend.grabbed());
    }
}

// `--entry N` draws what picking entry N in the pattern dialog and OK would make current: from
// the file's list, or before there is a file from the samples, which the dialog lists then.
TEST(HackRunTest, AnEntryOfTheCommandLineDrawsWhatPickingItInThePatternDialogMakesCurrent) {
    struct Case {
        const char* name;
        const shell::ProgramDescriptor& program;
        int listId;
        int entry;
        bool withFile;
    };
    const Case cases[] = {
        {"Terrix1's third sample, before it has a file", Terrix1(),
         editors::SelectPatternDlg::kList, 3, false},
        {"a ramp of Terrix2's file, over its profiles", Terrix2(), editors::SelectColoursDlg::kList,
         5, true},
        {"an entry of Terrix3's own, in its file's list", Terrix3(),
         editors::GeneratePatternDlg::kList, 6, true},
        {"Terrix4's fourth sample, in the file's wave", Terrix4(),
         editors::GeneratePatternDlg::kList, 4, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<shell::ProgramConfig> file;
        if (c.withFile) {
            file = FirstStart(c.program);
            std::visit(
                [&](auto& records) {
                    using Records = std::decay_t<decltype(records)>;
                    if constexpr (std::is_same_v<Records, shell::Terrix2Config>) {
                        // Terrix1's profiles, of more heights than the defaults' three.
                        const shell::ProgramConfig first = FirstStart(Terrix1());
                        records.xProfile = std::get<shell::Terrix1Config>(first).xProfile;
                        records.yProfile = std::get<shell::Terrix1Config>(first).yProfile;
                    } else if constexpr (std::is_same_v<Records, shell::Terrix3Config>) {
                        // An entry the samples do not have, in the sixth one's place.
                        shell::PatternRec& own = records.patterns.entries[5];
                        own.seed = SeedText::FromBytes("a hack's own seed");
                        own.strata = 3;
                        own.comment.Set("mine");
                    } else if constexpr (std::is_same_v<Records, shell::Terrix4Config>) {
                        records.patterns.waveKind = WaveKind::Square;
                    }
                },
                *file);
        }
        const shell::ProgramConfig picked =
            PickedInThePatternDialog(c.program, file, c.listId, c.entry);
        const Framebuffer expected = FirstScan(c.program, picked, kWidth, kHeight);
        const Framebuffer current =
            FirstScan(c.program, file ? *file : FirstStart(c.program), kWidth, kHeight);
        ASSERT_FALSE(Same(expected, current)) << "an entry that draws another pattern";

        HackRun hack(kWidth, kHeight);
        if (file) {
            hack.Write(c.program, *file);
        }
        const auto before = hack.Files();
        std::optional<std::int64_t> seenMs;
        hack.WatchFor(expected, 100, kFirstScanByMs, seenMs);
        shell::HackOptions options;
        options.entry = c.entry;
        EXPECT_FALSE(hack.Run(c.program, kFirstScanByMs + 100, options).has_value());
        EXPECT_TRUE(seenMs.has_value()) << "the entry's pattern never showed";
        EXPECT_EQ(hack.Files(), before) << "the file is read, never written";
        EXPECT_TRUE(hack.told.empty()) << hack.told.front();
    }
}

// Each switch draws as the same option set in the configuration file does, over a file that
// holds the other value; the inversions show from the second scan on.
TEST(HackRunTest, EachSwitchOfTheCommandLineDrawsAsTheSameOptionInTheFileDoes) {
    using Option = std::optional<bool> shell::HackOptions::*;
    using Field = bool Settings::*;
    struct Case {
        const char* name;
        const shell::ProgramDescriptor& program;
        Option option;
        Field field;
        bool value;
        int scan;  // the first scan it changes
    };
    const Case cases[] = {
        {"--no-shadowing", Terrix1(), &shell::HackOptions::shadowing, &Settings::shadowing, false,
         1},
        {"--shadowing", Terrix3(), &shell::HackOptions::shadowing, &Settings::shadowing, true, 1},
        {"--invert-colours", Terrix4(), &shell::HackOptions::invertColours,
         &Settings::invertColours, true, 2},
        {"--no-invert-colours", Terrix1(), &shell::HackOptions::invertColours,
         &Settings::invertColours, false, 2},
        {"--invert-contours", Terrix3(), &shell::HackOptions::invertContours,
         &Settings::invertContours, true, 2},
        {"--no-invert-contours", Terrix4(), &shell::HackOptions::invertContours,
         &Settings::invertContours, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        shell::ProgramConfig file = FirstStart(c.program);
        shell::SettingsOf(file).*(c.field) = !c.value;
        shell::ProgramConfig set = file;
        shell::SettingsOf(set).*(c.field) = c.value;
        const Framebuffer expected = ScanPicture(c.program, set, kWidth, kHeight, c.scan);
        ASSERT_FALSE(Same(expected, ScanPicture(c.program, file, kWidth, kHeight, c.scan)))
            << "the option shows by scan " << c.scan;

        HackRun hack(kWidth, kHeight);
        hack.Write(c.program, file);
        std::optional<std::int64_t> seenMs;
        hack.WatchFor(expected, 100, c.scan * kFirstScanByMs, seenMs);
        shell::HackOptions options;
        options.*(c.option) = c.value;
        EXPECT_FALSE(hack.Run(c.program, c.scan * kFirstScanByMs + 100, options).has_value());
        EXPECT_TRUE(seenMs.has_value()) << "scan " << c.scan << " never showed as the file's would";
        EXPECT_TRUE(hack.told.empty());
    }
}

// An entry beyond the list is a command line the hack cannot follow: one line, exit code 2,
// and no window. An entry whose numbers the pattern files lack draws the current pattern's
// record in their place, as the dialog does, and says so.
TEST(HackRunTest, AnEntryTheListOrThePatternFilesLackIsTold) {
    struct Case {
        const char* name;
        int entry;
        const char* text;  // of Terrix1's first entry; none: the samples
        int count;         // of the file's list
        std::optional<int> exitCode;
        const char* told;
    };
    const Case cases[] = {
        {"one past the samples", 8, nullptr, 7, 2,
         "terrix1: --entry 8: the pattern list holds 7 entries"},
        {"an empty list", 1, "P02P04S06: gone", 0, 2,
         "terrix1: --entry 1: the pattern list is empty"},
        {"a profile profcoll.dat lacks", 1, "P77P02S12: hand-made", 1, std::nullopt,
         "terrix1: entry 1: profcoll.dat holds no profile 77; the current pattern's profile is "
         "drawn in its place"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        shell::ProgramConfig file = FirstStart(Terrix1());
        auto& records = std::get<shell::Terrix1Config>(file);
        if (c.text != nullptr) {
            records.patterns.entries[0].text.Set(c.text);
        }
        records.patterns.count = static_cast<std::int16_t>(c.count);
        // The current profile 3 stays for the X profile; the Y profile is profile 2.
        shell::ProgramConfig drawn = file;
        std::get<shell::Terrix1Config>(drawn).patterns.yProfile = 2;
        shell::LoadFirstStartPattern(drawn, TERRIX_DATA_DIR);

        HackRun hack(kWidth, kHeight);
        hack.Write(Terrix1(), file);
        std::optional<std::int64_t> seenMs;
        hack.WatchFor(FirstScan(Terrix1(), drawn, kWidth, kHeight), 100, kFirstScanByMs, seenMs);
        bool window = false;
        hack.backend.At(200, [&] { window = hack.HackWindow() != HWND{}; });
        shell::HackOptions options;
        options.entry = c.entry;
        EXPECT_EQ(hack.Run(Terrix1(), kFirstScanByMs + 100, options), c.exitCode);
        EXPECT_EQ(hack.told, std::vector<std::string>{c.told});
        EXPECT_EQ(seenMs.has_value(), !c.exitCode.has_value());
        EXPECT_EQ(window, !c.exitCode.has_value());
    }
}

TEST(HackRunTest, AHackReadsItsFilesOnlyAndTellsWhatItCannotRead) {
    struct Case {
        const char* name;
        std::optional<std::string> file;  // the configuration file's bytes, if there is one
        bool ownPattern;                  // the file's pattern is drawn, not the first start's
        std::size_t lines;                // told on stderr
    };
    shell::ProgramConfig own = FirstStart(Terrix3());
    auto& seeded = std::get<shell::Terrix3Config>(own);
    seeded.seed = SeedText::FromBytes("a hack's own seed");
    seeded.settings.shadowing = false;
    const std::string ownBytes = shell::EncodeConfig(own);
    const Case cases[] = {
        {"no file: the first start's pattern", std::nullopt, false, 0},
        {"its own file", ownBytes, true, 0},
        {"a file it cannot read", std::string("5\r\n1\r\nseven\r\n"), false, 1},
    };
    const Framebuffer firstStart = FirstScan(Terrix3(), FirstStart(Terrix3()), kWidth, kHeight);
    const Framebuffer ownScan = FirstScan(Terrix3(), own, kWidth, kHeight);
    ASSERT_FALSE(Same(firstStart, ownScan));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HackRun hack(kWidth, kHeight);
        if (c.file) {
            hack.folder.Put("terrix3.ini", *c.file);
        }
        const auto before = hack.Files();
        std::optional<std::int64_t> seenMs;
        hack.WatchFor(c.ownPattern ? ownScan : firstStart, 100, kFirstScanByMs, seenMs);
        EXPECT_FALSE(hack.Run(Terrix3(), kFirstScanByMs + 100).has_value());
        EXPECT_TRUE(seenMs.has_value());
        // Nothing written, made, moved aside or shown: what is wrong goes to stderr alone.
        EXPECT_EQ(hack.Files(), before);
        EXPECT_TRUE(hack.backend.messageBoxes().empty());
        ASSERT_EQ(hack.told.size(), c.lines);
        if (c.lines > 0) {
            EXPECT_NE(hack.told[0].find("terrix3.ini:3:"), std::string::npos) << hack.told[0];
            EXPECT_NE(hack.told[0].find("first start"), std::string::npos) << hack.told[0];
        }
    }
}

TEST(HackRunTest, ANewSizeStartsTheScanAfreshAtThatSize) {
    struct Case {
        const char* name;
        int width;
        int height;
        std::int64_t atMs;  // of the resize
    };
    const Case cases[] = {
        {"larger, after the first scan", 80, 60, kFirstScanByMs},
        {"smaller, in the middle of a scan", 40, 30, 600},
        {"wider, while the shadows of a wave field are worked out", 96, 20, 30},
    };
    const shell::ProgramDescriptor& program = Terrix4();
    const shell::ProgramConfig config = FirstStart(program);
    const Framebuffer before = FirstScan(program, config, kWidth, kHeight);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Framebuffer after = FirstScan(program, config, c.width, c.height);
        HackRun hack(kWidth, kHeight);
        hack.Write(program, config);
        std::optional<std::int64_t> beforeMs;
        std::optional<std::int64_t> afterMs;
        if (c.atMs >= kFirstScanByMs) {
            hack.WatchFor(before, 100, c.atMs, beforeMs);
        }
        hack.backend.ResizeScreen(c.atMs, c.width, c.height);
        hack.WatchFor(after, c.atMs + 1, c.atMs + kFirstScanByMs + 500, afterMs);
        std::optional<RECT> covered;
        hack.backend.At(c.atMs + 50, [&] {
            if (const std::optional<TopLevelView> view = hack.backend.ViewOf(hack.HackWindow())) {
                covered = view->screenRect;
            }
        });
        EXPECT_FALSE(hack.Run(program, c.atMs + kFirstScanByMs + 600).has_value());
        EXPECT_EQ(beforeMs.has_value(), c.atMs >= kFirstScanByMs);
        ASSERT_TRUE(afterMs.has_value()) << "the first scan at the new size never showed";
        // Drawn from its first row at the new size: a whole scan's rows, a frame each.
        EXPECT_GE(*afterMs - c.atMs, c.height * 1000 / 60 - 20);
        EXPECT_EQ(covered, (RECT{0, 0, c.width, c.height}));
    }
}

TEST(HackRunTest, AHackEndsAtOnceWhenToldToStopOrItsWindowGoes) {
    struct Case {
        const char* name;
        RequestKind kind;
        bool toTheWindow;
        std::int64_t atMs;
    };
    const Case cases[] = {
        {"the session ends, in a scan", RequestKind::EndSession, false, 400},
        {"the window has gone, between scans", RequestKind::DisplayLost, false, 930},
        {"its own window's close button", RequestKind::Close, true, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HackRun hack(kWidth, kHeight);
        if (c.toTheWindow) {
            hack.backend.At(c.atMs, [&] {
                hack.backend.Request(c.atMs, SystemRequest{c.kind, hack.HackWindow()});
            });
        } else {
            hack.backend.Request(c.atMs, SystemRequest{c.kind, HWND{}});
        }
        EXPECT_EQ(hack.Run(Terrix1(), 5'000), 0);
        EXPECT_LT(hack.backend.ClockMs() - c.atMs, 20) << "it ends at once";
        EXPECT_TRUE(hack.backend.tornDown());
        EXPECT_TRUE(hack.told.empty());
    }
}

}  // namespace
}  // namespace terrix::programs
