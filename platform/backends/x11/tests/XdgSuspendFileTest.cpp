// What `xdg-screensaver suspend` leaves in its file: where the file is, which files count,
// what their lines say, and how a window held by it is told.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/backends/x11/XdgSuspendFile.h"
#include "platform/testing/ScratchFolder.h"

namespace terrix::platform {
namespace {

namespace fs = std::filesystem;

// The colon of the display becomes a dash, which is why :0 gives two dashes in a row after the
// user. A display with a screen number yields two paths, the full one first, and the order is
// compared too.
TEST(XdgSuspendFileTest, TheFileIsNamedAfterTheUserAndTheDisplayWithAndWithoutItsScreen) {
    struct Case {
        const char* user;
        const char* display;
        std::vector<std::string> paths;
    };
    const Case cases[] = {
        {"alice", ":0", {"/tmp/xdg-screensaver-alice--0"}},
        {"alice", ":0.0", {"/tmp/xdg-screensaver-alice--0.0", "/tmp/xdg-screensaver-alice--0"}},
        {"bob",
         "host:12.1",
         {"/tmp/xdg-screensaver-bob-host-12.1", "/tmp/xdg-screensaver-bob-host-12"}},
        // Without $USER the tool's name has nothing in its place.
        {"", ":5", {"/tmp/xdg-screensaver---5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.user) + " " + c.display);
        EXPECT_EQ(XdgSuspendPaths(c.user, c.display), c.paths);
    }
}

// A window may be hexadecimal with 0x or decimal: 27262979 is 0x1a00003. A zero or negative
// number, a stray space, trailing letters or a process id too large for its type void the line,
// but the lines around it still count.
TEST(XdgSuspendFileTest, LinesNameAWindowAndAProcessOrArePassedOver) {
    struct Case {
        const char* text;
        std::vector<XdgSuspend> suspends;
    };
    const Case cases[] = {
        {"0x1a00003:4242\n", {{0x1a00003, 4242}}},
        {"0X1A00003:4242", {{0x1a00003, 4242}}},  // no newline at the end
        {"27262979:17\n0x200001:18\n", {{27262979, 17}, {0x200001, 18}}},
        {"\n0x12\n:5\n0x:5\n12:\n12:0\n12:-3\n12:abc\n12:5 \n 12:5\n0:5\n-1:5\n12:99999999999\n",
         {}},
        // X ids have 29 bits.
        {"0x1fffffff:3\n0x20000000:3\n", {{0x1fffffff, 3}}},
        {"0x10:1\ngarbage\n0x11:2\n", {{0x10, 1}, {0x11, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseXdgSuspends(c.text), c.suspends);
    }
}

TEST(XdgSuspendFileTest, OnlyASmallPlainFileOfOursThatNoOneElseMayWriteIsRead) {
    testing::ScratchFolder folder("xdg-suspend");
    const std::string line = "0x200001:4242\n";
    const fs::perms own = fs::perms::owner_read | fs::perms::owner_write;
    folder.Put("own", line, own);
    // Reading by others does no harm to the verdict; the two files below differ from it in a write
    // bit and are refused.
    folder.Put("read-by-all", line, own | fs::perms::group_read | fs::perms::others_read);
    folder.Put("group-writes", line, own | fs::perms::group_write);
    folder.Put("others-write", line, own | fs::perms::others_write);
    // The limit passed below is 64 and is inclusive: 64 bytes are read, 65 are refused.
    folder.Put("full", std::string(64, 'x'), own);
    folder.Put("over", std::string(65, 'x'), own);
    // Points at a file that is accepted under its own name, so the link itself must be the reason
    // for the refusal.
    fs::create_symlink(folder.Path("own"), folder.Path("link"));
    fs::create_directory(folder.Path("folder"));
    // Opening a pipe for reading normally waits for a writer, and none comes here, so a reader
    // that did not guard against it would hang the test. Without the assertion, a pipe that was
    // never made would pass as a missing file.
    ASSERT_EQ(::mkfifo(folder.Path("pipe").c_str(), 0600), 0);
    struct Case {
        const char* name;
        bool read;
    };
    const Case cases[] = {
        {"own", true},   {"read-by-all", true}, {"group-writes", false}, {"others-write", false},
        {"full", true},  {"over", false},       {"link", false},         {"folder", false},
        {"pipe", false}, {"missing", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<std::string> text = ReadOwnSmallFile(folder.Path(c.name), 64);
        EXPECT_EQ(text.has_value(), c.read);
        if (text && c.name == std::string("own")) {
            EXPECT_EQ(*text, line);
        }
    }
    // A file another user planted, though it says the right things.
    if (::geteuid() == 0) {
        // Runs for root alone, since an ordinary user cannot give a file away.
        const std::string planted = folder.Put("planted", line, own);
        // The mode still lets just the owner write, so ownership is the one thing left to refuse
        // it for.
        ASSERT_EQ(::chown(planted.c_str(), 65534, 65534), 0);
        EXPECT_FALSE(ReadOwnSmallFile(planted, 64).has_value());
    }
}

// Empty parts vanish with their quotes, commas or brackets. Control characters in a title turn
// into spaces, so that it stays on one line, while valid UTF-8 passes unchanged.
TEST(XdgSuspendFileTest, AHeldWindowIsToldByWhatItTellsOnOneLine) {
    struct Case {
        const char* title;
        const char* className;
        std::optional<unsigned long> pid;
        const char* text;
    };
    // Each malformed byte becomes one question mark, so the cut two-byte sequence gives two. The
    // literal of that case is split because b, c and d would otherwise be read as further hex
    // digits of the escapes.
    const Case cases[] = {
        {"Video", "mpv", 4242,
         R"(xdg-screensaver suspend of window 0x1a00003 "Video" (pid 4242, mpv))"},
        {"", "mpv", 4242, "xdg-screensaver suspend of window 0x1a00003 (pid 4242, mpv)"},
        {"Video", "", 4242, R"(xdg-screensaver suspend of window 0x1a00003 "Video" (pid 4242))"},
        {"Video", "mpv", {}, R"(xdg-screensaver suspend of window 0x1a00003 "Video" (mpv))"},
        {"", "", {}, "xdg-screensaver suspend of window 0x1a00003"},
        {"Two\nlines\tand\x7f",
         "",
         {},
         R"(xdg-screensaver suspend of window 0x1a00003 "Two lines and ")"},
        {"caf\xc3\xa9 \xe6\x98\xa0\xe7\x94\xbb",
         "",
         {},
         "xdg-screensaver suspend of window 0x1a00003 \"caf\xc3\xa9 \xe6\x98\xa0\xe7\x94\xbb\""},
        // Malformed: a lone continuation byte, a cut sequence, an overlong slash, a surrogate.
        {"a\x80"
         "b\xe6\x98"
         "c\xc0\xaf"
         "d\xed\xa0\x80",
         "",
         {},
         R"(xdg-screensaver suspend of window 0x1a00003 "a?b??c??d???")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(DescribeXdgSuspend(0x1a00003, c.title, c.className, c.pid), c.text);
    }
    // A long title is cut after 80 bytes, between characters, never inside one.
    std::string wide;
    // 40 characters of three bytes make 120 bytes, well over the limit.
    for (int i = 0; i < 40; ++i) {
        wide += "\xe6\x98\xa0";  // three bytes each
    }
    for (const std::string& title : {std::string(100, 'a'), wide}) {
        SCOPED_TRACE(title);
        const std::string text = DescribeXdgSuspend(1, title, "", {});
        // 80 is no multiple of 3: 26 characters fill 78 bytes and a 27th would end at 81, so the
        // cut falls back to 78. Plain letters use all 80.
        const std::size_t cut = title[0] == 'a' ? 80 : 78;
        EXPECT_EQ(text,
                  "xdg-screensaver suspend of window 0x1 \"" + title.substr(0, cut) + "...\"");
    }
}

}  // namespace
}  // namespace terrix::platform
