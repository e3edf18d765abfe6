/*
 * Opens, reads, writes, finds, replaces and renames real files, then checks the result, the error
 * code and what is left on disk. Each test gets a new scratch folder, so counting the folder's
 * entries at the end shows whether a stray file stayed behind. Names are given relative to that
 * folder, which is passed with each call, so the working directory plays no part. Contents are
 * read back through the scratch folder and not through the File under test. One test changes
 * limits of the whole process and has to put them back before it checks anything.
 */
#include "platform/system/File.h"
#include "platform/testing/ScratchFolder.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <csignal>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace terrix::platform {
namespace {

namespace fs = std::filesystem;

class FileTest : public ::testing::Test {
  protected:
    void Put(const std::string& name, const std::string& bytes, fs::perms perms = fs::perms(0644)) {
        scratch_.Put(name, bytes, perms);
    }
    std::string Contents(const std::string& name) const { return scratch_.Contents(name); }
    std::string dir() const { return scratch_.dir(); }

    testing::ScratchFolder scratch_{"file"};
    // Bound from scratch_ while the fixture is built, so scratch_ must stay declared before it.
    const fs::path& dir_ = scratch_.path();
};

TEST_F(FileTest, OpenFailuresGiveTheOldSystemsCodes) {
    Put("readonly.dat", "x", fs::perms(0444));
    Put("nobits.dat", "x", fs::perms(0000));
    fs::create_directory(dir_ / "folder");
    struct Case {
        const char* name;
        File::Mode mode;
        int code;
    };
    // A missing last part gives kFileNotFound; a missing folder on the way, or a plain file used
    // as one, gives kPathNotFound. Folders and files whose permissions forbid the access give
    // kAccessDenied.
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
    // Reading and writing share one position. The reads stopped at offset 6, the end, so the two
    // bytes land after "abcdef".
    EXPECT_EQ(file.Write("XY", 2), 2u);
    file.Close();
    EXPECT_EQ(Contents("data.dat"), "abcdefXY");
    EXPECT_FALSE(fs::exists(dir_ / "other.dat"));
    EXPECT_FALSE(file.Open("other.dat", File::Mode::OpenExisting, dir()));
    EXPECT_FALSE(fs::exists(dir_ / "other.dat"));
}

TEST_F(FileTest, CreateMakesOrEmptiesAFile) {
    // Longer than what is written over it: if the file were not emptied, "new contents" would be
    // left.
    Put("old.dat", "old contents");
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
    // The byte E9 in the name becomes the two UTF-8 bytes C3 A9 on disk.
    EXPECT_TRUE(fs::exists(dir_ / "caf\xC3\xA9.dat"));
    using namespace std::string_view_literals;
    // The sv literal carries the bytes past the NUL into the call; an ordinary string literal
    // would be cut off there before Open saw it.
    ASSERT_TRUE(file.Open("caf\xE9.dat\0ignored"sv, File::Mode::OpenExisting, dir()));
}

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
    Put("caf\xC3\xA9.ini", "");
    EXPECT_TRUE(FindFile("terrix1.ini", dir()));
    EXPECT_TRUE(FindFile("caf\xE9.ini", dir()));
    // Case counts, and the next line shows that no extension is supplied for a name without one.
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
    // OpenExisting refuses a file with these same permissions, because it opens for writing too.
    ASSERT_TRUE(file.Open("readonly.ini", File::Mode::ReadOnly, dir()));
    char bytes[8] = {};
    EXPECT_EQ(file.Read(bytes, sizeof bytes), 4u);
    // Only 4 of the 8 zeroed bytes are filled, so the text is still terminated.
    EXPECT_EQ(std::string(bytes), "kept");
    EXPECT_EQ(file.Write("x", 1), 0u);
    EXPECT_NE(file.error(), 0);
    EXPECT_FALSE(file.Open("folder.ini", File::Mode::ReadOnly, dir()));
    EXPECT_EQ(file.error(), kAccessDenied);
    EXPECT_FALSE(file.Open("missing.ini", File::Mode::ReadOnly, dir()));
    EXPECT_EQ(file.error(), kFileNotFound);
}

TEST_F(FileTest, ReplaceFileSwapsTheWholeFileAndKeepsItsPermissions) {
    // 0600 differs from the 0644 that Put gives by default, so permissions that were not carried
    // over would show.
    Put("terrix1.ini", "old", fs::perms(0600));
    int error = -1;
    ASSERT_TRUE(ReplaceFile("terrix1.ini", "new bytes", error, dir()));
    EXPECT_EQ(error, 0);
    EXPECT_EQ(Contents("terrix1.ini"), "new bytes");
    EXPECT_EQ(fs::status(dir_ / "terrix1.ini").permissions() & fs::perms::all, fs::perms(0600));
    ASSERT_TRUE(ReplaceFile("new.ini", "made", error, dir()));
    EXPECT_EQ(Contents("new.ini"), "made");
    // Just terrix1.ini and new.ini: no temporary file remains.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 2);
}

TEST_F(FileTest, ReplaceFileLeavesTheOldFileWholeWhenItCannotWrite) {
    // Renaming a new file over this one would need write permission on the folder only, so the
    // refusal has to come from looking at the old file's own permissions.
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
    // A limit on the size of files this process writes makes the write stop after 1000
    // bytes, as a full disk would.
    Put("terrix2.ini", "the old file");
    const std::string bytes(5000, 'x');
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default SIGXFSZ ends the process. Ignored, it lets the write past the limit fail with an
    // error that ReplaceFile can report.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    // Only the soft limit is lowered; raising it again up to the untouched hard limit needs no
    // privilege.
    limited.rlim_cur = 1000;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    int error = 0;
    // The result is kept and checked after the limit is lifted, since the limit would also hold
    // for test output that goes to a file.
    const bool replaced = ReplaceFile("terrix2.ini", bytes, error, dir());
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(replaced);
    EXPECT_EQ(error, kDiskFull);
    EXPECT_EQ(Contents("terrix2.ini"), "the old file");
    // The one entry is the old file, so the partly written bytes were cleared away.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

TEST_F(FileTest, RenameFileNeverReplacesAFile) {
    Put("terrix3.ini", "bad");
    Put("terrix3.ini.bad", "older");
    int error = 0;
    // A plain rename would silently replace the target. Here the call fails and both files stay,
    // which the next rename relies on to find its source.
    EXPECT_FALSE(RenameFile("terrix3.ini", "terrix3.ini.bad", error, dir()));
    EXPECT_EQ(error, kFileExists);
    EXPECT_EQ(Contents("terrix3.ini.bad"), "older");
    ASSERT_TRUE(RenameFile("terrix3.ini", "terrix3.ini.bad2", error, dir()));
    EXPECT_EQ(Contents("terrix3.ini.bad2"), "bad");
    EXPECT_FALSE(fs::exists(dir_ / "terrix3.ini"));
    EXPECT_FALSE(RenameFile("terrix3.ini", "other", error, dir()));
    EXPECT_EQ(error, kFileNotFound);
}

}  // namespace
}  // namespace terrix::platform
