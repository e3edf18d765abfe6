// The slots of the shared segment, seen from inside one process, with the holders that other
// processes would be planted in the segment by hand.

#include "idlehook/SharedSegment.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/os/Process.h"
#include "platform/testing/ChildProcess.h"
#include "platform/testing/ScratchFolder.h"
#include "platform/testing/ScratchSegment.h"

namespace terrix::idlehook {
namespace {

namespace fs = std::filesystem;
using platform::testing::ChildProcess;

// Stamps as other processes would have left them: the id alone counts when no start time
// is given.
std::uint64_t Stamp(int pid, std::uint64_t start = 0) {
    return start << 32 | static_cast<std::uint32_t>(pid);
}

class SharedSegmentTest : public ::testing::Test {
  protected:
    SharedSegmentTest() { layout_.version.store(SegmentLayout::kVersion); }

    void Plant() const {
        std::ofstream(segment_.path(), std::ios::binary)
            .write(reinterpret_cast<const char*>(&layout_), sizeof layout_);
        fs::permissions(segment_.path(), fs::perms(0600));
    }
    void Plant(const std::string& bytes) const {
        std::ofstream(segment_.path(), std::ios::binary) << bytes;
        fs::permissions(segment_.path(), fs::perms(0600));
    }
    // Writes the layout over the segment in place, as another process's mapping would.
    void Overwrite() const {
        std::fstream(segment_.path(), std::ios::in | std::ios::out | std::ios::binary)
            .write(reinterpret_cast<const char*>(&layout_), sizeof layout_);
    }
    // The segment as it is now, bypassing every mapping.
    void Read(SegmentLayout& layout) const {
        const std::string bytes = platform::testing::ReadWholeFile(segment_.path());
        ASSERT_EQ(bytes.size(), sizeof layout);
        std::memcpy(static_cast<void*>(&layout), bytes.data(), sizeof layout);
    }
    void SetSlot(int i, std::uint64_t owner, std::uint32_t installed) {
        layout_.slots[i].owner.store(owner);
        layout_.slots[i].installed.store(installed);
    }

