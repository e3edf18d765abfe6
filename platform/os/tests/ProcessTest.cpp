#include "platform/os/Process.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>

namespace terrix::platform {
namespace {

constexpr std::uint64_t kIdBits = 0xFFFF'FFFFu;

TEST(ProcessStampTest, NamesThisProcessByItsIdAndStartTime) {
    const std::uint64_t stamp = ThisProcessStamp();
    EXPECT_EQ(stamp & kIdBits, static_cast<std::uint64_t>(::getpid()));
    EXPECT_NE(stamp >> 32, 0u) << "the start time was not read";
    EXPECT_EQ(ThisProcessStamp(), stamp);
    EXPECT_TRUE(ProcessStampRuns(stamp));
}

TEST(ProcessStampTest, AnEndedProcessDoesNotRun) {
    const pid_t child = ::fork();
    if (child == 0) {
        ::_exit(0);
    }
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_FALSE(ProcessStampRuns(static_cast<std::uint32_t>(child)));
}

// Values as they may be found in memory that others write.
TEST(ProcessStampTest, OnlyAStampOfARunningProcessRuns) {
    const std::uint64_t ours = ThisProcessStamp();
    const std::uint64_t id = ours & kIdBits;
    const std::uint64_t start = ours >> 32;
    struct Case {
        const char* what;
        std::uint64_t stamp;
        bool runs;
    };
    const Case cases[] = {
        {"nothing", 0, false},
        {"this process", ours, true},
        {"this id alone, where no start time could be read", id, true},
        // A later process given our id, or an earlier one that had it.
        {"this id, started later", (start + 1) << 32 | id, false},
        {"this id, started earlier", (start - 1) << 32 | id, false},
        {"init with a made-up start time", (start + 12345) << 32 | 1, false},
        // As ids, these would ask about every process, or a process group.
        {"id -1", kIdBits, false},
        {"id -1 with a start time", start << 32 | kIdBits, false},
        {"id -2", kIdBits - 1, false},
        {"the group of this process", start << 32, false},
        {"no such id", 0x7FFF'FFFFu, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ProcessStampRuns(c.stamp), c.runs) << c.what;
    }
}

}  // namespace
}  // namespace terrix::platform
