// A whole program on a headless screen with a session bus of the test's own (a real
// dbus-daemon): players hold its blanking back through the screen saver's name, which it
// serves, and let it go by UnInhibit or by dying; GetActive tells its blanking, and
// SimulateUserActivity starts its idle time again.

#include <gtest/gtest.h>
#include <poll.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/fonts/TtfFontSource.h"
#include "platform/testing/ChildProcess.h"
#include "platform/testing/PrivateSessionBus.h"
#include "platform/testing/ScratchFolder.h"
#include "platform/testing/ScratchSegment.h"
#include "programs/terrix1/Terrix1.h"
#include "programs/tests/ProgramFolder.h"
#include "shell/RunProgram.h"

namespace terrix::programs {
namespace {

using namespace platform;
using platform::testing::ChildProcess;

constexpr std::int64_t kMinute = 60'000;

class ProgramBusTest : public ::testing::Test {
  protected:
    ProgramBusTest() {
        setenv("TERRIX_IDLEHOOK_SEGMENT", segment.name().c_str(), 1);
        session.Export();
        backend.SetSessionBusAddress(session.address());
        system.SetFontSource(&fonts);
        CopyPatternFiles(folder.path());
        backend.EndAt(10 * kMinute);
    }
    ~ProgramBusTest() override { system.SetFontSource(nullptr); }

    void SetUp() override { ASSERT_FALSE(session.address().empty()) << "no dbus-daemon"; }

    int Run(const shell::ProgramDescriptor& program) {
        shell::ProgramEvents events;
        events.blankingStarted = [this] { starts.push_back(backend.ClockMs()); };
        events.blankingEnded = [this] { ends.push_back(backend.ClockMs()); };
        const shell::ProgramPlaces places{folder.path(), folder.path()};
        return backend.Run([&] { return shell::RunProgram(program, system, places, events); })
            .value_or(-1);
    }

    // Inside a script step: serves the program's descriptors, as its pump would, until
    // `done` holds (at most 10 s); the virtual clock stands still meanwhile.
    bool ServeUntil(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            backend.watched().ServiceReady(20);
        }
        return true;
    }

    std::string LineOf(ChildProcess& client) {
        const int fd = client.outputDescriptor();
        if (!ServeUntil([fd] {
                pollfd p{fd, POLLIN, 0};
                return ::poll(&p, 1, 0) == 1;
            })) {
            return "(no answer)";
        }
        return client.ReadLine();
    }

    // gdbus calling the screen saver's name, the program answering meanwhile.
    std::string Gdbus(const std::string& method,
                      const std::string& interface = "org.freedesktop.ScreenSaver") {
        ChildProcess gdbus(
            "/usr/bin/gdbus",
            {"call", "--session", "--dest", "org.freedesktop.ScreenSaver", "--object-path",
             "/org/freedesktop/ScreenSaver", "--method", interface + "." + method});
        return LineOf(gdbus);
    }

    std::unique_ptr<ChildProcess> Player(const std::string& application) {
        auto player = std::make_unique<ChildProcess>(
            SCREENSAVER_CLIENT, std::vector<std::string>{"inhibit", application, "Playing video"});
        EXPECT_EQ(LineOf(*player).rfind("cookie ", 0), 0u);
        return player;
    }

    platform::testing::PrivateSessionBus session;
    platform::testing::ScratchSegment segment{"program-bus"};
    platform::testing::ScratchFolder folder{"program-bus"};
    HeadlessBackend backend{320, 240};
    WindowSystem system{backend};
    TtfFontSource fonts;
    std::vector<std::int64_t> starts;
    std::vector<std::int64_t> ends;
};

TEST_F(ProgramBusTest, PlayersHoldIdleBlankingBackUntilTheyLetGoOrDie) {
    ASSERT_TRUE(WriteDefaultsWithDelay(system, Terrix1(), folder.path(), 1));
    std::unique_ptr<ChildProcess> player;
    backend.At(1'000, [&] { player = Player("mpv"); });
    // A minute past the delay it still has not blanked; then the player lets go.
    constexpr std::int64_t kLetGo = 2 * kMinute + 250;
    backend.At(kLetGo, [&] {
        EXPECT_TRUE(starts.empty());
        ASSERT_TRUE(player->Send("uninhibit"));
        EXPECT_EQ(LineOf(*player), "uninhibited");
    });
    backend.At(kLetGo + 5'000, [&] { EXPECT_EQ(Gdbus("GetActive"), "(true,)"); });
    backend.KeyPress(kLetGo + 6'000, 'A', 'a');

    // Another player holds it, and dies.
    backend.At(kLetGo + 7'000, [&] { player = Player("Firefox"); });
    constexpr std::int64_t kDeath = 4 * kMinute + 250;
    backend.At(kDeath, [&] {
        EXPECT_EQ(starts.size(), 1u);
        EXPECT_EQ(Gdbus("GetActive"), "(false,)");
        player->Kill();
        EXPECT_TRUE(ServeUntil(
            [&] { return Gdbus("Inhibitors", "terrix.Blankers1") == "(@a(usss) [],)"; }));
    });
    // After a key, SimulateUserActivity nearly a minute later puts the next blanking off.
    constexpr std::int64_t kKey = kDeath + 5'000;
    backend.KeyPress(kKey, 'A', 'a');
    constexpr std::int64_t kActivity = kKey + 50'000;
    backend.At(kActivity, [&] { EXPECT_EQ(Gdbus("SimulateUserActivity"), "()"); });
    backend.Request(kActivity + kMinute + 5'000, SystemRequest{RequestKind::EndSession, HWND{}});
    ASSERT_EQ(Run(Terrix1()), 0);

    ASSERT_EQ(starts.size(), 3u);
    EXPECT_GT(starts[0], kLetGo);
    EXPECT_LE(starts[0], kLetGo + 500);
    EXPECT_GT(starts[1], kDeath);
    EXPECT_LE(starts[1], kDeath + 500);
    EXPECT_GT(starts[2], kActivity + kMinute);
    EXPECT_LE(starts[2], kActivity + kMinute + 600);
}

}  // namespace
}  // namespace terrix::programs
