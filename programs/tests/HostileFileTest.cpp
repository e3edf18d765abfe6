// Whole programs started on hostile files: every configuration file and every pattern file
// of the fuzzers' corpus, each given to each program as the user's own. A file the program
// cannot read is reported where the program reports it, the program still blanks and gives
// the screen back, its PATTERNS and Options dialogs still open and close, and a
// configuration file it could not read is kept aside, byte for byte.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "patterns/files/PatternFile.h"
#include "patterns/files/StreamTypeRegistry.h"
#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/fonts/TtfFontSource.h"
#include "platform/testing/DialogDriver.h"
#include "platform/testing/MenuDriver.h"
#include "platform/testing/Sanitized.h"
#include "platform/testing/ScratchFolder.h"
#include "platform/testing/ScratchSegment.h"
#include "programs/Programs.h"
#include "programs/tests/ProgramFolder.h"
#include "shell/BlankWnd.h"
#include "shell/ConfigCodec.h"
#include "shell/ConfigFile.h"
#include "shell/MainWnd.h"
#include "shell/RunProgram.h"

namespace terrix::programs {
namespace {

using namespace platform;
using shell::MainWnd;

std::string Contents(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The corpus files under `folder` of the source tree, in name order. Under the sanitizers,
// where each start costs several times as much, every other one: the plain build and the
// fuzzers under the sanitizers take them all.
std::vector<std::filesystem::path> Corpus(const char* folder) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(TERRIX_SOURCE_DIR) / folder)) {
        if (entry.is_regular_file()) {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    if (platform::testing::kSanitized) {
        std::vector<std::filesystem::path> half;
        for (std::size_t i = 0; i < files.size(); i += 2) {
            half.push_back(files[i]);
        }
        files = std::move(half);
    }
    return files;
}

// Whether the pattern file's bytes meet a stream error when a dialog reads them.
bool HasStreamError(const std::string& bytes) {
    platform::testing::ScratchFolder folder("hostile-read");
    std::ofstream(folder.path() / "in.dat", std::ios::binary) << bytes;
    editors::StreamTypeRegistry types;
    editors::RegisterPatternTypes(types);
    bool failed = false;
    editors::ReadPatternFile(
        types, "in.dat", [&failed](int, int) { failed = true; }, folder.path().string());
    return failed;
}

// One program's run on a folder of its own, from its start to the session's end: the icon's
// menu opens its PATTERNS and its Options dialog, each closed by a key, then Trigger Now
// blanks until the mouse moves.
class HostileRun {
  public:
    explicit HostileRun(const shell::ProgramDescriptor& program) : program_(program) {
        setenv("TERRIX_IDLEHOOK_SEGMENT", segment_.name().c_str(), 1);
        system_.SetFontSource(&fonts_);
        CopyPatternFiles(folder_.path());
        backend_.EndAt(60'000);
    }
    ~HostileRun() { system_.SetFontSource(nullptr); }

    const std::filesystem::path& folder() const { return folder_.path(); }
    void Put(const std::string& name, const std::string& bytes) {
        std::ofstream(folder_.path() / name, std::ios::binary | std::ios::trunc) << bytes;
    }

    // Runs the program through its steps; `closeKey` closes its PATTERNS and Options dialogs.
    void Run(WPARAM closeKey) {
        Dialog(1'000, MainWnd::kPatternsCommand, closeKey, patterns_);
        Dialog(3'200, MainWnd::kOptionsCommand, closeKey, options_);
        Menu(5'400, MainWnd::kTriggerNowCommand);
        backend_.At(6'500, [this] {
            const HWND blank = system_.FindWindow(shell::BlankWnd::kClassName);
            blanked_ = system_.IsWindowVisible(blank) && backend_.grabbed() == blank;
        });
        // The first move clears Trigger Now's request and only records, the next ends it.
        backend_.MouseMove(6'600, 40, 40);
        backend_.MouseMove(6'700, 60, 40);
        backend_.At(7'000, [this] {
            givenBack_ =
                !system_.IsWindowVisible(system_.FindWindow(shell::BlankWnd::kClassName)) &&
                backend_.grabbed() == HWND{};
        });
        backend_.Request(7'500, SystemRequest{RequestKind::EndSession, HWND{}});
        shell::ProgramEvents events;
        events.started = [this](HWND hwnd) { main_ = hwnd; };
        events.blankingStarted = [this] { ++starts_; };
        events.blankingEnded = [this] { ++ends_; };
        const shell::ProgramPlaces places{folder_.path(), folder_.path()};
        exitCode_ =
            backend_.Run([&] { return shell::RunProgram(program_, system_, places, events); })
                .value_or(-1);
    }

    // The checks that hold whatever the files held.
    void ExpectUsable() const {
        EXPECT_EQ(exitCode_, 0);
        EXPECT_EQ(menus_.misses(), 0);
        EXPECT_TRUE(patterns_.opened) << "the PATTERNS dialog did not open";
        EXPECT_TRUE(patterns_.closed) << "the PATTERNS dialog did not close";
        EXPECT_TRUE(options_.opened) << "the Options dialog did not open";
        EXPECT_TRUE(options_.closed) << "the Options dialog did not close";
        EXPECT_TRUE(blanked_) << "Trigger Now did not blank";
        EXPECT_TRUE(givenBack_) << "the mouse did not get the screen back";
        EXPECT_EQ(starts_, 1);
        EXPECT_EQ(ends_, 1);
        // What the program wrote at its end reads back.
        const std::string written = Contents(folder_.path() / shell::ConfigFileName(program_));
        shell::ProgramConfig config = shell::DefaultConfig(program_);
        EXPECT_FALSE(shell::DecodeConfig(written, config).has_value());
    }

    // How many message boxes had this caption.
    int Boxes(std::string_view caption) const {
        return static_cast<int>(
            std::count_if(backend_.messageBoxes().begin(), backend_.messageBoxes().end(),
                          [caption](const auto& box) { return box.request.caption == caption; }));
    }
    // How many told that OK was refused for a value of the dialog.
    int Refusals() const {
        return static_cast<int>(std::count_if(
            backend_.messageBoxes().begin(), backend_.messageBoxes().end(), [](const auto& box) {
                return box.request.text == "Invalid value, please try again.";
            }));
    }
    const HeadlessBackend& backend() const { return backend_; }

  private:
    struct DialogSeen {
        bool opened = false;
        bool closed = false;
    };

    // Opens a dialog from the icon's menu at `atMs` and closes it with `closeKey`; OK may be
    // refused for what the dialog holds, and Escape always ends it.
    void Dialog(std::int64_t atMs, WPARAM command, WPARAM closeKey, DialogSeen& seen) {
        Menu(atMs, command);
        backend_.At(atMs + 1'000,
                    [this, &seen] { seen.opened = system_.ModalWindows().size() == 1; });
        dialogs_.Key(atMs + 1'100, closeKey);
        dialogs_.Key(atMs + 1'600, VK_ESCAPE);
        backend_.At(atMs + 2'000, [this, &seen] { seen.closed = system_.ModalWindows().empty(); });
    }

    // At `atMs`, chooses the item of the icon's menu, as a click on the icon and one on it.
    void Menu(std::int64_t atMs, WPARAM id) { menus_.ChooseFromIconMenu(atMs, main_, id); }

    const shell::ProgramDescriptor& program_;
    platform::testing::ScratchSegment segment_{"hostile-run"};
    platform::testing::ScratchFolder folder_{"hostile-run"};
    HeadlessBackend backend_{320, 240};
    WindowSystem system_{backend_};
    TtfFontSource fonts_;
    platform::testing::MenuDriver menus_{backend_, system_};
    platform::testing::DialogDriver dialogs_{system_, backend_};
    HWND main_;
    int exitCode_ = -1;
    int starts_ = 0;
    int ends_ = 0;
    DialogSeen patterns_;
    DialogSeen options_;
    bool blanked_ = false;
    bool givenBack_ = false;
};

class HostileFileTest : public ::testing::TestWithParam<int> {
  protected:
    const shell::ProgramDescriptor& Program() const { return *AllPrograms()[GetParam()]; }
};

TEST_P(HostileFileTest, EveryConfigurationFileIsReadOrReportedAndKeptAside) {
    const std::vector<std::filesystem::path> corpus = Corpus("programs/fuzz/corpus/config");
    ASSERT_GE(corpus.size(), 10u);
    const std::string name = shell::ConfigFileName(Program());
    int unreadable = 0;
    for (const std::filesystem::path& file : corpus) {
        SCOPED_TRACE(file.filename().string());
        const std::string bytes = Contents(file);
        shell::ProgramConfig config = shell::DefaultConfig(Program());
        const bool readable = bytes.size() <= shell::kMaxConfigBytes &&
                              !shell::DecodeConfig(bytes, config).has_value();
        HostileRun run(Program());
        run.Put(name, bytes);
        run.Run(VK_RETURN);
        run.ExpectUsable();
        const std::filesystem::path kept = run.folder() / (name + ".bad");
        EXPECT_EQ(run.Boxes("ERROR"), run.Refusals()) << "only OK's refusal may be an error";
        if (readable) {
            EXPECT_EQ(run.Boxes("WARNING"), 0);
            EXPECT_FALSE(std::filesystem::exists(kept));
            continue;
        }
        ++unreadable;
        ASSERT_EQ(run.Boxes("WARNING"), 1);
        EXPECT_NE(run.backend().messageBoxes()[0].request.text.find(name + ".bad"),
                  std::string::npos);
        EXPECT_EQ(Contents(kept), bytes) << "the unreadable file was not kept as it was";
    }
    // The corpus holds both kinds for every program.
    EXPECT_GT(unreadable, 0);
    EXPECT_LT(unreadable, static_cast<int>(corpus.size()));
}

TEST_P(HostileFileTest, EveryPatternFileLeavesTheDialogAndBlankingUsable) {
    const std::vector<std::filesystem::path> corpus = Corpus("patterns/files/fuzz/corpus/patterns");
    ASSERT_GE(corpus.size(), 10u);
    // Which of the files each program's PATTERNS dialog reads.
    const bool readsProfiles = GetParam() <= 1;
    const bool readsStrata = GetParam() != 1;
    int broken = 0;
    for (const std::filesystem::path& file : corpus) {
        const std::string bytes = Contents(file);
        const bool failing = HasStreamError(bytes);
        broken += failing ? 1 : 0;
        for (const std::string& role :
             {std::string(editors::kProfileFileName), std::string(editors::kStrataFileName)}) {
            SCOPED_TRACE(file.filename().string() + " as " + role);
            const bool read = role == editors::kProfileFileName ? readsProfiles : readsStrata;
            HostileRun run(Program());
            run.Put(role, bytes);
            // OK for one role, Cancel for the other: both ends of the dialog.
            run.Run(role == editors::kProfileFileName ? VK_RETURN : VK_ESCAPE);
            run.ExpectUsable();
            EXPECT_EQ(run.Boxes("Stream Error"), failing && read ? 1 : 0);
            EXPECT_EQ(run.Boxes("ERROR"), run.Refusals()) << "only OK's refusal may be an error";
            EXPECT_EQ(run.Boxes("WARNING"), 0);
            // The programs never write a pattern file.
            EXPECT_EQ(Contents(run.folder() / role), bytes);
        }
    }
    EXPECT_GT(broken, 0);
    EXPECT_LT(broken, static_cast<int>(corpus.size()));
}

INSTANTIATE_TEST_SUITE_P(EachProgram, HostileFileTest, ::testing::Values(0, 1, 2, 3),
                         [](const ::testing::TestParamInfo<int>& param) {
                             return "Terrix" + std::to_string(param.param + 1);
                         });

}  // namespace
}  // namespace terrix::programs
