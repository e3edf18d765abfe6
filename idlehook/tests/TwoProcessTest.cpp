// Real processes of a small program that links the library, meeting in one segment.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <span>
#include <string>

#include "idlehook/SharedSegment.h"
#include "platform/os/SharedMemory.h"
#include "platform/testing/ChildProcess.h"
#include "platform/testing/ScratchFolder.h"
#include "platform/testing/ScratchSegment.h"

namespace terrix::idlehook {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// One running peer, spoken to a line at a time.
class Peer : public platform::testing::ChildProcess {
  public:
    Peer() : ChildProcess(IDLEHOOK_PEER) { EXPECT_TRUE(started()) << "no peer at " IDLEHOOK_PEER; }
};

// Installs a's hook at 1000 ms, then b's at 1100 ms.
void InstallBoth(Peer& a, Peer& b) {
    a.Ask("clock 1000");
    a.Ask("install");
    b.Ask("clock 1100");
    b.Ask("install");
}

class TwoProcessTest : public ::testing::Test {
  protected:
    TwoProcessTest() { setenv("TERRIX_IDLEHOOK_SEGMENT", segment_.name().c_str(), 1); }

    // The segment as the peers left it; all zero when there is none.
    void Read(SegmentLayout& layout) const {
        const std::string bytes = OnDisk();
        std::memcpy(static_cast<void*>(&layout), bytes.data(),
                    std::min(bytes.size(), sizeof layout));
    }
    // How many processes the segment counts as installed, read as the peers left it.
    int Installations() const {
        SegmentLayout layout{};
        Read(layout);
        int count = 0;
        for (const SegmentLayout::Slot& s : layout.slots) {
            count += s.owner.load() != 0 && s.installed.load() != 0 ? 1 : 0;
        }
        return count;
    }
    // Makes the segment's file as another program could have: these bytes, this mode.
    void Plant(const std::string& bytes, fs::perms perms = fs::perms(0600)) const {
        std::ofstream(segment_.path(), std::ios::binary) << bytes;
        fs::permissions(segment_.path(), perms);
    }
    // A well-formed segment whose last event time is `time`.
    static std::string Valid(std::uint32_t time) {
        SegmentLayout layout{};
        layout.magic.store(SegmentLayout::kMagic);
        layout.version.store(SegmentLayout::kVersion);
        layout.lastEventTime.store(time);
        return {reinterpret_cast<const char*>(&layout), sizeof layout};
    }
    std::string OnDisk() const { return platform::testing::ReadWholeFile(segment_.path()); }

