/*
 * Exercises opening, replacing, finding and renaming files, and the error codes they give, on real
 * files in a scratch folder. A typical test lays files out with Put, makes its calls with dir() as
 * the base folder, then checks the code, the contents left and the number of entries, since a
 * replacement goes through a new file that must not stay behind. Root is not held back by
 * permissions, so tests that depend on an ordinary user's rights run that part through
 * RunWithoutRoot. FileSizeLimit makes writes fall short without filling a disk.
 */
#include "platform/os/File.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/testing/FileSizeLimit.h"
#include "platform/testing/ScratchFolder.h"
#include "platform/testing/WithoutRoot.h"

namespace terrix::platform {
namespace {

namespace fs = std::filesystem;

// GoogleTest builds a new fixture for each test, and with it a new ScratchFolder, so no test
// relies on files that another one made.
class FileTest : public ::testing::Test {
  protected:
    void Put(const std::string& name, const std::string& bytes, fs::perms perms = fs::perms(0644)) {
        scratch_.Put(name, bytes, perms);
    }
    std::string Contents(const std::string& name) const { return scratch_.Contents(name); }
    std::string dir() const { return scratch_.dir(); }

    // How many entries the folder holds.
    static long Entries(const fs::path& folder) {
        // Counts one level: a folder is one entry whatever it holds, and a link is one entry
        // whatever it points to.
        return std::distance(fs::directory_iterator(folder), fs::directory_iterator());
    }

