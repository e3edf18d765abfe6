/*
 * Checks the three path queries against real files, folders, links and FIFOs in a scratch folder.
 * LookAtPath describes the path itself without following a link, while SpecialFileKind and
 * IsRunnableFile look through links to what lies behind. The tests hold this difference in place,
 * along with the answers for paths that are missing or cannot be looked up.
 */
#include "platform/os/PathFacts.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "platform/testing/ScratchFolder.h"

namespace terrix::platform {
namespace {

namespace fs = std::filesystem;
using Kind = PathFacts::Kind;

TEST(PathFactsTest, EachKindOfPathIsToldApartAndALinkIsNotFollowed) {
    testing::ScratchFolder scratch("path-facts");
    const std::string file = scratch.Put("file", "x");
    fs::create_directory(scratch.path() / "folder");
    fs::create_symlink(file, scratch.path() / "link-to-file");
    fs::create_symlink(scratch.path() / "nowhere", scratch.path() / "dangling");
    ASSERT_EQ(::mkfifo(scratch.Path("fifo").c_str(), 0600), 0);
    const struct {
        const char* name;
        Kind kind;
    } cases[] = {
        {"file", Kind::PlainFile},     {"folder", Kind::Folder}, {"link-to-file", Kind::Link},
        {"dangling", Kind::Link},      {"fifo", Kind::Other},    {"missing", Kind::Missing},
        {"file/under", Kind::Unknown},
    };
    // "missing" has an existing parent and is plainly absent, while "file/under" goes through a
    // plain file, so the lookup itself fails. That gives Unknown with a nonzero error, not
    // Missing.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PathFacts facts = LookAtPath(scratch.Path(c.name));
        EXPECT_EQ(facts.kind, c.kind);
        // Everything that exists here was made by this process and so is its user's. Where nothing
        // could be looked at, ownership must read false.
        EXPECT_EQ(facts.ownedByUser, c.kind != Kind::Missing && c.kind != Kind::Unknown);
    }
    EXPECT_NE(LookAtPath(scratch.Path("file/under")).error, 0);
}

TEST(PathFactsTest, AFifoADeviceOrASocketIsNamedThroughItsLinks) {
    testing::ScratchFolder scratch("path-facts");
    scratch.Put("file", "x");
    fs::create_directory(scratch.path() / "folder");
    ASSERT_EQ(::mkfifo(scratch.Path("fifo").c_str(), 0600), 0);
    // Making a device node takes privileges, so a link to an existing one stands in and also shows
    // that links are followed.
    fs::create_symlink("/dev/null", scratch.path() / "device");
    const struct {
        const char* name;
        const char* kind;
    } cases[] = {
        {"fifo", "a FIFO"}, {"device", "a character device"}, {"file", ""}, {"folder", ""},
        {"missing", ""},
    };
    // An empty string is the answer for plain files, folders and missing paths alike.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SpecialFileKind(scratch.Path(c.name)), c.kind);
    }
}

TEST(PathFactsTest, AFileOfAnotherUserIsNotTheUsers) {
    testing::ScratchFolder scratch("path-facts");
    const std::string file = scratch.Put("file", "x");
    // Only root can give a file away. Other users rely on the check of "/" below, which expects
    // true for root and false for everyone else.
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(file.c_str(), 65534, 65534), 0);
        EXPECT_FALSE(LookAtPath(file).ownedByUser);
    }
    // The root folder is root's.
    const PathFacts root = LookAtPath("/");
    EXPECT_EQ(root.kind, Kind::Folder);
    EXPECT_EQ(root.ownedByUser, ::geteuid() == 0);
}

TEST(PathFactsTest, OnlyAPlainFileWithARunBitIsRunnableThroughItsLinks) {
    testing::ScratchFolder scratch("path-facts");
    const std::string program = scratch.Put("program", "#!/bin/sh\n", fs::perms(0755));
    scratch.Put("text", "x", fs::perms(0644));
    fs::create_symlink(program, scratch.path() / "link");
    // A folder normally carries run bits as well, so this case shows that the bits alone are not
    // enough.
    fs::create_directory(scratch.path() / "folder");
    EXPECT_TRUE(IsRunnableFile(program));
    EXPECT_TRUE(IsRunnableFile(scratch.Path("link")));
    EXPECT_FALSE(IsRunnableFile(scratch.Path("text")));
    EXPECT_FALSE(IsRunnableFile(scratch.Path("folder")));
    EXPECT_FALSE(IsRunnableFile(scratch.Path("missing")));
}

}  // namespace
}  // namespace terrix::platform
