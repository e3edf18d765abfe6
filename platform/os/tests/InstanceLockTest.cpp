// The lock that tells whether another instance of a program runs: within one process, across
// processes, after a crash, and in folders that are not safe to use.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/os/InstanceLock.h"
#include "platform/system/WindowSystem.h"
#include "platform/testing/ChildProcess.h"
#include "platform/testing/ScratchFolder.h"

namespace terrix::platform {
namespace {

namespace fs = std::filesystem;
using Outcome = InstanceLock::Outcome;
using testing::ChildProcess;
using ::testing::HasSubstr;
using testing::ScratchFolder;
using ::testing::StartsWith;

// Points XDG_RUNTIME_DIR at a folder of the test's for as long as it lives.
class RuntimeDir {
  public:
    explicit RuntimeDir(const std::string& path) {
        if (const char* old = std::getenv("XDG_RUNTIME_DIR")) {
            old_ = old;
        }
        setenv("XDG_RUNTIME_DIR", path.c_str(), 1);
    }
    ~RuntimeDir() {
        if (old_) {
            setenv("XDG_RUNTIME_DIR", old_->c_str(), 1);
        } else {
            unsetenv("XDG_RUNTIME_DIR");
        }
    }
    RuntimeDir(const RuntimeDir&) = delete;
    RuntimeDir& operator=(const RuntimeDir&) = delete;

  private:
    std::optional<std::string> old_;
};

class InstanceLockTest : public ::testing::Test {
  protected:
    InstanceLock::Result Take(std::string_view program, std::string_view display) const {
        return InstanceLock::TakeIn(runtime_.dir().c_str(), tmp_.dir(), program, display);
    }