    testing::ScratchFolder scratch_{"file"};
    // Initialised from scratch_, so it must stay declared after it: members are set up in the
    // order of their declaration.
    const fs::path& dir_ = scratch_.path();
};

using testing::FileSizeLimit;

TEST_F(FileTest, OpenFailuresGiveTheirCodes) {
    Put("readonly.dat", "x", fs::perms(0444));
    Put("nobits.dat", "x", fs::perms(0000));
    fs::create_directory(dir_ / "folder");
    struct Case {
        const char* name;
        File::Mode mode;
        int code;
    };
    // A missing last part of the path gives kFileNotFound, and a missing folder on the way gives
    // kPathNotFound. "readonly.dat/x" uses a plain file as a folder, which counts as the second
    // kind.
    const Case cases[] = {
        {"missing.dat", File::Mode::OpenExisting, kFileNotFound},
        {"nowhere/missing.dat", File::Mode::OpenExisting, kPathNotFound},
        {"nowhere/new.dat", File::Mode::Create, kPathNotFound},
        {"readonly.dat/x", File::Mode::OpenExisting, kPathNotFound},
        // Refused even for root, whom the kernel would let write.
        {"readonly.dat", File::Mode::OpenExisting, kAccessDenied},
        {"readonly.dat", File::Mode::Create, kAccessDenied},
        {"nobits.dat", File::Mode::OpenExisting, kAccessDenied},
        {"folder", File::Mode::OpenExisting, kAccessDenied},
        {"folder", File::Mode::Create, kAccessDenied},
        {"", File::Mode::OpenExisting, kFileNotFound},
    };
    for (const Case& c : cases) {
        File file;
        EXPECT_FALSE(file.Open(c.name, c.mode, dir())) << c.name;
        EXPECT_EQ(file.error(), c.code) << c.name;
        EXPECT_FALSE(file.IsOpen()) << c.name;
    }
    EXPECT_EQ(Contents("readonly.dat"), "x");  // a refused create empties nothing
}

TEST_F(FileTest, OpenExistingReadsAndWritesWithoutCreating) {
    Put("data.dat", "abcdef");
    File file;
    ASSERT_TRUE(file.Open("data.dat", File::Mode::OpenExisting, dir()));
    std::array<char, 4> buffer{};
    EXPECT_EQ(file.Read(buffer.data(), 4), 4u);
    EXPECT_EQ(std::string(buffer.data(), 4), "abcd");
    // The end of the file is a short count, not an error.
    EXPECT_EQ(file.Read(buffer.data(), 4), 2u);
    EXPECT_EQ(file.error(), 0);
    // The two reads have moved the position to 6, the end of the file, so the write appends:
    // "abcdef" becomes "abcdefXY".
    EXPECT_EQ(file.Write("XY", 2), 2u);
    file.Close();
    EXPECT_EQ(Contents("data.dat"), "abcdefXY");
    EXPECT_FALSE(fs::exists(dir_ / "other.dat"));
    EXPECT_FALSE(file.Open("other.dat", File::Mode::OpenExisting, dir()));
    EXPECT_FALSE(fs::exists(dir_ / "other.dat"));
}

TEST_F(FileTest, CreateMakesOrEmptiesAFile) {
    Put("old.dat", "old contents");
    // Had Create left the old bytes in place, writing "new" over "old contents" would give "new
    // contents", and the check below would fail.
    for (const char* name : {"old.dat", "new.dat"}) {
        File file;
        ASSERT_TRUE(file.Open(name, File::Mode::Create, dir())) << name;
        EXPECT_EQ(file.Write("new", 3), 3u);
        file.Close();
        EXPECT_EQ(Contents(name), "new") << name;
    }
}

TEST_F(FileTest, NamesAreCodePageBytesAndANulEndsThem) {
    File file;
    ASSERT_TRUE(file.Open("caf\xE9.dat", File::Mode::Create, dir()));  // é as one byte
    file.Close();
    // On disk the name is UTF-8: the single byte E9 has become the pair C3 A9.
    EXPECT_TRUE(fs::exists(dir_ / "caf\xC3\xA9.dat"));
    using namespace std::string_view_literals;
    // The sv literal carries all 16 bytes with the NUL among them; a plain literal would be cut at
    // the NUL before Open could see it. The open succeeds because the 8 bytes before the NUL name
    // the file made above.
    ASSERT_TRUE(file.Open("caf\xE9.dat\0ignored"sv, File::Mode::OpenExisting, dir()));
}

// A File that was never opened moves no bytes and reports kInvalidHandle, for reading and writing
// alike.
TEST_F(FileTest, ACallWithoutAnOpenFileFails) {
    File file;
    char byte = 0;
    EXPECT_EQ(file.Read(&byte, 1), 0u);
    EXPECT_EQ(file.error(), kInvalidHandle);
    EXPECT_EQ(file.Write(&byte, 1), 0u);
    EXPECT_EQ(file.error(), kInvalidHandle);
}

TEST_F(FileTest, FindFileSeesOnlyPlainFilesOfExactlyThatName) {
    Put("terrix1.ini", "");
    fs::create_directory(dir_ / "folder.ini");
    // Stored under its UTF-8 name, and looked for below by its code page byte.
    Put("caf\xC3\xA9.ini", "");
    EXPECT_TRUE(FindFile("terrix1.ini", dir()));
    EXPECT_TRUE(FindFile("caf\xE9.ini", dir()));
    // Upper and lower case differ, and no ending is supplied: neither this name nor "terrix1"
    // finds "terrix1.ini".
    EXPECT_FALSE(FindFile("TERRIX1.INI", dir()));
    EXPECT_FALSE(FindFile("terrix1", dir()));
    EXPECT_FALSE(FindFile("folder.ini", dir()));
    EXPECT_FALSE(FindFile("missing.ini", dir()));
    EXPECT_FALSE(FindFile("terrix1.ini", dir() + "/nowhere"));
}

TEST_F(FileTest, ReadOnlyOpensAReadOnlyFileButNoFolder) {
    Put("readonly.ini", "kept", fs::perms(0444));
    fs::create_directory(dir_ / "folder.ini");
    File file;
    // OpenExisting refuses a file of this mode with kAccessDenied, since it opens for writing as
    // well; ReadOnly asks less.
    ASSERT_TRUE(file.Open("readonly.ini", File::Mode::ReadOnly, dir()));
    char bytes[8] = {};
    EXPECT_EQ(file.Read(bytes, sizeof bytes), 4u);
    // The buffer is 8 zero bytes and 4 are read, so the string ends right after "kept".
    EXPECT_EQ(std::string(bytes), "kept");
    EXPECT_EQ(file.Write("x", 1), 0u);
    // The test asks for some error here and leaves open which one.
    EXPECT_NE(file.error(), 0);
    EXPECT_FALSE(file.Open("folder.ini", File::Mode::ReadOnly, dir()));
    EXPECT_EQ(file.error(), kAccessDenied);
    EXPECT_FALSE(file.Open("missing.ini", File::Mode::ReadOnly, dir()));
    EXPECT_EQ(file.error(), kFileNotFound);
}

// A writer that ended before its rename left its new file: the next one takes it over. One that
// a live writer holds is left to it, and the replacement still happens.
TEST_F(FileTest, ANewFileLeftBehindIsTakenOverAndALiveWritersIsLeftAlone) {
    Put("terrix1.ini", "old");
    // 4096 bytes against the 9 of the replacement: if the leftover were taken over without being
    // emptied, its tail would show in the contents.
    Put("terrix1.ini.new", std::string(4096, 'x'), fs::perms(0600));
    int error = -1;
    ASSERT_TRUE(ReplaceFile("terrix1.ini", "new bytes", error, dir())) << error;
    EXPECT_EQ(Contents("terrix1.ini"), "new bytes");
    // The leftover had mode 0600; the replacement must carry the 0644 of the file it replaces.
    EXPECT_EQ(fs::status(dir_ / "terrix1.ini").permissions() & fs::perms::all, fs::perms(0644));
    EXPECT_EQ(Entries(dir_), 1);

    Put("terrix1.ini.new", "a live writer's", fs::perms(0600));
    const int held = ::open((dir_ / "terrix1.ini.new").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(held, 0);
    // The lock is what marks the writer as live. flock belongs to the opening and not to the
    // process, so it also shuts out another opening made by ReplaceFile in this same process.
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
    ASSERT_TRUE(ReplaceFile("terrix1.ini", "newer", error, dir())) << error;
    EXPECT_EQ(Contents("terrix1.ini"), "newer");
    EXPECT_EQ(Contents("terrix1.ini.new"), "a live writer's");
    // The replaced file and the held one: whatever other name this replacement was written under
    // is gone.
    EXPECT_EQ(Entries(dir_), 2);
    ::close(held);

    // A link of that name is never followed nor emptied.
    fs::remove(dir_ / "terrix1.ini.new");
    Put("elsewhere", "kept");
    fs::create_symlink(dir_ / "elsewhere", dir_ / "terrix1.ini.new");
    ASSERT_TRUE(ReplaceFile("terrix1.ini", "newest", error, dir())) << error;
    EXPECT_EQ(Contents("terrix1.ini"), "newest");
    EXPECT_EQ(Contents("elsewhere"), "kept");
    // The file, "elsewhere" and the link, which stays where it was.
    EXPECT_EQ(Entries(dir_), 3);
}

// In a folder others may write, a new file of that name that another user left is theirs: it
// is neither emptied nor renamed into place, and the replacement takes a name of its own.
TEST_F(FileTest, AnotherUsersNewFileIsLeftToThem) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root, to leave a file as another user";
    }
    // Mode 0666 lets anyone write to the file, so it must be left alone because of its owner and
    // not because the system refuses the opening.
    Put("terrix1.ini.new", "root's", fs::perms(0666));
    // Lets the ordinary user make and rename files in a folder that root made.
    fs::permissions(dir_, fs::perms(0777));
    const int result = testing::RunWithoutRoot([this] {
        int error = 0;
        // Carries the error out in the result: 0 is success, and a failure is 10 plus its code, so
        // that no failure looks like success.
        return ReplaceFile("terrix1.ini", "mine", error, dir()) ? 0 : 10 + error;
    });
    ASSERT_NE(result, testing::kCannotDropRoot);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(Contents("terrix1.ini.new"), "root's");
    EXPECT_EQ(Contents("terrix1.ini"), "mine");
    struct stat replaced {};
    ASSERT_EQ(::stat((dir_ / "terrix1.ini").c_str(), &replaced), 0);
    // The new file belongs to the user who made the replacement, uid 65534, not to root.
    EXPECT_EQ(replaced.st_uid, 65534u);
    EXPECT_EQ(Entries(dir_), 2);
}

TEST_F(FileTest, ReplaceFileSwapsTheWholeFileAndKeepsItsPermissions) {
    Put("terrix1.ini", "old", fs::perms(0600));
    int error = -1;
    ASSERT_TRUE(ReplaceFile("terrix1.ini", "new bytes", error, dir()));
    EXPECT_EQ(error, 0);
    EXPECT_EQ(Contents("terrix1.ini"), "new bytes");
    // 0600 is narrower than the 0644 that Put gives by default, so a replacement made with common
    // permissions would be noticed.
    EXPECT_EQ(fs::status(dir_ / "terrix1.ini").permissions() & fs::perms::all, fs::perms(0600));
    // With no old file there is nothing to replace, and the call makes the file.
    ASSERT_TRUE(ReplaceFile("new.ini", "made", error, dir()));
    EXPECT_EQ(Contents("new.ini"), "made");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 2);
}

