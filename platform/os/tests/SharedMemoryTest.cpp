/*
 * Exercises a named shared memory segment together with the file behind it: how it is made from an
 * image, when an existing one is shared, refused or replaced, and how its lock passes between
 * holders. Tests plant or read that file directly, so the mapping and the bytes on disk can be
 * compared with one 96-byte image. A wrong owner, mode or kind of file leads to refusal with the
 * file left alone, while a wrong size on a segment of our own leads to replacement, unless its
 * lock is held.
 */
#include "platform/os/SharedMemory.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/testing/ScratchFolder.h"
#include "platform/testing/ScratchSegment.h"

namespace terrix::platform {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using ::testing::HasSubstr;

constexpr std::size_t kSize = 96;

class SharedMemoryTest : public ::testing::Test {
  protected:
    SharedMemoryTest() {
        // The step of 7 gives 96 different bytes even where the value wraps past 255, so a shifted
        // or partly copied image cannot pass for the whole one.
        for (std::size_t i = 0; i < kSize; ++i) {
            image_[i] = static_cast<std::byte>(i * 7 + 1);
        }
    }

    bool Open(SharedMemory& memory, std::string& why) {
        return memory.Open(segment_.name(), image_, 20ms, why);
    }
    std::string ImageText() const {
        // The length is given because the image holds a zero byte: at index 73 the value is 73 * 7
        // + 1 = 512, which is 0 as a byte and would end a C string there.
        return std::string(reinterpret_cast<const char*>(image_.data()), image_.size());
    }
    // Makes the segment's file as another program could have: these bytes, this mode.
    void Plant(const std::string& bytes, fs::perms perms) const {
        // The stream is a temporary, so the file is written and closed by the end of this line.
        // The mode is then set explicitly, because the one given at creation depends on the umask.
        std::ofstream(segment_.path(), std::ios::binary) << bytes;
        fs::permissions(segment_.path(), perms);
    }
    std::string OnDisk() const { return testing::ReadWholeFile(segment_.path()); }