    ScratchFolder runtime_{"instance-runtime"};
    ScratchFolder tmp_{"instance-tmp"};
};

TEST_F(InstanceLockTest, TheFirstTakerHoldsItAndEveryLaterOneInTheProcessSeesItHeld) {
    const InstanceLock::Result first = Take("Terrix1", ":5");
    ASSERT_EQ(first.outcome, Outcome::Taken) << first.why;
    EXPECT_EQ(first.path, runtime_.dir() + "/terrix/Terrix1@:5.lock");
    const InstanceLock::Result again = Take("Terrix1", ":5");
    EXPECT_EQ(again.outcome, Outcome::HeldByAnother);
    // The holder is named in the file, for the second start to say who runs.
    EXPECT_EQ(again.holder, ::getpid());
    EXPECT_EQ(first.holder, 0);
    // The screen number and the unix host name the same display.
    EXPECT_EQ(Take("Terrix1", ":5.0").outcome, Outcome::HeldByAnother);
    EXPECT_EQ(Take("Terrix1", "unix:5.1").outcome, Outcome::HeldByAnother);
    // Another program, or the same on another display, is no other instance.
    EXPECT_EQ(Take("Terrix2", ":5").outcome, Outcome::Taken);
    EXPECT_EQ(Take("Terrix1", ":6").outcome, Outcome::Taken);
    // Only the user gets into the folder and the file.
    struct stat info {};
    ASSERT_EQ(::stat((runtime_.dir() + "/terrix").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat(first.path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0077, 0u);
}

TEST_F(InstanceLockTest, AnotherProcessSeesItHeldUntilTheHolderDiesHoweverItDies) {
    ChildProcess holder(INSTANCE_LOCK_PEER);
    ASSERT_TRUE(holder.started());
    ASSERT_EQ(holder.Ask("take " + runtime_.dir() + " Terrix3 :7"), "taken");
    const InstanceLock::Result held = Take("Terrix3", ":7");
    EXPECT_EQ(held.outcome, Outcome::HeldByAnother);
    EXPECT_EQ(held.holder, holder.pid());
    holder.Kill();  // as a crash would end it, with the lock file left behind
    ASSERT_TRUE(fs::exists(runtime_.Path("terrix/Terrix3@:7.lock")));
    EXPECT_EQ(Take("Terrix3", ":7").outcome, Outcome::Taken);

    // And the other way round: what this process holds, another sees held.
    ChildProcess second(INSTANCE_LOCK_PEER);
    EXPECT_EQ(second.Ask("take " + runtime_.dir() + " Terrix3 :7"), "held");
    EXPECT_EQ(second.Ask("take " + runtime_.dir() + " Terrix4 :7"), "taken");
}

TEST_F(InstanceLockTest, WithoutARuntimeFolderTheUsersOwnFolderInTmpServes) {
    const std::string own = tmp_.dir() + "/terrix-" + std::to_string(::geteuid());
    for (const char* runtime :
         {static_cast<const char*>(nullptr), "", "relative/path", "/nonexistent/runtime"}) {
        SCOPED_TRACE(runtime == nullptr ? "unset" : runtime);
        const InstanceLock::Result r =
            InstanceLock::TakeIn(runtime, tmp_.dir(), "Terrix1", std::string(":") + "9");
        EXPECT_EQ(r.path, own + "/Terrix1@:9.lock") << r.why;
    }
    struct stat info {};
    ASSERT_EQ(::stat(own.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST_F(InstanceLockTest, FoldersAndFilesThatAreNotTheUsersOwnAreRefused) {
    const std::string own = tmp_.dir() + "/terrix-" + std::to_string(::geteuid());
    // A link where the folder should be: someone else's folder may lie behind it.
    fs::create_directory(tmp_.Path("elsewhere"));
    fs::create_directory_symlink(tmp_.Path("elsewhere"), own);
    InstanceLock::Result r = InstanceLock::TakeIn(nullptr, tmp_.dir(), "Terrix1", ":1");
    EXPECT_EQ(r.outcome, Outcome::Unavailable);
    EXPECT_THAT(r.why, HasSubstr("is not a folder"));
    fs::remove(own);

    // A link where the lock file should be.
    fs::create_directory(runtime_.Path("terrix"));
    fs::create_symlink(tmp_.Path("target"), runtime_.Path("terrix/Terrix1@:1.lock"));
    r = Take("Terrix1", ":1");
    EXPECT_EQ(r.outcome, Outcome::Unavailable);
    EXPECT_THAT(r.why, StartsWith("cannot open"));
    EXPECT_FALSE(fs::exists(tmp_.Path("target")));

    // A folder of another user's: only root can make one here.
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to give a folder to another user";
    }
    fs::create_directory(own);
    ASSERT_EQ(::chown(own.c_str(), 65534, 65534), 0);
    r = InstanceLock::TakeIn(nullptr, tmp_.dir(), "Terrix1", ":1");
    EXPECT_EQ(r.outcome, Outcome::Unavailable);
    EXPECT_THAT(r.why, HasSubstr("belongs to another user (uid 65534)"));
}

TEST_F(InstanceLockTest, NamesBecomeOneSafeFileName) {
    struct Case {
        const char* program;
        const char* display;
        const char* file;
    };
    const Case cases[] = {
        {"Terrix1", ":0", "Terrix1@:0.lock"},
        {"Terrix1", ":0.1", "Terrix1@:0.lock"},
        {"Terrix1", "localhost:10.0", "Terrix1@localhost:10.lock"},
        {"../up", "/tmp/.X11-unix/X0", ".._up@_tmp_.X11-unix_X0.lock"},
        {"a b@c", "host:1", "a_b_c@host:1.lock"},
        {"Terrix1", "", "Terrix1@_.lock"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.program) + " on " + c.display);
        EXPECT_EQ(InstanceLock::FileName(c.program, c.display), c.file);
    }
    EXPECT_EQ(InstanceLock::FileName(std::string(300, 'x'), ":0").size(),
              std::string(100, 'x').size() + std::string("@:0.lock").size());
}

TEST_F(InstanceLockTest, AWindowSystemAsksOnceAndASecondOneInTheProcessSeesTheFirst) {
    RuntimeDir runtime(runtime_.dir());
    HeadlessBackend backend;
    WindowSystem first(backend);
    EXPECT_FALSE(first.AnotherInstanceRuns("Terrix2"));
    EXPECT_FALSE(first.AnotherInstanceRuns("Terrix2"));  // it is still the first
    {
        WindowSystem second(backend);
        EXPECT_TRUE(second.AnotherInstanceRuns("Terrix2"));
        EXPECT_FALSE(second.AnotherInstanceRuns("Terrix4"));
    }
    // The lock stays with the process, not with the window system that took it.
    WindowSystem third(backend);
    EXPECT_TRUE(third.AnotherInstanceRuns("Terrix4"));
    EXPECT_TRUE(fs::exists(
        runtime_.Path("terrix/" + InstanceLock::FileName("Terrix2", backend.DisplayName()))));
}

TEST_F(InstanceLockTest, TheLastWindowSystemOfAPrivateDisplayLeavesNoLockFileBehind) {
    RuntimeDir runtime(runtime_.dir());
    HeadlessBackend backend;
    const fs::path file =
        runtime_.Path("terrix/" + InstanceLock::FileName("Terrix1", backend.DisplayName()));
    {
        WindowSystem outer(backend);
        {
            WindowSystem inner(backend);
            EXPECT_FALSE(inner.AnotherInstanceRuns("Terrix1"));
        }
        EXPECT_TRUE(fs::exists(file));  // the process still holds it
    }
    EXPECT_FALSE(fs::exists(file));
}

}  // namespace
}  // namespace terrix::platform