TEST_F(FileTest, ReplaceFileLeavesTheOldFileWholeWhenItCannotWrite) {
    // A rename asks for rights over the folder, not over the file it replaces, so the system would
    // allow this one; the refusal has to come from ReplaceFile.
    Put("readonly.ini", "read-only", fs::perms(0444));
    fs::create_directory(dir_ / "folder.ini");
    struct Case {
        const char* name;
        int error;
    };
    const Case cases[] = {
        {"readonly.ini", kAccessDenied},
        {"folder.ini", kAccessDenied},
        {"nowhere/terrix1.ini", kPathNotFound},
    };
    for (const Case& c : cases) {
        int error = 0;
        EXPECT_FALSE(ReplaceFile(c.name, "new", error, dir())) << c.name;
        EXPECT_EQ(error, c.error) << c.name;
    }
    EXPECT_EQ(Contents("readonly.ini"), "read-only");
    EXPECT_TRUE(fs::is_directory(dir_ / "folder.ini"));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 2);
}

TEST_F(FileTest, ReplaceFileThatStopsHalfwayLeavesTheOldFileAndNoTrace) {
    Put("terrix2.ini", "the old file");
    // Five times the limit set below, so the writing starts and then stops partway.
    const std::string bytes(5000, 'x');
    int error = 0;
    bool replaced = true;
    {
        // In a block of its own, so that the limit is over before the checks run.
        const FileSizeLimit limit(1000);
        replaced = ReplaceFile("terrix2.ini", bytes, error, dir());
    }
    EXPECT_FALSE(replaced);
    EXPECT_EQ(error, kDiskFull);
    EXPECT_EQ(Contents("terrix2.ini"), "the old file");
    // The half-written new file has been removed too.
    EXPECT_EQ(Entries(dir_), 1);
}