    platform::testing::ScratchSegment segment_{"idlehook-test"};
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
    InstallBoth(a, b);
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

TEST_F(TwoProcessTest, TheSegmentGoesWithTheLastProgram) {
    Peer a;
    Peer b;
    a.Ask("install");
    b.Ask("install");
    a.Ask("remove");
    EXPECT_EQ(a.Finish(), "");
    EXPECT_TRUE(fs::exists(segment_.path()));
    EXPECT_EQ(b.Finish(), "");
    EXPECT_FALSE(fs::exists(segment_.path()));
}

// Cut short by another process of the user while two programs use it: neither crashes, each
// goes on with its own time from what it knew last and says so once, and the segment goes.
// A program started afterwards has a segment of its own, gone when it ends.
TEST_F(TwoProcessTest, ASegmentCutShortLeavesEachProgramOnItsOwnTime) {
    Peer a;
    Peer b;
    InstallBoth(a, b);
    EXPECT_EQ(a.Ask("get"), "1100");
    fs::resize_file(segment_.path(), 0);

    EXPECT_EQ(a.Ask("get"), "1100");
    b.Ask("clock 2000");
    EXPECT_EQ(b.Ask("key"), "ok");
    EXPECT_EQ(b.Ask("get"), "2000");
    EXPECT_EQ(a.Ask("get"), "1100");
    a.Ask("clock 3000");
    a.Ask("key");
    EXPECT_EQ(a.Ask("get"), "3000");
    EXPECT_EQ(b.Ask("get"), "2000");
    EXPECT_FALSE(fs::exists(segment_.path()));

    Peer c;
    c.Ask("install");
    EXPECT_EQ(OnDisk().size(), sizeof(SegmentLayout));
    EXPECT_EQ(c.Finish(), "");
    EXPECT_FALSE(fs::exists(segment_.path()));
    a.Ask("remove");
    b.Ask("remove");
    for (Peer* peer : {&a, &b}) {
        const std::string errors = peer->Finish();
        EXPECT_EQ(errors, "IDLEHOOK: the idle time is no longer shared with other programs: " +
                              segment_.path() + " was cut short by another process\n");
    }
}

// Left by another layout, or cut short by a crash of the machine: never mapped as it is.
TEST_F(TwoProcessTest, ASegmentOfAnotherLayoutIsStartedAfresh) {
    const std::size_t size = sizeof(SegmentLayout);
    for (const std::size_t planted : {2 * size, size, size / 2, std::size_t{0}, size + 1}) {
        SCOPED_TRACE(planted);
        Plant(std::string(planted, '\x5A'));
        Peer a;
        EXPECT_EQ(a.Ask("get"), "0");
        a.Ask("clock 600");
        a.Ask("install");
        EXPECT_EQ(a.Ask("get"), "600");
        EXPECT_EQ(Installations(), 1);
        Peer b;
        EXPECT_EQ(b.Ask("get"), "600");
        EXPECT_EQ(OnDisk().size(), size);
        a.Finish();
        b.Finish();
        fs::remove(segment_.path());
    }
}

// Two programs each on its own time beside a segment that they must not trust: neither reads
// it, neither writes it, and each says why once on standard error.
void ExpectEachOnItsOwnTime(const std::string& path, const std::string& before,
                            const std::string& why) {
    Peer a;
    Peer b;
    EXPECT_EQ(a.Ask("get"), "0");
    a.Ask("clock 5000");
    a.Ask("install");
    EXPECT_EQ(a.Ask("get"), "5000");
    EXPECT_EQ(b.Ask("get"), "0");
    b.Ask("clock 6000");
    b.Ask("install");
    b.Ask("key");
    EXPECT_EQ(a.Ask("get"), "5000");
    EXPECT_EQ(b.Ask("get"), "6000");
    a.Ask("remove");
    b.Ask("remove");
    for (Peer* peer : {&a, &b}) {
        const std::string errors = peer->Finish();
        EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
        EXPECT_THAT(errors,
                    HasSubstr("IDLEHOOK: the idle time is not shared with other programs: " + path +
                              " " + why));
    }
    EXPECT_EQ(platform::testing::ReadWholeFile(path), before);
}

TEST_F(TwoProcessTest, ASegmentThatLetsOthersInIsNeitherReadNorWritten) {
    for (const unsigned mode : {0644u, 0660u, 0606u}) {
        SCOPED_TRACE(mode);
        Plant(Valid(1234), fs::perms(mode));
        ExpectEachOnItsOwnTime(segment_.path(), Valid(1234), "lets other users in");
        EXPECT_EQ(fs::status(segment_.path()).permissions(), fs::perms(mode));
        fs::remove(segment_.path());
    }
}

TEST_F(TwoProcessTest, AnotherUsersSegmentIsNeitherReadNorWritten) {
    if (!platform::testing::CanGiveFilesAway()) {
        GTEST_SKIP() << "only root can give a file to another user";
    }
    Plant(Valid(1234));
    ASSERT_TRUE(platform::testing::GiveToOtherUser(segment_.path()));
    ExpectEachOnItsOwnTime(segment_.path(), Valid(1234), "belongs to another user");
}

// Whoever holds the lock, a program starts, installs and ends: before the lock is had it
// keeps its own time, afterwards it goes on without it.
TEST_F(TwoProcessTest, AHeldLockNeverHoldsUpAProgram) {
    platform::SharedMemory holder;
    std::string why;
    const std::string image = Valid(1234);
    ASSERT_TRUE(holder.Open(segment_.name(), std::as_bytes(std::span(image)),
                            std::chrono::milliseconds(0), why))
        << why;
    ASSERT_TRUE(holder.Lock(std::chrono::milliseconds(0)));
    {
        Peer a;
        const std::string first = a.Ask("get");
        if (first == "(no answer)") {
            a.Kill();
            FAIL() << "the start-up waited for the lock";
        }
        EXPECT_EQ(first, "0");
        a.Ask("clock 300");
        a.Ask("install");
        EXPECT_EQ(a.Ask("get"), "300");
        EXPECT_THAT(a.Finish(), HasSubstr(segment_.path() + " is held by another process"));
        EXPECT_EQ(OnDisk(), image);
    }
    holder.Unlock();
    Peer b;
    EXPECT_EQ(b.Ask("get"), "0");
    ASSERT_TRUE(holder.Lock(std::chrono::milliseconds(0)));
    b.Ask("clock 700");
    const std::string installed = b.Ask("install");
    if (installed == "(no answer)") {
        b.Kill();
        FAIL() << "the installation waited for the lock";
    }
    EXPECT_EQ(Installations(), 1);
    EXPECT_EQ(b.Ask("remove"), "ok");
    EXPECT_EQ(Installations(), 0);
    EXPECT_EQ(b.Finish(), "");
    holder.Unlock();
}

// Whatever another program of ours wrote there by mistake: no crash, no slot held by two, so
// that giving one back never takes another's.
TEST_F(TwoProcessTest, GarbageInTheSegmentNeverMakesTwoShareASlot) {
    for (const bool keepHeader : {true, false}) {
        SCOPED_TRACE(keepHeader ? "garbage slots" : "garbage everywhere");
        Peer a;
        a.Ask("clock 1000");
        a.Ask("install");
        {
            std::string garbage(sizeof(SegmentLayout), '\0');
            std::mt19937 random(keepHeader ? 11 : 12);
            for (char& c : garbage) {
                c = static_cast<char>(random());
            }
            if (keepHeader) {
                garbage.replace(0, 8, Valid(0).substr(0, 8));
            }
            // Written in place, as a mapping would: the file keeps its size all the while.
            std::fstream file(segment_.path(), std::ios::in | std::ios::out | std::ios::binary);
            file.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
        }
        Peer b;
        b.Ask("clock 2000");
        EXPECT_EQ(b.Ask("install"), "ok");
        EXPECT_EQ(Installations(), 1);  // a's mark went with the garbage
        a.Ask("remove");
        EXPECT_EQ(Installations(), 1);
        a.Ask("install");
        EXPECT_EQ(Installations(), 2);
        b.Ask("clock 2500");
        b.Ask("key");
        EXPECT_EQ(a.Ask("get"), "2500");
        a.Finish();
        EXPECT_EQ(Installations(), 1);
        b.Ask("remove");
        EXPECT_EQ(Installations(), 0);
        b.Finish();
        fs::remove(segment_.path());
    }
}

}  // namespace
}  // namespace terrix::idlehook
