// Real processes of a small program that links the library, meeting in one segment.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "idlehook/SharedSegment.h"

namespace terrix::idlehook {
namespace {

// One running peer, spoken to through pipes.
class Peer {
  public:
    Peer() {
        int in[2];
        int out[2];
        if (pipe(in) != 0 || pipe(out) != 0) {
            ADD_FAILURE() << "no pipes";
            return;
        }
        pid_ = fork();
        if (pid_ == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            close(in[0]);
            close(in[1]);
            close(out[0]);
            close(out[1]);
            execl(IDLEHOOK_PEER, IDLEHOOK_PEER, static_cast<char*>(nullptr));
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        to_ = in[1];
        from_ = out[0];
    }
    ~Peer() {
        if (to_ >= 0) {
            close(to_);
        }
        if (from_ >= 0) {
            close(from_);
        }
        if (pid_ > 0) {
            int status = 0;
            waitpid(pid_, &status, 0);
        }
    }
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;

    // Sends a command and returns the answer line, or "(no answer)" after a generous wait.
    std::string Ask(const std::string& command) {
        const std::string line = command + "\n";
        if (write(to_, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
            return "(no answer)";
        }
        std::string answer;
        for (;;) {
            pollfd fd{from_, POLLIN, 0};
            char c = 0;
            if (poll(&fd, 1, 10'000) != 1 || read(from_, &c, 1) != 1) {
                return "(no answer)";
            }
            if (c == '\n') {
                return answer;
            }
            answer += c;
        }
    }

    void Kill() {
        kill(pid_, SIGKILL);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
    }

  private:
    pid_t pid_ = -1;
    int to_ = -1;
    int from_ = -1;
};

class TwoProcessTest : public ::testing::Test {
  protected:
    TwoProcessTest() {
        static int count = 0;
        name_ = "/terrix-idlehook-test-" + std::to_string(getpid()) + "-" + std::to_string(++count);
        setenv("TERRIX_IDLEHOOK_SEGMENT", name_.c_str(), 1);
    }
    ~TwoProcessTest() override { shm_unlink(name_.c_str()); }

    // How many processes the segment counts as installed, read as the peers left it.
    int Installations() {
        const int fd = shm_open(name_.c_str(), O_RDONLY, 0);
        if (fd < 0) {
            return -1;
        }
        void* memory = mmap(nullptr, sizeof(SegmentLayout), PROT_READ, MAP_SHARED, fd, 0);
        close(fd);
        if (memory == MAP_FAILED) {
            return -1;
        }
        const auto* layout = static_cast<const SegmentLayout*>(memory);
        int count = 0;
        for (const SegmentLayout::Slot& s : layout->slots) {
            count += s.pid.load() != 0 && s.installed.load() != 0 ? 1 : 0;
        }
        munmap(memory, sizeof(SegmentLayout));
        return count;
    }

    std::string name_;
};

TEST_F(TwoProcessTest, ZeroBeforeAnyInstallationThenIdleCountsFromIt) {
    Peer a;
    EXPECT_EQ(a.Ask("get"), "0");
    a.Ask("clock 5000");
    a.Ask("install");
    EXPECT_EQ(a.Ask("get"), "5000");
    a.Ask("clock 9000");
    EXPECT_EQ(a.Ask("idle"), "4000");
}

TEST_F(TwoProcessTest, BothSeeTheSameLastEventTime) {
    Peer a;
    Peer b;
    a.Ask("clock 1000");
    a.Ask("install");
    EXPECT_EQ(b.Ask("get"), "1000");
    b.Ask("clock 2000");
    b.Ask("install");
    EXPECT_EQ(a.Ask("get"), "2000");
    a.Ask("clock 2500");
    a.Ask("key");
    EXPECT_EQ(b.Ask("get"), "2500");
    EXPECT_EQ(Installations(), 2);
}

TEST_F(TwoProcessTest, TheFirstRemovalLeavesTheOtherHookWorking) {
    Peer a;
    Peer b;
    a.Ask("clock 1000");
    a.Ask("install");
    b.Ask("clock 1100");
    b.Ask("install");
    a.Ask("remove");
    EXPECT_EQ(Installations(), 1);
    b.Ask("clock 3000");
    b.Ask("key");
    EXPECT_EQ(a.Ask("get"), "3000");
    // A's hook has gone: its input no longer counts.
    a.Ask("clock 4000");
    a.Ask("key");
    EXPECT_EQ(b.Ask("get"), "3000");
}

TEST_F(TwoProcessTest, AProcessKilledWhileInstalledDoesNotBreakTheNextStart) {
    {
        Peer a;
        a.Ask("clock 7000");
        EXPECT_EQ(a.Ask("install"), "ok");
        a.Kill();
    }
    EXPECT_EQ(Installations(), 1);  // as the killed one left it
    Peer b;
    EXPECT_EQ(b.Ask("get"), "0");  // no live program: the session starts afresh
    EXPECT_EQ(Installations(), 0);
    b.Ask("clock 8000");
    b.Ask("install");
    b.Ask("clock 8500");
    b.Ask("key");
    EXPECT_EQ(b.Ask("get"), "8500");
    EXPECT_EQ(Installations(), 1);
}

TEST_F(TwoProcessTest, ASegmentOfAnotherLayoutIsStartedAfresh) {
    {
        const int fd = shm_open(name_.c_str(), O_RDWR | O_CREAT, 0600);
        ASSERT_GE(fd, 0);
        const std::string junk(2 * sizeof(SegmentLayout), '\x5A');
        ASSERT_EQ(write(fd, junk.data(), junk.size()), static_cast<ssize_t>(junk.size()));
        close(fd);
    }
    Peer a;
    EXPECT_EQ(a.Ask("get"), "0");
    a.Ask("clock 600");
    a.Ask("install");
    EXPECT_EQ(a.Ask("get"), "600");
    EXPECT_EQ(Installations(), 1);
}

}  // namespace
}  // namespace terrix::idlehook