TEST_F(FileTest, NoRoomOfAnyKindIsADiskFull) {
    // ENOSPC is also what a create meets when no inodes are left.
    for (const int host : {ENOSPC, EDQUOT, EFBIG}) {
        // EDQUOT is a spent quota and EFBIG a file grown past its limit; to the user they mean the
        // same as a full disk.
        EXPECT_EQ(FileErrorOf(host), kDiskFull) << host;
    }
    EXPECT_EQ(DescribeFileError(kDiskFull), "no space left on the disk");
    EXPECT_EQ(FileErrorOf(EACCES), kAccessDenied);
    EXPECT_EQ(FileErrorOf(ENOTDIR), kPathNotFound);
}

TEST_F(FileTest, AReplacementReachesTheFileOnlyWhenItIsCommitted) {
    Put("picture.png", "the older picture", fs::perms(0640));
    {
        File file;
        ASSERT_TRUE(file.Open("picture.png", File::Mode::Replace, dir()));
        EXPECT_EQ(file.Write("new ", 4), 4u);
        // The first 4 bytes have gone to the new file; whoever opens the name still gets the old
        // one.
        EXPECT_EQ(Contents("picture.png"), "the older picture");
        EXPECT_EQ(file.Write("picture", 7), 7u);
        ASSERT_TRUE(file.Commit()) << file.error();
        // A successful Commit also closes the file.
        EXPECT_FALSE(file.IsOpen());
    }
    EXPECT_EQ(Contents("picture.png"), "new picture");
    EXPECT_EQ(fs::status(dir_ / "picture.png").permissions() & fs::perms::all, fs::perms(0640));
    {
        File file;
        ASSERT_TRUE(file.OpenHostPath((dir_ / "picture.png").string(), File::Mode::Replace));
        // The File is destroyed at the end of the block without a Commit, which must drop the new
        // bytes and keep the old picture.
        file.Write("abandoned", 9);
    }  // never committed
    EXPECT_EQ(Contents("picture.png"), "new picture");
    // A write that fell short is never committed.
    File file;
    ASSERT_TRUE(file.Open("picture.png", File::Mode::Replace, dir()));
    {
        const FileSizeLimit limit(1000);
        const std::string bytes(5000, 'x');
        // Falling short is told by the count alone: fewer than 5000 bytes are taken, while error()
        // stays 0.
        EXPECT_LT(file.Write(bytes.data(), bytes.size()), bytes.size());
        EXPECT_EQ(file.error(), 0);
    }
    // The limit is gone, so this write succeeds, but the bytes missing before it would leave a
    // gap. The File must remember the earlier shortfall and refuse the Commit, with the code that
    // belongs to it.
    EXPECT_EQ(file.Write("more", 4), 4u);
    EXPECT_FALSE(file.Commit());
    EXPECT_EQ(file.error(), kDiskFull);
    EXPECT_EQ(Contents("picture.png"), "new picture");
    // The File is still alive here, so the failed Commit must have left no new file behind without
    // help from the destructor.
    EXPECT_EQ(Entries(dir_), 1);
}