    platform::testing::ScratchSegment segment_{"idlehook-segment"};
    SegmentLayout layout_{};  // what Plant writes, with the magic put in by the test
    // A process that runs as long as the test: cat waits for input that never comes.
    ChildProcess live_{"/bin/cat"};
};

TEST_F(SharedSegmentTest, DeadHoldersSlotsAreTakenBackLiveOnesNever) {
    ASSERT_TRUE(live_.started());
    int ended = -1;
    {
        ChildProcess gone("/bin/true");
        ended = gone.pid();
    }
    layout_.magic.store(SegmentLayout::kMagic);
    layout_.lastEventTime.store(4321);
    SetSlot(0, Stamp(live_.pid()), 1);
    // The live one's id in a slot of a process that had it before: started at another time.
    SetSlot(1, Stamp(live_.pid(), 1), 1);
    SetSlot(2, Stamp(ended), 1);
    SetSlot(3, 0xFFFF'FFFFu, 1);
    SetSlot(5, Stamp(live_.pid()), 0);
    Plant();

    SharedSegment segment(segment_.name());
    ASSERT_TRUE(segment.shared()) << segment.refusal();
    EXPECT_EQ(segment.slot(), 1);
    SegmentLayout after{};
    Read(after);
    EXPECT_EQ(after.lastEventTime.load(), 4321u);  // a holder runs: the session goes on
    EXPECT_EQ(after.slots[0].owner.load(), Stamp(live_.pid()));
    EXPECT_EQ(after.slots[0].installed.load(), 1u);
    EXPECT_EQ(after.slots[1].owner.load(), platform::ThisProcessStamp());
    EXPECT_EQ(after.slots[1].installed.load(), 0u);
    EXPECT_EQ(after.slots[2].owner.load(), 0u);
    EXPECT_EQ(after.slots[3].owner.load(), 0u);
    EXPECT_EQ(after.slots[5].owner.load(), Stamp(live_.pid()));
}

TEST_F(SharedSegmentTest, AProcessGivesBackOnlyASlotThatIsStillItsOwn) {
    ASSERT_TRUE(live_.started());
    int lost = -1;
    {
        SharedSegment segment(segment_.name());
        ASSERT_TRUE(segment.shared()) << segment.refusal();
        segment.SetInstalled(true);
        lost = segment.slot();
        ASSERT_GE(lost, 0);
        // Another process holds that slot now, whatever put it there.
        Read(layout_);
        SetSlot(lost, Stamp(live_.pid()), 1);
        Overwrite();

        segment.SetInstalled(false);
        EXPECT_GE(segment.slot(), 0);
        EXPECT_NE(segment.slot(), lost);
        SegmentLayout after{};
        Read(after);
        EXPECT_EQ(after.slots[lost].owner.load(), Stamp(live_.pid()));
        EXPECT_EQ(after.slots[lost].installed.load(), 1u);
        EXPECT_EQ(after.slots[segment.slot()].owner.load(), platform::ThisProcessStamp());
    }
    SegmentLayout after{};
    Read(after);
    EXPECT_EQ(after.slots[lost].owner.load(), Stamp(live_.pid()));
    EXPECT_EQ(after.slots[lost].installed.load(), 1u);
    for (int i = 0; i < SegmentLayout::kSlots; ++i) {
        EXPECT_TRUE(i == lost || after.slots[i].owner.load() == 0) << i;
    }
}

TEST_F(SharedSegmentTest, WhenEverySlotIsTakenTheTimeIsStillShared) {
    ASSERT_TRUE(live_.started());
    layout_.magic.store(SegmentLayout::kMagic);
    for (int i = 0; i < SegmentLayout::kSlots; ++i) {
        SetSlot(i, Stamp(live_.pid()), 0);
    }
    Plant();
    {
        SharedSegment segment(segment_.name());
        ASSERT_TRUE(segment.shared()) << segment.refusal();
        EXPECT_EQ(segment.slot(), -1);
        segment.SetInstalled(true);
        segment.SetLastEventTime(99);
    }
    SegmentLayout after{};
    Read(after);
    EXPECT_EQ(after.lastEventTime.load(), 99u);
    for (const SegmentLayout::Slot& s : after.slots) {
        EXPECT_EQ(s.owner.load(), Stamp(live_.pid()));
        EXPECT_EQ(s.installed.load(), 0u);
    }
}

// Random bytes, with the header as ours or not: no crash, one slot that is ours, every
// other one free, since no stamp in them names a running process.
TEST_F(SharedSegmentTest, GarbageIsSurvivedAndCleared) {
    for (const unsigned seed : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE(seed);
        std::string garbage(sizeof(SegmentLayout), '\0');
        std::mt19937 random(seed);
        for (char& c : garbage) {
            c = static_cast<char>(random());
        }
        if (seed % 2 == 0) {
            layout_.magic.store(SegmentLayout::kMagic);
            garbage.replace(0, 8, reinterpret_cast<const char*>(&layout_), 8);
        }
        Plant(garbage);
        SharedSegment segment(segment_.name());
        ASSERT_TRUE(segment.shared()) << segment.refusal();
        segment.SetInstalled(true);
        ASSERT_GE(segment.slot(), 0);
        SegmentLayout after{};
        Read(after);
        EXPECT_EQ(after.magic.load(), SegmentLayout::kMagic);
        EXPECT_EQ(after.version.load(), SegmentLayout::kVersion);
        EXPECT_EQ(after.lastEventTime.load(), 0u);  // no holder ran: a new session
        for (int i = 0; i < SegmentLayout::kSlots; ++i) {
            EXPECT_EQ(after.slots[i].owner.load(),
                      i == segment.slot() ? platform::ThisProcessStamp() : 0u)
                << i;
        }
        EXPECT_EQ(after.slots[segment.slot()].installed.load(), 1u);
    }
}

// The user's own processes may cut the segment short at any moment: whichever touch of it
// comes first afterwards, no crash, and the process goes on with what it knew last. The
// segment, no use to anyone now, is removed.
TEST_F(SharedSegmentTest, ASegmentCutShortIsSurvivedAndRemoved) {
    const std::vector<std::pair<const char*, std::function<void(SharedSegment&)>>> firstTouches = {
        {"read", [](SharedSegment& s) { EXPECT_EQ(s.LastEventTime(), 500u); }},
        {"written", [](SharedSegment& s) { s.SetLastEventTime(600); }},
        {"uninstalled", [](SharedSegment& s) { s.SetInstalled(false); }},
    };
    for (const auto& [touch, first] : firstTouches) {
        SCOPED_TRACE(touch);
        SharedSegment segment(segment_.name());
        ASSERT_TRUE(segment.shared()) << segment.refusal();
        segment.SetInstalled(true);
        segment.SetLastEventTime(500);
        fs::resize_file(segment_.path(), 0);

        first(segment);
        EXPECT_FALSE(segment.shared());
        EXPECT_TRUE(segment.fellBack());
        EXPECT_EQ(segment.refusal(), segment_.path() + " was cut short by another process");
        EXPECT_FALSE(fs::exists(segment_.path()));
        const std::uint32_t known = segment.LastEventTime();
        EXPECT_TRUE(known == 500u || known == 600u) << known;
        segment.SetLastEventTime(700);
        EXPECT_EQ(segment.LastEventTime(), 700u);
        segment.SetInstalled(true);
    }
    // Cut short with nothing touched before the end: the last one out removes it all the same.
    {
        SharedSegment segment(segment_.name());
        ASSERT_TRUE(segment.shared()) << segment.refusal();
        fs::resize_file(segment_.path(), 0);
    }
    EXPECT_FALSE(fs::exists(segment_.path()));
}

// The segment outlives every process but the last one; a dead holder's slot keeps it no longer.
TEST_F(SharedSegmentTest, TheLastProcessToLeaveRemovesTheSegment) {
    ASSERT_TRUE(live_.started());
    int ended = -1;
    {
        ChildProcess gone("/bin/true");
        ended = gone.pid();
    }
    {
        SharedSegment first(segment_.name());
        ASSERT_TRUE(first.shared()) << first.refusal();
        {
            SharedSegment second(segment_.name());
            ASSERT_TRUE(second.shared()) << second.refusal();
            EXPECT_NE(first.slot(), second.slot());
        }
        EXPECT_TRUE(fs::exists(segment_.path()));
        // A crashed holder's slot, left behind.
        Read(layout_);
        SetSlot(7, Stamp(ended), 1);
        Overwrite();
    }
    EXPECT_FALSE(fs::exists(segment_.path()));

    // Another process still holds a slot: it stays.
    for (int i = 0; i < SegmentLayout::kSlots; ++i) {
        SetSlot(i, 0, 0);
    }
    SetSlot(3, Stamp(live_.pid()), 1);
    Plant();
    { SharedSegment segment(segment_.name()); }
    EXPECT_TRUE(fs::exists(segment_.path()));
}

}  // namespace
}  // namespace terrix::idlehook
