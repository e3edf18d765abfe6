/*
 * Checks how ConfigFile reads and writes the programs' .ini files, using real files in a scratch
 * folder and a headless backend that records message boxes instead of waiting for an answer. A
 * typical test puts a file in place, reads it over records that differ from the defaults, writes
 * records back, and then compares the bytes on disk, the boxes shown and the number of entries in
 * the folder. That last count catches stray files. What a write may do depends on how the read
 * before it went, so tests of that pair use one ConfigFile for both steps.
 */
#include "shell/ConfigFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/os/File.h"
#include "platform/testing/ScratchFolder.h"
#include "platform/testing/WithoutRoot.h"
#include "programs/Programs.h"
#include "shell/ConfigCodec.h"
#include "shell/tests/ConfigTestSupport.h"

namespace terrix::shell {
namespace {

namespace fs = std::filesystem;
using testing::SameConfig;
using testing::WithLine;

class ConfigFileTest : public ::testing::Test {
  protected:
    void Put(const std::string& name, const std::string& bytes) { scratch_.Put(name, bytes); }
    std::string Contents(const std::string& name) const { return scratch_.Contents(name); }
    // The pointer is followed without a check, so a test may pass only numbers that have a
    // program; the tests here use 1 to 4.
    static const ProgramDescriptor& Program(int program) {
        return *programs::ProgramNumbered(program);
    }
    // Makes a new object at each call. File(4) twice therefore shares nothing but the disk, while
    // keptAs() has to be asked of the object that did the read.
    ConfigFile File(int program) { return ConfigFile(system_, Program(program), dir_.string()); }
    static ProgramConfig Defaults(int program) { return DefaultConfig(Program(program)); }
    // Records that are not the defaults, for a program that has just read.
    static ProgramConfig Unset(int program) {
        ProgramConfig config = Defaults(program);
        // The records are a variant with one type per program, hence the visit. The 77 has to
        // differ from every default delay: a read that left its argument alone would otherwise
        // pass for one that set the defaults.
        std::visit([](auto& c) { c.settings.delay = 77; }, config);
        return config;
    }
    // The list grows over a whole test and is not cleared between cases, so loops note its size
    // first and expect one more.
    const std::vector<platform::HeadlessBackend::ShownMessageBox>& boxes() const {
        return backend_.messageBoxes();
    }