TEST_F(FileTest, AReplacementIsRefusedForAnythingButAPlainFileWithAWriteBit) {
    Put("readonly.png", "kept", fs::perms(0444));
    fs::create_directory(dir_ / "folder.png");
    ASSERT_EQ(::mkfifo((dir_ / "fifo.png").c_str(), 0644), 0);
    // A link leads to a device that every system has, because making a device node needs root. The
    // next link adds a second step to the same device.
    fs::create_symlink("/dev/null", dir_ / "device.png");
    fs::create_symlink("device.png", dir_ / "link-to-device.png");
    // A link to itself can never be resolved; it is reported as kPathNotFound.
    fs::create_symlink("loop.png", dir_ / "loop.png");
    struct Case {
        const char* name;
        int error;
    };
    const Case cases[] = {
        {"readonly.png", kAccessDenied},       {"folder.png", kAccessDenied},
        {"fifo.png", kAccessDenied},           {"device.png", kAccessDenied},
        {"link-to-device.png", kAccessDenied}, {"loop.png", kPathNotFound},
        {"nowhere/x.png", kPathNotFound},
    };
    // The streamed replacement and the one made in a single call must refuse the same names with
    // the same codes.
    for (const Case& c : cases) {
        File file;
        EXPECT_FALSE(file.Open(c.name, File::Mode::Replace, dir())) << c.name;
        EXPECT_EQ(file.error(), c.error) << c.name;
        int error = 0;
        EXPECT_FALSE(ReplaceFile(c.name, "new", error, dir())) << c.name;
        EXPECT_EQ(error, c.error) << c.name;
    }
    // Each is still what it was, and nothing was left beside them.
    EXPECT_EQ(Contents("readonly.png"), "kept");
    EXPECT_TRUE(fs::is_directory(dir_ / "folder.png"));
    EXPECT_TRUE(fs::is_fifo(dir_ / "fifo.png"));
    EXPECT_EQ(fs::read_symlink(dir_ / "device.png"), "/dev/null");
    // When the tests run as root, a replacement through the link could have put a plain file in
    // the place of the device itself.
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
    EXPECT_TRUE(fs::is_symlink(dir_ / "link-to-device.png"));
    // The six made above; "nowhere" was not created by the attempt to write into it.
    EXPECT_EQ(Entries(dir_), 6);
}

