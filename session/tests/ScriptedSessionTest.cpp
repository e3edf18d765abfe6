// The session run in this process on a real program, looked at from inside: what it keeps of
// the program's run as the virtual clock goes on.

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/fonts/TtfFontSource.h"
#include "platform/os/Environment.h"
#include "platform/testing/ScratchFolder.h"
#include "platform/testing/ScratchSegment.h"
#include "programs/Programs.h"
#include "session/ScriptedSession.h"

namespace terrix::tool {
namespace {

namespace fs = std::filesystem;
using platform::HeadlessBackend;
using platform::testing::ScratchFolder;
using platform::testing::ScratchSegment;

TEST(ScriptedSessionTest, ALongBlankingKeepsNoHistoryOfTheFramesItShows) {
    // Terrix1 blanks at its first tick after five minutes and draws a row every frame until
    // a key at 2000 s: tens of thousands of frames shown, of which the session needs none.
    const ScratchSegment segment("session-history");
    platform::SetEnvironmentVariable("TERRIX_IDLEHOOK_SEGMENT", segment.name());
    const ScratchFolder folder("session-history");
    for (const char* name : {"profcoll.dat", "stracoll.dat"}) {
        fs::copy_file(fs::path(TERRIX_DATA_DIR) / name, folder.path() / name);
    }
    platform::TtfFontSource fonts;
    std::string problem;
    ASSERT_NE(fonts.Open(8, 96, problem), nullptr) << problem;
    const std::optional<SessionScript> script =
        ParseSessionScript("at 2000\nkey a\nclose\n", platform::SIZE{640, 480}, problem);
    ASSERT_TRUE(script) << problem;

    int presents = 0;
    std::size_t kept = 0;
    SessionSetup setup;
    setup.prepare = [&fonts](platform::WindowSystem& system) { system.SetFontSource(&fonts); };
    setup.program = [&](platform::WindowSystem& system, const shell::ProgramEvents& events) {
        auto& backend = dynamic_cast<HeadlessBackend&>(system.backend());
        shell::ProgramEvents watched = events;
        watched.blankingEnded = [&, events] {
            presents = backend.presentCount();
            kept = backend.TakePresented().size();
            events.blankingEnded();
        };
        const int code =
            shell::RunProgram(*programs::ProgramNumbered(1), system,
                              shell::ProgramPlaces{folder.path(), folder.path()}, watched);
        system.SetFontSource(nullptr);
        return code;
    };
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(RunScriptedSession(*script, setup, out, err), 0) << err.str();
    EXPECT_EQ(out.str(), "blank start 300.500\nblank end 2000.000\n");
    EXPECT_GT(presents, 50'000);
    EXPECT_EQ(kept, 0u);
}

}  // namespace
}  // namespace terrix::tool