    // The order matters: dir_ refers into scratch_ and system_ is built on backend_, so each must
    // come after what it uses.
    platform::testing::ScratchFolder scratch_{"config"};
    const fs::path& dir_ = scratch_.path();
    platform::HeadlessBackend backend_;
    platform::WindowSystem system_{backend_};
};

TEST_F(ConfigFileTest, NoFileOrAFolderOfThatNameGivesTheDefaultsSilently) {
    // Program 2 meets a folder where its file should be; the other three find nothing.
    fs::create_directory(dir_ / "terrix2.ini");
    for (int program = 1; program <= 4; ++program) {
        ConfigFile file = File(program);
        ProgramConfig config = Unset(program);
        EXPECT_EQ(file.ReadConfig(config), ConfigSource::NoFile) << program;
        EXPECT_TRUE(SameConfig(config, Defaults(program))) << program;
    }
    EXPECT_TRUE(boxes().empty());
    // The folder made above is the one entry, so reading created no file.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

// A FIFO or a device of that name is no file, and not the program's to replace: it is said
// once, at the start, and no box at the end tells of a file that could not be written. The
// FIFO holds nothing up.
TEST_F(ConfigFileTest, AFifoOrADeviceOfThatNameIsSaidOnceAndLeftAsItIs) {
    // A plain open of a FIFO for reading waits until someone opens the other end, which nobody
    // does here, so a reader that tried it would hang the test.
    ASSERT_EQ(::mkfifo((dir_ / "terrix1.ini").c_str(), 0644), 0);
    // A link to /dev/null gives a character device without the root rights that making one takes.
    fs::create_symlink("/dev/null", dir_ / "terrix2.ini");
    const struct {
        int program;
        const char* kind;
    } cases[] = {{1, "a FIFO"}, {2, "a character device"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        const std::string path = (dir_ / ConfigFileName(Program(c.program))).string();
        const std::size_t shown = boxes().size();
        ConfigFile file = File(c.program);
        ProgramConfig config = Unset(c.program);
        EXPECT_EQ(file.ReadConfig(config), ConfigSource::Unreadable);
        EXPECT_TRUE(SameConfig(config, Defaults(c.program)));
        ASSERT_EQ(boxes().size(), shown + 1);
        const platform::MessageBoxRequest& box = boxes().back().request;
        EXPECT_EQ(box.caption, "WARNING");
        EXPECT_EQ(box.text, path + " is " + c.kind +
                                ", not a file.\n\nThe program goes on with its default settings "
                                "and patterns, and leaves it as it is.");
        // The write is refused without a second box, as the one at the read already said that the
        // file is left alone.
        EXPECT_FALSE(file.WriteConfig(config));
        EXPECT_EQ(boxes().size(), shown + 1);
    }
    EXPECT_TRUE(fs::is_fifo(dir_ / "terrix1.ini"));
    EXPECT_EQ(fs::read_symlink(dir_ / "terrix2.ini"), "/dev/null");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 2);
}

TEST_F(ConfigFileTest, WhatAProgramWritesItReadsBack) {
    ProgramConfig written = Defaults(4);
    auto& t4 = std::get<Terrix4Config>(written);
    t4.settings.delay = 12;
    t4.patterns.waveKind = WaveKind::Square;
    // E9 is a lone byte, not valid UTF-8, so this also shows that a seed's bytes survive the file
    // unchanged. The space after it ends the hex escape; a hex digit there would be taken into it.
    t4.seed = SeedText::FromBytes("caf\xE9 au lait");
    ASSERT_TRUE(File(4).WriteConfig(written));
    EXPECT_EQ(Contents("terrix4.ini"), EncodeConfig(written));
    ProgramConfig read = Defaults(4);
    EXPECT_EQ(File(4).ReadConfig(read), ConfigSource::File);
    EXPECT_TRUE(SameConfig(read, written));
    EXPECT_TRUE(boxes().empty());
}

TEST_F(ConfigFileTest, AnUnreadableFileIsReportedOnceAndKept) {
    struct Case {
        int program;
        int line;
        const char* text;
        const char* what;
    };
    // Each case spoils one line, counted from 1, and the box must name that same line. The numbers
    // 31, 400 and 3 lie one past their upper limits; in "-1 x" the second value is the one at
    // fault.
    const Case cases[] = {
        {1, 5, "31", "the entry count 31 is outside 0 to 30"},
        {2, 38, "400", "the X profile's lastIndex 400 is outside 0 to 399"},
        {3, 27, "-1 x", "the last 'x' is not a whole number"},
        {4, 24, "3", "the WaveKind 3 is outside 0 to 2"},
    };
    for (const Case& c : cases) {
        const std::string name = ConfigFileName(Program(c.program));
        const std::string bytes = WithLine(EncodeConfig(Defaults(c.program)), c.line, c.text);
        Put(name, bytes);
        ConfigFile file = File(c.program);
        ProgramConfig config = Unset(c.program);
        const std::size_t shown = boxes().size();
        EXPECT_EQ(file.ReadConfig(config), ConfigSource::Unreadable) << c.what;
        EXPECT_TRUE(SameConfig(config, Defaults(c.program))) << c.what;
        ASSERT_EQ(boxes().size(), shown + 1) << c.what;
        const platform::MessageBoxRequest& box = boxes().back().request;
        EXPECT_EQ(box.caption, "WARNING");
        EXPECT_EQ(box.style, platform::MB_OK | platform::MB_ICONEXCLAMATION);
        // The boxes name the file by its full path.
        const std::string path = (dir_ / name).string();
        EXPECT_EQ(box.text, path + ", line " + std::to_string(c.line) + ": " + c.what +
                                ".\n\nThe program goes on with its default settings and "
                                "patterns. The file has been kept as " +
                                path + ".bad.");
        EXPECT_EQ(file.keptAs(), name + ".bad");
        EXPECT_EQ(Contents(name + ".bad"), bytes);
        // The program's end writes the records it went on with; what the user wrote stays.
        ASSERT_TRUE(file.WriteConfig(config));
        EXPECT_EQ(Contents(name), EncodeConfig(Defaults(c.program)));
        EXPECT_EQ(Contents(name + ".bad"), bytes);
    }
}

TEST_F(ConfigFileTest, AKeptFileIsNeverReplacedByTheNextOne) {
    Put("terrix3.ini.bad", "first");
    Put("terrix3.ini", "second x");
    ConfigFile file = File(3);
    ProgramConfig config = Defaults(3);
    file.ReadConfig(config);
    // The numbering starts at 2: the first kept file is plain .bad, so there is no .bad1.
    EXPECT_EQ(file.keptAs(), "terrix3.ini.bad2");
    EXPECT_EQ(Contents("terrix3.ini.bad"), "first");
    EXPECT_EQ(Contents("terrix3.ini.bad2"), "second x");
    ASSERT_EQ(boxes().size(), 1u);
    // The full stop after bad2 is part of the search, so a longer name such as bad20 would not
    // match.
    EXPECT_NE(boxes()[0].request.text.find("kept as " + dir_.string() + "/terrix3.ini.bad2."),
              std::string::npos);
}

TEST_F(ConfigFileTest, AFileThatCannotBeWrittenIsReportedAndStaysAsItWas) {
    const std::string old = EncodeConfig(Defaults(1));
    Put("terrix1.ini", old);
    // Replacing a file by a rename needs write permission on the folder only, and root passes over
    // mode bits, so the system alone would not stop this write. The refusal has to come from a
    // look at the file's own mode.
    fs::permissions(dir_ / "terrix1.ini", fs::perms(0444));  // read-only, whoever asks
    fs::create_directory(dir_ / "terrix2.ini");
    for (int program : {1, 2}) {
        const std::string name = ConfigFileName(Program(program));
        ConfigFile file = File(program);
        ProgramConfig config = Unset(program);
        file.ReadConfig(config);  // a read-only file still reads
        EXPECT_FALSE(file.WriteConfig(config));
        ASSERT_FALSE(boxes().empty());
        const platform::MessageBoxRequest& box = boxes().back().request;
        EXPECT_EQ(box.caption, "ERROR");
        EXPECT_EQ(box.style, platform::MB_OK | platform::MB_ICONSTOP);
        EXPECT_EQ(box.text, "The settings and patterns could not be saved in " +
                                (dir_ / name).string() +
                                ": access denied.\n\nThe file is as it was before.");
    }
    // One box for each program, both from the write: neither the read-only file nor the folder
    // gave one at the read.
    EXPECT_EQ(boxes().size(), 2u);
    EXPECT_EQ(Contents("terrix1.ini"), old);
    EXPECT_TRUE(fs::is_directory(dir_ / "terrix2.ini"));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 2);
}

TEST_F(ConfigFileTest, AnUnreadableFileThatCannotBeKeptIsNotReplaced) {
    // Ninety-nine kept files already: the hundredth bad one stays where it is.
    Put("terrix3.ini.bad", "");
    // With plain .bad these make 1 + 98 = 99 names. Their contents do not matter, only that the
    // names are taken.
    for (int n = 2; n <= 99; ++n) {
        Put("terrix3.ini.bad" + std::to_string(n), "");
    }
    Put("terrix3.ini", "x");
    ConfigFile file = File(3);
    ProgramConfig config = Defaults(3);
    file.ReadConfig(config);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].request.text,
              dir_.string() +
                  "/terrix3.ini, line 1: the delay 'x' is not a whole number.\n\nThe program goes "
                  "on with its default settings and patterns. The file could not be kept under "
                  "another name (a file of that name exists), so it will not be replaced when the "
                  "program ends.");
    // Writing here would destroy the only copy of what the user had, so the write fails and "x"
    // stays.
    EXPECT_FALSE(file.WriteConfig(config));
    EXPECT_EQ(Contents("terrix3.ini"), "x");
    EXPECT_EQ(boxes().size(), 1u);
}