TEST_F(FileTest, ReplaceFileReplacesALinksTargetInItsOwnFolder) {
    fs::create_directories(dir_ / "dotfiles" / "terrix");
    Put("dotfiles/terrix/terrix1.ini", "old", fs::perms(0600));
    // A relative target counts from the folder of the link, here dir_, and not from the current
    // directory of the process.
    fs::create_symlink("dotfiles/terrix/terrix1.ini", dir_ / "relative.ini");
    fs::create_symlink(dir_ / "relative.ini", dir_ / "terrix1.ini");  // a chain of two
    int error = -1;
    ASSERT_TRUE(ReplaceFile("terrix1.ini", "new bytes", error, dir())) << error;
    EXPECT_EQ(error, 0);
    EXPECT_TRUE(fs::is_symlink(dir_ / "terrix1.ini"));
    EXPECT_TRUE(fs::is_symlink(dir_ / "relative.ini"));
    EXPECT_EQ(Contents("dotfiles/terrix/terrix1.ini"), "new bytes");
    EXPECT_EQ(fs::status(dir_ / "dotfiles/terrix/terrix1.ini").permissions() & fs::perms::all,
              fs::perms(0600));
    // "dotfiles" and the two links. The new file belongs beside the target, since a rename cannot
    // cross file systems and the target may lie on another one.
    EXPECT_EQ(Entries(dir_), 3);
    EXPECT_EQ(Entries(dir_ / "dotfiles" / "terrix"), 1);
}