    testing::ScratchSegment segment_{"shm"};
    std::array<std::byte, kSize> image_{};
};

TEST_F(SharedMemoryTest, AMissingSegmentIsMadeWholeAndOwnerOnlyWhateverTheUmask) {
    // 0277 would take the owner's own write bit, 0 would give everyone every bit.
    for (const mode_t umask : {mode_t{0}, mode_t{022}, mode_t{0277}}) {
        SCOPED_TRACE(umask);
        const mode_t before = ::umask(umask);
        SharedMemory memory;
        std::string why;
        // The result is only kept here and asserted after the umask is put back: a failed ASSERT
        // leaves the test at once, and the odd umask would stay with the whole process.
        const bool opened = Open(memory, why);
        ::umask(before);
        ASSERT_TRUE(opened) << why;
        EXPECT_TRUE(memory.created());
        EXPECT_EQ(memory.size(), kSize);
        EXPECT_EQ(std::string(static_cast<const char*>(memory.data()), kSize), ImageText());
        struct stat info {};
        ASSERT_EQ(::stat(segment_.path().c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 0600u);
        EXPECT_EQ(info.st_uid, ::geteuid());
        EXPECT_EQ(OnDisk(), ImageText());
        memory.Close();
        // Without this the next round would find a segment and open it instead of making one.
        fs::remove(segment_.path());
    }
    // Nothing is left of the making.
    const fs::path folder = fs::path(segment_.path()).parent_path();
    const std::string stem = fs::path(segment_.path()).filename().string();
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        // rfind at position 0 gives 0 only for names that begin with the segment's name, so this
        // also catches temporary files named after it.
        EXPECT_NE(entry.path().filename().string().rfind(stem, 0), 0u) << entry.path();
    }
}

TEST_F(SharedMemoryTest, TwoOpensShareOneMemory) {
    SharedMemory first;
    SharedMemory second;
    std::string why;
    ASSERT_TRUE(Open(first, why)) << why;
    ASSERT_TRUE(Open(second, why)) << why;
    EXPECT_TRUE(first.created());
    EXPECT_FALSE(second.created());
    // The image has 36 at index 5, so 'x' is a real change; index 6 then shows that the second
    // open sees the image and not just the one written byte.
    static_cast<char*>(first.data())[5] = 'x';
    EXPECT_EQ(static_cast<const char*>(second.data())[5], 'x');
    EXPECT_EQ(static_cast<const char*>(second.data())[6], static_cast<char>(image_[6]));
}

// Nothing that another user could have opened, or that could be cut short under us, is
// mapped; what is refused is left as it was.
TEST_F(SharedMemoryTest, ASegmentThatLetsOthersInIsRefused) {
    // Each mode adds at least one bit for the group or for others, down to a lone execute bit
    // (0610, 0601), so no such bit may be overlooked as harmless.
    for (const unsigned mode : {0640u, 0604u, 0660u, 0606u, 0666u, 0610u, 0601u}) {
        SCOPED_TRACE(mode);
        Plant(ImageText(), fs::perms(mode));
        SharedMemory memory;
        std::string why;
        EXPECT_FALSE(Open(memory, why));
        EXPECT_FALSE(memory.IsOpen());
        EXPECT_THAT(why, HasSubstr("lets other users in"));
        EXPECT_THAT(why, HasSubstr(segment_.path()));
        EXPECT_EQ(fs::status(segment_.path()).permissions(), fs::perms(mode));
        EXPECT_EQ(OnDisk(), ImageText());
    }
}

TEST_F(SharedMemoryTest, AnotherUsersSegmentIsRefusedBeforeItsSizeIsLookedAt) {
    if (!testing::CanGiveFilesAway()) {
        GTEST_SKIP() << "only root can give a file to another user";
    }
    // The right size, nothing and half the size: the last two would be replaced if the file were
    // ours. Getting the owner's message for them too shows that the owner is looked at first.
    for (const std::string& bytes : {ImageText(), std::string(), std::string(kSize / 2, 'z')}) {
        SCOPED_TRACE(bytes.size());
        Plant(bytes, fs::perms(0600));
        ASSERT_TRUE(testing::GiveToOtherUser(segment_.path()));
        SharedMemory memory;
        std::string why;
        EXPECT_FALSE(Open(memory, why));
        EXPECT_THAT(why, HasSubstr("belongs to another user (uid 65534)"));
        EXPECT_EQ(OnDisk(), bytes);
        struct stat info {};
        ASSERT_EQ(::stat(segment_.path().c_str(), &info), 0);
        EXPECT_EQ(info.st_uid, testing::kOtherUser);
    }
}

TEST_F(SharedMemoryTest, WhatIsNoPlainFileIsRefused) {
    testing::ScratchFolder scratch("shm");
    const std::string target = scratch.Put("target", ImageText(), fs::perms(0600));
    struct Case {
        const char* what;
        void (*make)(const std::string& path, const std::string& target);
        const char* why;
    };
    const Case cases[] = {
        {"a link to a file of ours",
         [](const std::string& path, const std::string& to) { fs::create_symlink(to, path); },
         "is a symbolic link"},
        {"a link to nothing",
         [](const std::string& path, const std::string& to) {
             fs::create_symlink(to + ".missing", path);
         },
         "is a symbolic link"},
        {"a folder",
         [](const std::string& path, const std::string&) { fs::create_directory(path); },
         "is not a plain file"},
        {"a FIFO",
         [](const std::string& path, const std::string&) { ::mkfifo(path.c_str(), 0600); },
         "is not a plain file"},
    };
    // The link to a file of ours has a target with the right size, mode and owner, so only the
    // link itself can be the reason for refusing it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.make(segment_.path(), target);
        SharedMemory memory;
        std::string why;
        EXPECT_FALSE(Open(memory, why));
        EXPECT_THAT(why, HasSubstr(c.why));
        // symlink_status looks at the link and not at its target; a plain exists() would call the
        // link to nothing missing even though it is still there.
        EXPECT_TRUE(fs::exists(fs::symlink_status(segment_.path())));
        fs::remove(segment_.path());
    }
    EXPECT_EQ(scratch.Contents("target"), ImageText());
}