TEST_F(ConfigFileTest, ALinkedFileIsReadAndItsTargetReplacedInItsOwnFolder) {
    fs::create_directories(dir_ / "dotfiles");
    Put("dotfiles/terrix1.ini", WithLine(EncodeConfig(Defaults(1)), 1, "9"));
    // The target is relative, so it counts from the folder that holds the link, not from the
    // working directory.
    fs::create_symlink("dotfiles/terrix1.ini", dir_ / "terrix1.ini");
    ConfigFile file = File(1);
    ProgramConfig config = Defaults(1);
    file.ReadConfig(config);
    EXPECT_EQ(std::get<Terrix1Config>(config).settings.delay, 9);
    std::get<Terrix1Config>(config).settings.delay = 12;
    ASSERT_TRUE(file.WriteConfig(config));
    EXPECT_TRUE(boxes().empty());
    // A rename onto the link's own path would have put a plain file in its place and left the
    // target with the old records.
    EXPECT_TRUE(fs::is_symlink(dir_ / "terrix1.ini"));
    EXPECT_EQ(Contents("dotfiles/terrix1.ini"), EncodeConfig(config));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "dotfiles"), fs::directory_iterator()),
              1);
}

TEST_F(ConfigFileTest, AWritableFileInAFolderThatIsNotIsSavedInPlace) {
    Put("terrix2.ini", EncodeConfig(Defaults(2)));
    // Writable by everyone, since the user that the write runs as need not be the file's owner.
    fs::permissions(dir_ / "terrix2.ini", fs::perms(0666));
    fs::permissions(dir_, fs::perms(0555));  // no new file can be made beside it
    ProgramConfig config = Defaults(2);
    std::get<Terrix2Config>(config).settings.delay = 31;
    // The write runs as an ordinary user: root may make files in any folder.
    const int result = platform::testing::RunWithoutRoot([&] {
        ConfigFile file = File(2);
        ProgramConfig read = Defaults(2);
        file.ReadConfig(read);
        if (!boxes().empty()) {
            return 1;
        }
        if (!file.WriteConfig(config)) {
            return 2;
        }
        return boxes().empty() ? 0 : 3;
    });
    // Comes before the skip and the checks, so that the folder can be emptied again whichever way
    // the test ends.
    fs::permissions(dir_, fs::perms(0700));
    if (result == platform::testing::kCannotDropRoot) {
        GTEST_SKIP() << "this process is root and cannot take an ordinary user's rights";
    }
    EXPECT_EQ(result, 0);
    EXPECT_EQ(Contents("terrix2.ini"), EncodeConfig(config));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

TEST_F(ConfigFileTest, AFileAbove1MiBIsUnreadableAndKept) {
    const std::string head = WithLine(EncodeConfig(Defaults(4)), 1, "41");
    // Blank lines behind the values change nothing for the program, at any length.
    const std::string largest = head + std::string(kMaxConfigBytes - head.size(), '\n');
    ProgramConfig config = Defaults(4);
    Put("terrix4.ini", largest);
    File(4).ReadConfig(config);
    EXPECT_EQ(std::get<Terrix4Config>(config).settings.delay, 41);
    EXPECT_TRUE(boxes().empty());

    Put("terrix4.ini", largest + "\n");
    ConfigFile file = File(4);
    EXPECT_EQ(file.ReadConfig(config), ConfigSource::Unreadable);
    // The records still held the 41 from the first read, so this shows that the failed read reset
    // them.
    EXPECT_TRUE(SameConfig(config, Defaults(4)));
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].request.text,
              (dir_ / "terrix4.ini").string() +
                  ": the file is larger than 1 MiB, far larger than any configuration "
                  "file.\n\nThe program goes on with its default settings and patterns. The "
                  "file has been kept as " +
                  (dir_ / "terrix4.ini.bad").string() + ".");
    // The kept file has its full length, with the byte past the limit: it is not cut to what a
    // read accepts.
    EXPECT_EQ(fs::file_size(dir_ / "terrix4.ini.bad"), kMaxConfigBytes + 1);
    ASSERT_TRUE(file.WriteConfig(config));
    EXPECT_EQ(Contents("terrix4.ini"), EncodeConfig(Defaults(4)));
}

}  // namespace
}  // namespace terrix::shell
