/*
 * Checks MakeOwnFolder against real folders, files and links in a scratch folder. Each test sets
 * up paths with chosen modes and owners, calls MakeOwnFolder with a string for the reason, and
 * then compares the result, the reason and what is left on disk. Between them the tests fix which
 * folders are made, which existing ones are accepted unchanged and which are refused. The cases
 * that need another owner or an ordinary user's rights skip themselves where the process cannot
 * arrange that.
 */
#include "platform/os/OwnFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "platform/testing/ScratchFolder.h"
#include "platform/testing/WithoutRoot.h"

namespace terrix::platform {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// The refusal messages are expected to name this number as "uid 65534", so the two must change
// together.
constexpr uid_t kNobody = 65534;

// Uses lstat, so a link would give its own mode and not its target's. The mask 07777 keeps the
// set-id and sticky bits, so a stray one fails the comparison too.
unsigned ModeOf(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777u;
}

class OwnFolderTest : public ::testing::Test {
  protected:
    fs::path Path(const char* name) const { return scratch_.path() / name; }

    testing::ScratchFolder scratch_{"own-folder"};
};

TEST_F(OwnFolderTest, MissingFoldersAreMadeOwnerOnlyWhateverTheMask) {
    // Mask 0 would expose a mode that is too wide. Mask 0277 cuts a plain mkdir with 0700 down to
    // 0500, in which an ordinary user could not make the inner folder.
    for (const mode_t mask : {mode_t{0}, mode_t{022}, mode_t{0277}}) {
        SCOPED_TRACE(mask);
        const fs::path top = Path("home");
        fs::remove_all(top);
        fs::create_directory(top);
        fs::permissions(top, fs::perms(0755));
        // The mask belongs to the whole process, so it is put back before ASSERT_TRUE, which may
        // leave the test early.
        const mode_t old = ::umask(mask);
        std::string why;
        const bool made = MakeOwnFolder((top / ".config" / "terrix").string(), why);
        ::umask(old);
        ASSERT_TRUE(made) << why;
        EXPECT_EQ(ModeOf(top / ".config"), 0700u);
        EXPECT_EQ(ModeOf(top / ".config" / "terrix"), 0700u);
        // What was there before is left as it was.
        EXPECT_EQ(ModeOf(top), 0755u);
    }
}

TEST_F(OwnFolderTest, AFolderOfTheUsersIsTakenAsItIs) {
    fs::create_directories(Path("config/terrix"));
    fs::permissions(Path("config/terrix"), fs::perms(0755));
    fs::create_directory(Path("dotfiles"));
    fs::create_directory_symlink(Path("dotfiles"), Path("linked"));
    // A trailing slash, a doubled slash and the user's own link to a folder must all be accepted.
    for (const fs::path& path :
         {Path("config/terrix"), Path("config/terrix/"), Path("config//terrix"), Path("linked")}) {
        SCOPED_TRACE(path);
        std::string why;
        EXPECT_TRUE(MakeOwnFolder(path.string(), why)) << why;
    }
    // Others may read and enter a 0755 folder but not write in it, so it passes and is not
    // tightened to 0700.
    EXPECT_EQ(ModeOf(Path("config/terrix")), 0755u);
    EXPECT_TRUE(fs::is_symlink(Path("linked")));
}

TEST_F(OwnFolderTest, WhatIsNotSafelyTheUsersFolderIsRefused) {
    scratch_.Put("file", "x");
    fs::create_symlink(Path("file"), Path("link-to-file"));
    fs::create_symlink(Path("nowhere"), Path("dangling"));
    fs::create_directory(Path("group-writable"));
    fs::permissions(Path("group-writable"), fs::perms(0770));
    fs::create_directory(Path("world-writable"));
    // The sticky bit, as on a shared temporary folder, does not make a folder that everyone can
    // write to acceptable.
    fs::permissions(Path("world-writable"), fs::perms(01777));
    struct Case {
        const char* name;
        const char* why;
    };
    const Case cases[] = {
        {"file", "file is not a folder"},
        {"link-to-file", "link-to-file is not a folder"},
        {"dangling", "dangling is a link to nothing usable: No such file or directory"},
        {"file/terrix", "file/terrix: Not a directory"},
        {"group-writable", "group-writable may be written to by other users"},
        {"world-writable", "world-writable may be written to by other users"},
    };
    // The reason holds the full path, so only its end, from the name onwards, is compared.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string why;
        EXPECT_FALSE(MakeOwnFolder(Path(c.name).string(), why));
        EXPECT_THAT(why, HasSubstr(c.why));
    }
    EXPECT_TRUE(fs::is_regular_file(Path("file")));
}

TEST_F(OwnFolderTest, AFolderOrALinkOfAnotherUsersIsRefused) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to give a folder to another user";
    }
    fs::create_directory(Path("theirs"));
    // With mode 0700 the owner is the only ground left for refusal.
    fs::permissions(Path("theirs"), fs::perms(0700));
    ASSERT_EQ(::chown(Path("theirs").c_str(), kNobody, kNobody), 0);
    fs::create_directory(Path("mine"));
    fs::create_directory_symlink(Path("mine"), Path("planted"));
    // lchown changes the link itself. chown would follow it and give away "mine", and the test
    // would no longer show that the link's owner counts.
    ASSERT_EQ(::lchown(Path("planted").c_str(), kNobody, kNobody), 0);
    std::string why;
    EXPECT_FALSE(MakeOwnFolder(Path("theirs").string(), why));
    EXPECT_THAT(why, HasSubstr("theirs belongs to another user (uid 65534)"));
    EXPECT_FALSE(MakeOwnFolder(Path("planted").string(), why));
    EXPECT_THAT(why, HasSubstr("planted is a link that belongs to another user (uid 65534)"));
}

TEST_F(OwnFolderTest, AFolderThatCannotBeMadeIsSaidSo) {
    // Another user may pass through the scratch folder, but not write in "locked".
    fs::permissions(scratch_.path(), fs::perms(0755));
    fs::create_directory(Path("locked"));
    fs::permissions(Path("locked"), fs::perms(0755));
    const std::string path = Path("locked/terrix").string();
    // Root is not held back by mode bits, so the call has to run with an ordinary user's rights.
    // The callback answers by number: 1 if the folder was made, 2 if the reason is wrong, 0 if all
    // is as expected.
    const int result = testing::RunWithoutRoot([&path] {
        std::string why;
        if (MakeOwnFolder(path, why)) {
            return 1;
        }
        if (why != "cannot make " + path + ": Permission denied") {
            std::fprintf(stderr, "%s\n", why.c_str());
            return 2;
        }
        return 0;
    });
    // Checked before the comparison with 0, so that being unable to drop root skips the test and
    // does not fail it.
    if (result == testing::kCannotDropRoot) {
        GTEST_SKIP() << "this process is root and cannot take an ordinary user's rights";
    }
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(fs::exists(path));
}

}  // namespace
}  // namespace terrix::platform