// A link is followed only where no other user can have made it or can change it: the link and
// its folder must be the user's, and the folder written by no one else.
TEST_F(FileTest, ALinkInAFolderOthersMayWriteIsNotFollowed) {
    fs::create_directories(dir_ / "own");
    Put("own/terrix1.ini", "the target");
    struct Case {
        const char* what;
        fs::perms folder;  // of the link
        bool followed;
    };
    // In the last case the sticky bit keeps other users from removing the link, yet they may still
    // add links of their own, so the folder is refused all the same.
    const Case cases[] = {
        {"a folder of the user's alone", fs::perms(0755), true},
        {"a folder the group may write", fs::perms(0775), false},
        {"a shared folder", fs::perms(01777), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir_ / "links");
        fs::create_directory(dir_ / "links");
        // Set after the folder is made, because the umask takes bits away at creation: 0775 under
        // a umask of 022 would become 0755, and the second case would repeat the first.
        fs::permissions(dir_ / "links", c.folder);
        fs::create_symlink(dir_ / "own/terrix1.ini", dir_ / "links/terrix1.ini");
        // The second link of a chain is judged as the first.
        fs::create_symlink(dir_ / "links/terrix1.ini", dir_ / "chain.ini");
        const std::string links = (dir_ / "links").string();
        // The first name meets the folder under test at once. The second starts from a link in
        // dir() and meets it one step later, so checking the first link alone would let it
        // through.
        for (const auto& [name, folder] : {std::pair{"terrix1.ini", links}, {"chain.ini", dir()}}) {
            SCOPED_TRACE(name);
            int error = -1;
            EXPECT_EQ(ReplaceFile(name, "replaced", error, folder), c.followed);
            EXPECT_EQ(error, c.followed ? 0 : kUntrustedLink);
            File file;
            EXPECT_EQ(file.Open(name, File::Mode::Replace, folder), c.followed);
            EXPECT_EQ(file.error(), c.followed ? 0 : kUntrustedLink);
            // Closed without a Commit, so the contents checked next are those that ReplaceFile
            // left.
            file.Close();
            EXPECT_EQ(Contents("own/terrix1.ini"), c.followed ? "replaced" : "the target");
            // Where the link was followed the target now reads "replaced"; the next round needs
            // the first contents again.
            Put("own/terrix1.ini", "the target");
        }
        EXPECT_TRUE(fs::is_symlink(dir_ / "links/terrix1.ini"));
        // Neither the folder of the link nor that of the target keeps a new file, whether the link
        // was followed or refused.
        EXPECT_EQ(Entries(dir_ / "links"), 1);
        EXPECT_EQ(Entries(dir_ / "own"), 1);
        fs::remove(dir_ / "chain.ini");
    }
    EXPECT_EQ(DescribeFileError(kUntrustedLink),
              "a link that another user may have made or may change");
}

// Another user who puts a link in a shared folder, where the user's program writes its file,
// gets none of the user's files replaced: neither through their link nor through one of the
// user's own that they could swap.
TEST_F(FileTest, AnotherUsersLinkNeverLeadsToTheUsersFiles) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root, to be the other user";
    }
    constexpr uid_t kVictim = 65534;
    // The user must be able to pass through this folder to reach the two inside it.
    fs::permissions(dir_, fs::perms(0755));
    fs::create_directories(dir_ / "home");
    Put("home/important.txt", "the user's own");
    // The folder and the file are the user's own, so the system would allow the replacement; the
    // check of the link is what must stop it.
    for (const char* name : {"home", "home/important.txt"}) {
        ASSERT_EQ(::chown((dir_ / name).c_str(), kVictim, kVictim), 0);
    }
    fs::create_directory(dir_ / "shared");
    fs::permissions(dir_ / "shared", fs::perms(01777));
    // Root's link, and one of the user's that root could change since it may write the folder.
    fs::create_symlink(dir_ / "home/important.txt", dir_ / "shared/terrix1.ini");
    fs::create_symlink(dir_ / "home/important.txt", dir_ / "shared/p.png");
    // lchown changes the owner of the link itself, where chown would follow it to the target.
    ASSERT_EQ(::lchown((dir_ / "shared/p.png").c_str(), kVictim, kVictim), 0);
    const std::string shared = (dir_ / "shared").string();
    const int result = testing::RunWithoutRoot([&shared] {
        // Counts what went wrong, at most 4: two names, each tried in two ways. A refusal with
        // another code counts as well, since it would not show that the link was judged.
        int failures = 0;
        for (const char* name : {"terrix1.ini", "p.png"}) {
            int error = 0;
            if (ReplaceFile(name, "overwritten", error, shared) || error != kUntrustedLink) {
                ++failures;
            }
            File file;
            if (file.Open(name, File::Mode::Replace, shared) || file.error() != kUntrustedLink) {
                ++failures;
            }
        }
        return failures;
    });
    ASSERT_NE(result, testing::kCannotDropRoot);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(Contents("home/important.txt"), "the user's own");
    EXPECT_TRUE(fs::is_symlink(dir_ / "shared/terrix1.ini"));
    EXPECT_TRUE(fs::is_symlink(dir_ / "shared/p.png"));
    // The two links alone: a refused replacement leaves no new file in the shared folder.
    EXPECT_EQ(Entries(dir_ / "shared"), 2);
    EXPECT_EQ(Entries(dir_ / "home"), 1);
}

