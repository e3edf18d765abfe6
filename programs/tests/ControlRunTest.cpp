// A whole program on a headless screen answering its control socket, in a runtime folder of
// the test's own: its status, a blanking started and ended from outside, the idle time counted
// afresh, and the normal shutdown; and a program that does not hold its instance lock leaves
// the socket of an earlier one alone.

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <optional>
#include <string>

#include "idlehook/IdleHook.h"
#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/fonts/TtfFontSource.h"
#include "platform/os/ControlPlace.h"
#include "platform/os/InstanceLock.h"
#include "platform/testing/ScratchFolder.h"
#include "platform/testing/ScratchSegment.h"
#include "programs/terrix1/Terrix1.h"
#include "programs/tests/ProgramFolder.h"
#include "shell/RunProgram.h"

namespace terrix::programs {
namespace {

using namespace platform;
namespace fs = std::filesystem;

int Connect(const std::string& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.data(), path.size());
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// What has come on `fd` by now, "(closed)" added once the program has closed it.
std::string Take(int fd) {
    std::string text;
    for (;;) {
        char buffer[512];
        const ssize_t got = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (got > 0) {
            text.append(buffer, static_cast<std::size_t>(got));
            continue;
        }
        if (got == 0) {
            text += "(closed)";
        }
        return text;
    }
}

// A socket file that no one listens at, as a killed program leaves it; its inode.
ino_t LeaveSocket(const std::string& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.data(), path.size());
    EXPECT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0);
    return info.st_ino;
}