TEST_F(SharedMemoryTest, NamesThatAreNoSingleNameAreRefused) {
    // The last name has no slash or dot in it and is refused for its length alone.
    const std::string names[] = {"", "/", "a/b", "/a/b", "..", "/.", std::string(201, 'n')};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        SharedMemory memory;
        std::string why;
        EXPECT_FALSE(memory.Open(name, image_, 20ms, why));
        EXPECT_THAT(why, HasSubstr("is not a name for shared memory"));
    }
}

// A segment of ours of another size was left by another layout: it is never mapped (the
// memory past its end would kill us), but replaced.
TEST_F(SharedMemoryTest, AnOwnSegmentOfAnotherSizeIsReplaced) {
    // Around the right size of 96 these are 0, 1, 95, 97 and 192, so a segment just one byte off
    // has to be noticed as well.
    for (const std::size_t size :
         {std::size_t{0}, std::size_t{1}, kSize - 1, kSize + 1, 2 * kSize}) {
        SCOPED_TRACE(size);
        Plant(std::string(size, 'o'), fs::perms(0600));
        SharedMemory memory;
        std::string why;
        ASSERT_TRUE(Open(memory, why)) << why;
        EXPECT_TRUE(memory.created());
        EXPECT_EQ(OnDisk(), ImageText());
        memory.Close();
        fs::remove(segment_.path());
    }
}

TEST_F(SharedMemoryTest, TheLockIsOneProcesssAtATimeAndWaitsOnlyAsLongAsAsked) {
    SharedMemory first;
    SharedMemory second;
    std::string why;
    ASSERT_TRUE(Open(first, why)) << why;
    ASSERT_TRUE(Open(second, why)) << why;
    // Two objects in one process can stand for two processes only because the lock belongs to each
    // open segment. With a lock owned by the process, as fcntl's record locks are, the second Lock
    // would succeed.
    ASSERT_TRUE(first.Lock(0ms));
    EXPECT_FALSE(second.Lock(0ms));
    EXPECT_FALSE(second.Lock(30ms));
    first.Unlock();
    EXPECT_TRUE(second.Lock(30ms));
    EXPECT_FALSE(first.Lock(0ms));
    second.Unlock();
}

TEST_F(SharedMemoryTest, TheLockOfAProcessThatEndsIsLetGo) {
    const pid_t child = ::fork();
    if (child == 0) {
        // The child leaves through _exit, which runs no destructors, so nothing in SharedMemory
        // gets to release the lock: the system has to do it when the process ends.
        SharedMemory memory;
        std::string why;
        ::_exit(Open(memory, why) && memory.Lock(0ms) ? 0 : 1);  // and never unlocks
    }
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    SharedMemory memory;
    std::string why;
    ASSERT_TRUE(Open(memory, why)) << why;
    // No waiting is needed: waitpid has already returned, so the child and its lock are gone.
    EXPECT_TRUE(memory.Lock(0ms));
}

TEST_F(SharedMemoryTest, AnotherSizeHeldLockedIsRefusedInTime) {
    Plant(std::string(kSize / 2, 'o'), fs::perms(0600));
    // The holder has the old segment open: it sizes its own image to match.
    std::array<std::byte, kSize / 2> oldImage{};
    SharedMemory holder;
    std::string why;
    // The sizes match, so the planted file is opened as it is; its 'o' bytes stay, although
    // oldImage is all zeros, as the later look at the disk confirms.
    ASSERT_TRUE(holder.Open(segment_.name(), oldImage, 20ms, why)) << why;
    ASSERT_TRUE(holder.Lock(0ms));
    SharedMemory memory;
    EXPECT_FALSE(Open(memory, why));
    EXPECT_THAT(why, HasSubstr("is held by another process"));
    EXPECT_EQ(OnDisk(), std::string(kSize / 2, 'o'));
    holder.Unlock();
    // The holder still has the old segment open here, but no longer locked, and that is enough for
    // the replacement. The same object is used again after its failed Open.
    EXPECT_TRUE(Open(memory, why)) << why;
    EXPECT_EQ(OnDisk(), ImageText());
}

}  // namespace
}  // namespace terrix::platform