// A file in a folder that takes no new file cannot be replaced, and is not said to be missing.
TEST_F(FileTest, AFolderThatTakesNoNewFileIsSaidSo) {
    File file;
    // This file exists, but procfs lets nobody make another beside it, not even root, so the test
    // needs no change of user.
    EXPECT_FALSE(file.OpenHostPath("/proc/self/mem", File::Mode::Replace));
    EXPECT_EQ(file.error(), kCannotMake);
    int error = 0;
    EXPECT_FALSE(ReplaceFile("/proc/self/mem", "x", error));
    EXPECT_EQ(error, kCannotMake);
    EXPECT_EQ(DescribeFileError(kCannotMake), "its folder takes no new file");
}

TEST_F(FileTest, ReplaceFileRewritesInPlaceWhereTheFolderCannotTakeANewFile) {
    // The folder lets nobody but root in to write; the file lets everyone write.
    Put("terrix3.ini", "an older and longer file", fs::perms(0666));
    Put("readonly.ini", "read-only", fs::perms(0444));
    // The folder can still be searched, but nothing in it can be made, renamed or removed, which
    // leaves writing into the file itself.
    fs::permissions(dir_, fs::perms(0555));
    const int result = testing::RunWithoutRoot([this] {
        int error = 0;
        // The old contents are 24 bytes and the new ones 9, so a rewrite that did not shorten the
        // file would leave a tail for the later check to find.
        if (!ReplaceFile("terrix3.ini", "rewritten", error, dir())) {
            return 10 + error;
        }
        // A read-only file and a file that is not there stay refused.
        if (ReplaceFile("readonly.ini", "x", error, dir()) || error != kAccessDenied) {
            return 1;
        }
        // Without an old file there is nothing to write into, and the folder takes no new one.
        if (ReplaceFile("new.ini", "x", error, dir()) || error != kAccessDenied) {
            return 2;
        }
        // Streamed replacements never write in place.
        File file;
        if (file.Open("terrix3.ini", File::Mode::Replace, dir()) || file.error() != kAccessDenied) {
            return 3;
        }
        return 0;
    });
    // Given back before a skip or a failed check can end the test: an ordinary user cannot remove
    // files from a folder of mode 0555.
    fs::permissions(dir_, fs::perms(0700));
    if (result == testing::kCannotDropRoot) {
        GTEST_SKIP() << "this process is root and cannot take an ordinary user's rights";
    }
    EXPECT_EQ(result, 0);
    EXPECT_EQ(Contents("terrix3.ini"), "rewritten");
    EXPECT_EQ(Contents("readonly.ini"), "read-only");
    EXPECT_EQ(Entries(dir_), 2);
}

TEST_F(FileTest, RenameFileNeverReplacesAFile) {
    Put("terrix3.ini", "bad");
    Put("terrix3.ini.bad", "older");
    int error = 0;
    // A plain rename would put "bad" over "older" without a word; this one must fail and leave
    // both files.
    EXPECT_FALSE(RenameFile("terrix3.ini", "terrix3.ini.bad", error, dir()));
    EXPECT_EQ(error, kFileExists);
    EXPECT_EQ(Contents("terrix3.ini.bad"), "older");
    ASSERT_TRUE(RenameFile("terrix3.ini", "terrix3.ini.bad2", error, dir()));
    EXPECT_EQ(Contents("terrix3.ini.bad2"), "bad");
    EXPECT_FALSE(fs::exists(dir_ / "terrix3.ini"));
    // The rename above has taken this name away, so now it is the source that is missing.
    EXPECT_FALSE(RenameFile("terrix3.ini", "other", error, dir()));
    EXPECT_EQ(error, kFileNotFound);
}

}  // namespace
}  // namespace terrix::platform