class ControlRunTest : public ::testing::Test {
  protected:
    ControlRunTest() {
        if (const char* before = std::getenv("XDG_RUNTIME_DIR")) {
            runtimeBefore = before;
        }
        setenv("XDG_RUNTIME_DIR", runtime.dir().c_str(), 1);
        setenv("TERRIX_IDLEHOOK_SEGMENT", segment.name().c_str(), 1);
        system.SetFontSource(&fonts);
        CopyPatternFiles(folder.path());
        backend.EndAt(60'000);
        const ControlPlace place = FindControlPlace(runtime.dir().c_str(), true);
        EXPECT_EQ(place.why, "");
        socketPath = place.folder + "/" + ControlSocketName("Terrix1", backend.DisplayName());
    }
    ~ControlRunTest() override {
        system.SetFontSource(nullptr);
        for (const Asked& a : asked) {
            ::close(a.fd);
        }
        if (runtimeBefore) {
            setenv("XDG_RUNTIME_DIR", runtimeBefore->c_str(), 1);
        } else {
            unsetenv("XDG_RUNTIME_DIR");
        }
    }

    struct Asked {
        int fd = -1;
        std::string reply;
    };
    // Connects at `atMs` and sends `request` a little later; what has come back 200 ms after
    // the connection is in the reply. Each step lets the program pump in between, as a client
    // of another process would.
    const Asked& Ask(std::int64_t atMs, const std::string& request) {
        Asked& a = asked.emplace_back();
        backend.At(atMs, [this, &a] {
            a.fd = Connect(socketPath);
            EXPECT_GE(a.fd, 0) << "nothing listens at " << socketPath;
        });
        backend.At(atMs + 100, [&a, request] {
            const std::string line = request + "\n";
            EXPECT_EQ(::send(a.fd, line.data(), line.size(), MSG_NOSIGNAL),
                      static_cast<ssize_t>(line.size()));
        });
        backend.At(atMs + 200, [&a] { a.reply = Take(a.fd); });
        return a;
    }

    int Run() {
        shell::ProgramEvents events;
        events.blankingStarted = [this] { starts.push_back(backend.ClockMs()); };
        events.blankingEnded = [this] { ends.push_back(backend.ClockMs()); };
        const shell::ProgramPlaces places{folder.path(), folder.path()};
        return backend.Run([&] { return shell::RunProgram(Terrix1(), system, places, events); })
            .value_or(-1);
    }

    std::optional<std::string> runtimeBefore;
    testing::ScratchFolder runtime{"control-run-runtime"};
    testing::ScratchSegment segment{"control-run"};
    testing::ScratchFolder folder{"control-run"};
    HeadlessBackend backend{320, 240};
    WindowSystem system{backend};
    TtfFontSource fonts;
    std::string socketPath;
    std::deque<Asked> asked;
    std::vector<std::int64_t> starts;
    std::vector<std::int64_t> ends;
};

TEST_F(ControlRunTest, StatusActivateDeactivateAndExitAsTheToolAsksThem) {
    // An earlier instance was killed: the program that holds the lock takes its place.
    LeaveSocket(socketPath);
    const std::string program =
        " pid=" + std::to_string(::getpid()) + " folder=" + folder.path().string();
    const Asked& first = Ask(1'000, "status");
    const Asked& unknown = Ask(2'000, "lock");
    const Asked& activate = Ask(3'000, "activate");
    const Asked& blanking = Ask(5'000, "status");
    const Asked& idle = Ask(7'000, "status");
    const Asked& deactivate = Ask(8'000, "deactivate");
    std::int64_t sinceInput = -1;
    backend.At(8'300, [&] {
        sinceInput = static_cast<std::int32_t>(system.GetTickCount() - GETLASTEVENTTIME());
    });
    const Asked& afresh = Ask(10'000, "status");
    const Asked& exit = Ask(12'000, "exit");
    bool goneAtOnce = false;
    backend.At(12'200, [&] { goneAtOnce = !fs::exists(fs::symlink_status(socketPath)); });

    ASSERT_EQ(Run(), 0);
    EXPECT_EQ(first.reply, "ok blanking=no idle=1 delay=5" + program + "\n(closed)");
    EXPECT_EQ(unknown.reply,
              "error: unknown request 'lock' (requests: status, activate, deactivate, exit)\n"
              "(closed)");
    EXPECT_EQ(activate.reply, "ok\n(closed)");
    // As Trigger Now: at the next tick.
    ASSERT_EQ(starts.size(), 1u) << "the trigger was not forgotten at the deactivation";
    EXPECT_GT(starts[0], 3'100);
    EXPECT_LE(starts[0], 3'700);
    EXPECT_EQ(blanking.reply, "ok blanking=yes idle=5 delay=5" + program + "\n(closed)");
    EXPECT_EQ(idle.reply, "ok blanking=yes idle=7 delay=5" + program + "\n(closed)");
    EXPECT_EQ(deactivate.reply, "ok\n(closed)");
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_GE(ends[0], 8'100);
    EXPECT_LE(ends[0], 8'200);
    // The shared time counts from the deactivation, for every program of the display.
    EXPECT_GE(sinceInput, 100);
    EXPECT_LE(sinceInput, 200);
    EXPECT_EQ(afresh.reply, "ok blanking=no idle=2 delay=5" + program + "\n(closed)");

    // The connection stayed open until the program had ended, its file written.
    EXPECT_TRUE(goneAtOnce) << "the socket was still there after the exit was answered";
    EXPECT_EQ(exit.reply, "ok\n");
    EXPECT_EQ(Take(exit.fd), "(closed)");
    EXPECT_TRUE(fs::exists(folder.path() / "terrix1.ini"));
    EXPECT_FALSE(fs::exists(fs::symlink_status(socketPath)));
}

TEST_F(ControlRunTest, AProgramWithoutItsLockLeavesTheSocketItFindsAlone) {
    // The lock cannot be taken (its place is a folder), so the program runs without it.
    fs::create_directory(fs::path(socketPath).parent_path() /
                         InstanceLock::FileName("Terrix1", backend.DisplayName()));
    const ino_t left = LeaveSocket(socketPath);
    bool untouched = false;
    backend.At(2'000, [&] {
        struct stat info {};
        untouched = ::lstat(socketPath.c_str(), &info) == 0 && info.st_ino == left &&
                    Connect(socketPath) < 0;
    });
    backend.Request(3'000, SystemRequest{RequestKind::EndSession, HWND{}});
    ASSERT_EQ(Run(), 0);
    EXPECT_TRUE(untouched);
    EXPECT_TRUE(fs::exists(folder.path() / "terrix1.ini"));
}

}  // namespace
}  // namespace terrix::programs
