/*
 * Exercises the enabling, disabling and reporting of login entries for the terrix programs at
 * three levels. The folder tests pass plain values in place of environment variables and compare
 * the folders that come out. The larger group builds a small install in a scratch folder, calls
 * the autostart functions on it and then looks at both the outcome line and what lies on disk. The
 * last group runs the built tool as a child process and compares its exit code and both output
 * streams. Many outcome lines are compared whole, so a change of wording in the tool needs the
 * same change here.
 */
#include "tools/terrix/Autostart.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <set>

#include "platform/testing/ChildProcess.h"
#include "platform/testing/ScratchFolder.h"
#include "programs/Programs.h"
#include "shell/ProgramArguments.h"
#include "tools/terrix/DesktopFiles.h"

namespace terrix::tool {
namespace {

namespace fs = std::filesystem;
using platform::testing::ReadWholeFile;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// Returns a set because directory iteration has no fixed order. Names starting with a dot are
// included, so a temporary file left beside an entry makes a comparison fail. A folder that does
// not exist throws.
std::set<std::string> NamesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

// Uses lstat, so a link would report its own mode and not that of its target. The mask drops the
// file type and keeps the permission, set-id and sticky bits. If lstat fails the expectation is
// recorded and the result is 0, because info starts zeroed.
unsigned ModeOf(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777u;
}

// The validator of the desktop's own tools, found on PATH; empty when it is not installed.
std::string Validator() {
    const char* path = std::getenv("PATH");
    std::string folders = path != nullptr ? path : "/usr/bin:/bin";
    // The last part has no colon after it, so find gives npos and min cuts it to the length. For
    // "/a:/b" (length 5) the parts are 0 to 2 and 3 to 5, then start becomes 6 and the loop ends.
    // The test is <= so that an empty part after a final colon is still looked at; an empty part
    // gives a relative candidate, which is looked up in the current folder.
    for (std::size_t start = 0; start <= folders.size();) {
        const std::size_t end = std::min(folders.find(':', start), folders.size());
        const fs::path candidate =
            fs::path(folders.substr(start, end - start)) / "desktop-file-validate";
        if (::access(candidate.c_str(), X_OK) == 0) {
            return candidate.string();
        }
        start = end + 1;
    }
    return {};
}

TEST(AutostartFoldersTest, TheUsersFolderComesFromXdgConfigHomeOnlyWhenItIsAbsolute) {
    using Value = std::optional<std::string>;
    // An unset variable (nullopt) and an empty one are separate rows because both must fall
    // through to the next choice: XDG_CONFIG_HOME first, then .config under HOME, then no folder
    // at all.
    const struct {
        const char* what;
        Value xdgConfigHome;
        Value home;
        const char* folder;  // empty: none
    } cases[] = {
        {"XDG_CONFIG_HOME", "/x/config", "/home/u", "/x/config/autostart"},
        {"XDG_CONFIG_HOME needs no HOME", "/x/config", std::nullopt, "/x/config/autostart"},
        {"a relative XDG_CONFIG_HOME", "config", "/home/u", "/home/u/.config/autostart"},
        {"an empty XDG_CONFIG_HOME", "", "/home/u", "/home/u/.config/autostart"},
        {"no XDG_CONFIG_HOME", std::nullopt, "/home/u", "/home/u/.config/autostart"},
        {"no HOME either", std::nullopt, std::nullopt, ""},
        {"a relative HOME", "config", "home/u", ""},
        {"an empty HOME", std::nullopt, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The surroundings are given in the order XDG_CONFIG_HOME, HOME, XDG_CONFIG_DIRS, folder
        // of the tool. Passing them as values means that the environment of the test process is
        // neither read nor changed here.
        const AutostartFolders folders =
            FindAutostartFolders({c.xdgConfigHome, c.home, std::nullopt, {}});
        EXPECT_EQ(folders.user, fs::path(c.folder));
        // The folder and the problem exclude each other: a row without a folder must explain
        // itself, and a row with one must leave the problem empty, even where a relative
        // XDG_CONFIG_HOME was passed over on the way.
        if (folders.user.empty()) {
            // Both variables named, each with what is wrong with it.
            EXPECT_THAT(folders.problem, HasSubstr("no autostart folder: XDG_CONFIG_HOME is "));
            EXPECT_THAT(folders.problem, HasSubstr(" and HOME is "));
        } else {
            EXPECT_EQ(folders.problem, "");
        }
    }
    // One full message, with a different reason for each variable: the first is set but relative,
    // the second is not set.
    EXPECT_EQ(FindAutostartFolders({"config", std::nullopt, std::nullopt, {}}).problem,
              "no autostart folder: XDG_CONFIG_HOME is not an absolute path and HOME is not set");
}

TEST(AutostartFoldersTest, TheSystemFoldersAreThoseOfXdgConfigDirsInOrder) {
    using Folders = std::vector<fs::path>;
    // The default of /etc/xdg stands in only for an unset or empty variable. A list whose parts
    // are all unusable, such as "relative", gives no folders and does not fall back to the
    // default. In "relative:/b::" the relative part and the two empty ones are dropped and /b
    // stays.
    const struct {
        std::optional<std::string> dirs;
        Folders folders;
    } cases[] = {
        {std::nullopt, {"/etc/xdg/autostart"}},
        {"", {"/etc/xdg/autostart"}},
        {"/a:/b/", {"/a/autostart", "/b/autostart"}},
        {"relative:/b::", {"/b/autostart"}},
        {"relative", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dirs.value_or("(unset)"));
        EXPECT_EQ(FindAutostartFolders({"/x", std::nullopt, c.dirs, {}}).system, c.folders);
    }
}

// Gives each test its own install and its own base directories below a scratch folder, so the
// entries of the person running the tests are not involved. Enable, Disable and Status act on
// program 1 in surroundings_; a test that needs another program calls the functions directly, and
// one that needs another install changes surroundings_.toolFolder.
class AutostartTest : public ::testing::Test {
  protected:
    AutostartTest() {
        // An install: the tool with the four programs beside it.
        fs::create_directories(bin_);
        for (const shell::ProgramDescriptor* each : programs::AllPrograms()) {
            Runnable(bin_ / shell::ProgramFileName(*each));
        }
        Runnable(bin_ / "terrix");
        // Same order as the fields: config home, home, config dirs, tool folder. Of the four only
        // bin_ exists at this point; the others are just paths, so the first Enable has to create
        // the config folder and the autostart folder in it.
        surroundings_ = {Path("config"), Path("home"), Path("etc-xdg"), bin_};
    }

    std::string Path(const char* name) const { return scratch_.Path(name); }
    // These files are looked for but not started by the tests, so the executable mode is what
    // counts. The temporary stream is closed at the end of its statement, before the mode is set.
    static void Runnable(const fs::path& path) {
        std::ofstream(path) << "#!/bin/sh\n";
        fs::permissions(path, fs::perms(0755));
    }
    fs::path UserFolder() const { return scratch_.path() / "config" / "autostart"; }
    fs::path UserEntry() const { return UserFolder() / "terrix1.desktop"; }
    fs::path SystemEntry() const { return scratch_.path() / "etc-xdg/autostart/terrix1.desktop"; }
    // Opening the stream truncates the file, so a second call replaces the system-wide entry
    // instead of adding to it.
    void PutSystemEntry(const std::string& text) const {
        fs::create_directories(SystemEntry().parent_path());
        std::ofstream(SystemEntry()) << text;
    }

    AutostartOutcome Enable() const { return EnableAutostart(program_, surroundings_); }
    AutostartOutcome Disable() const { return DisableAutostart(program_, surroundings_); }
    // Expects success itself, so that callers can compare the line alone. A status that is meant
    // to fail, as for a dangling link, has to be asked of AutostartStatus directly.
    std::string Status() const {
        const AutostartOutcome outcome = AutostartStatus(program_, surroundings_);
        EXPECT_TRUE(outcome.ok) << outcome.line;
        return outcome.line;
    }

    // The order of these members matters: bin_ is built from scratch_, and the constructor body
    // uses both.
    platform::testing::ScratchFolder scratch_{"autostart"};
    fs::path bin_ = scratch_.path() / "usr" / "bin";
    AutostartSurroundings surroundings_;
    const shell::ProgramDescriptor& program_ = *programs::ProgramNumbered(1);
};

TEST_F(AutostartTest, TheProgramIsFoundBesideAnInstalledToolOrInItsBuildTree) {
    const fs::path build = scratch_.path() / "build";
    // In a build tree the tool lies in tools/terrix and each program in programs/NAME/NAME, so the
    // program is reached by going two folders up from the tool.
    fs::create_directories(build / "tools" / "terrix");
    fs::create_directories(build / "programs" / "terrix1");
    Runnable(build / "programs" / "terrix1" / "terrix1");
    const FoundProgram installed = FindProgramFile(bin_, "terrix1");
    EXPECT_EQ(installed.path, bin_ / "terrix1");
    const FoundProgram built = FindProgramFile(build / "tools" / "terrix", "terrix1");
    EXPECT_EQ(built.path, build / "programs" / "terrix1" / "terrix1");
    EXPECT_TRUE(built.path.is_absolute());

    // A file that cannot be run is no program; nor is one of another name.
    std::ofstream(bin_ / "terrix2", std::ios::trunc) << "text";
    // Truncating an existing file keeps its mode, which was 0755 from the constructor, so the
    // executable bits must be taken away separately.
    fs::permissions(bin_ / "terrix2", fs::perms(0644));
    for (const char* name : {"terrix2", "terrix9"}) {
        SCOPED_TRACE(name);
        const FoundProgram none = FindProgramFile(bin_, name);
        EXPECT_EQ(none.path, fs::path());
        // The message names both places that were tried. Two folders up from usr/bin is the
        // scratch folder itself, which is why the build tree candidate is given as programs/NAME
        // directly below it.
        EXPECT_EQ(none.problem, "no program " + std::string(name) + " beside terrix in " +
                                    bin_.string() + " (an install) nor in " +
                                    (scratch_.path() / "programs" / name).string() +
                                    " (a build tree)");
    }
    // With an empty tool folder there is nothing to search from, and the problem says so instead
    // of naming two candidates.
    EXPECT_THAT(FindProgramFile({}, "terrix1").problem, HasSubstr("cannot tell the folder"));
}

TEST_F(AutostartTest, EnableStatusAndDisableGoRoundForEachProgram) {
    // Before anything is enabled the status names both folders searched, the user's first. Neither
    // of them exists yet, and that is not an error.
    EXPECT_EQ(Status(), "disabled: no entry in " + UserFolder().string() + " or " +
                            SystemEntry().parent_path().string());
    for (const shell::ProgramDescriptor* each : programs::AllPrograms()) {
        const std::string name = shell::ProgramFileName(*each);
        SCOPED_TRACE(name);
        const fs::path entry = UserFolder() / (name + ".desktop");
        const AutostartOutcome enabled = EnableAutostart(*each, surroundings_);
        ASSERT_TRUE(enabled.ok) << enabled.line;
        EXPECT_EQ(enabled.line,
                  "enabled: " + entry.string() + ", which starts " + (bin_ / name).string());
        EXPECT_EQ(ReadWholeFile(entry), DesktopEntryText(*each, (bin_ / name).string()));
        EXPECT_EQ(AutostartStatus(*each, surroundings_).line, "enabled: " + entry.string());
        // A second time it is replaced by the same, and nothing else is left beside it.
        EXPECT_TRUE(EnableAutostart(*each, surroundings_).ok);
        // Exactly one name is expected although the loop visits several programs, because each
        // round ends by removing its own entry.
        EXPECT_EQ(NamesIn(UserFolder()), std::set<std::string>{name + ".desktop"});

        EXPECT_EQ(DisableAutostart(*each, surroundings_).line,
                  "disabled: removed " + entry.string());
        EXPECT_FALSE(fs::exists(entry));
        EXPECT_THAT(AutostartStatus(*each, surroundings_).line, StartsWith("disabled: no entry"));
        // Disabling what is already disabled succeeds and answers with the same wording as the
        // status.
        const AutostartOutcome again = DisableAutostart(*each, surroundings_);
        EXPECT_TRUE(again.ok);
        EXPECT_THAT(again.line, StartsWith("disabled: no entry in "));
    }
    // The folders made on the way are the user's alone, as the base directories want.
    EXPECT_EQ(ModeOf(UserFolder()), 0700u);
    EXPECT_EQ(ModeOf(UserFolder().parent_path()), 0700u);
}

TEST_F(AutostartTest, AnEntryThatStartsAProgramNoLongerThereSaysSo) {
    ASSERT_TRUE(Enable().ok);
    fs::remove(bin_ / "terrix1");
    // The status remains a success and still says enabled, since the entry is there; the missing
    // program is only added to the line.
    EXPECT_EQ(Status(), "enabled: " + UserEntry().string() + ", but " +
                            (bin_ / "terrix1").string() + " is not there to start");
    // Nor is there anything to enable it with.
    const AutostartOutcome enabled = Enable();
    EXPECT_FALSE(enabled.ok);
    EXPECT_THAT(enabled.line, StartsWith("no program terrix1 beside terrix in "));
    // Disabling needs no program.
    EXPECT_TRUE(Disable().ok);
    EXPECT_FALSE(fs::exists(UserEntry()));
}

TEST_F(AutostartTest, ASystemWideEntryIsHiddenByTheUsersAndNeverTouched) {
    // As a package would put it, starting the program where the package put it.
    const std::string system = DesktopEntryText(program_, (bin_ / "terrix1").string());
    PutSystemEntry(system);
    EXPECT_EQ(Status(), "enabled: " + SystemEntry().string() + " (system-wide)");

    // Without an entry of the user's, and with one of ours in the way.
    for (const bool ours : {false, true}) {
        // The first round starts with no user entry, so Disable has to write a hiding one. In the
        // second, Enable first replaces that hiding entry with a real one, and Disable must turn
        // it into a hiding entry again. Merely removing it would bring the system-wide entry back
        // into force.
        SCOPED_TRACE(ours ? "over the user's entry" : "with no entry of the user's");
        if (ours) {
            ASSERT_TRUE(Enable().ok);
            EXPECT_EQ(Status(), "enabled: " + UserEntry().string());
        }
        const AutostartOutcome disabled = Disable();
        EXPECT_TRUE(disabled.ok);
        EXPECT_EQ(disabled.line, "disabled: " + UserEntry().string() +
                                     " has Hidden=true, which hides " + SystemEntry().string());
        EXPECT_EQ(ReadWholeFile(UserEntry()), HiddenEntryText(program_));
        EXPECT_EQ(Status(), "disabled: " + UserEntry().string() + " has Hidden=true");
        // A repeated Disable finds the hiding entry in place and reports it in the words of the
        // status, without the part about what it hides.
        EXPECT_EQ(Disable().line, "disabled: " + UserEntry().string() + " has Hidden=true");
        EXPECT_EQ(ReadWholeFile(SystemEntry()), system);
    }
    // Enabling replaces the hiding entry with one that starts the program.
    ASSERT_TRUE(Enable().ok);
    EXPECT_EQ(ReadWholeFile(UserEntry()), DesktopEntryText(program_, (bin_ / "terrix1").string()));

    // A system-wide entry that is turned off itself needs no hiding: ours just goes.
    PutSystemEntry(system + "Hidden=true\n");
    // The user's entry is the enabled one from just above. As the system-wide entry no longer
    // starts anything, removal is enough and no hiding entry is written, which lets the next
    // status speak of the system-wide file.
    EXPECT_EQ(Disable().line, "disabled: removed " + UserEntry().string());
    EXPECT_EQ(Status(), "disabled: " + SystemEntry().string() + " (system-wide) has Hidden=true");
    // The GNOME key set to false counts as turned off just like Hidden=true, and the line tells
    // which of the two keys was found.
    PutSystemEntry(system + "X-GNOME-Autostart-enabled=false\n");
    EXPECT_EQ(Status(), "disabled: " + SystemEntry().string() +
                            " (system-wide) has X-GNOME-Autostart-enabled=false");
}

TEST_F(AutostartTest, AnythingInThePlaceOfTheEntryThatIsNotOursIsLeftAlone) {
    fs::create_directories(UserFolder());
    // Lies outside the autostart folder and holds a valid entry for terrix1, so in the link case
    // only the fact that it is a link can cause the refusal.
    const std::string elsewhere =
        scratch_.Put("elsewhere.desktop", DesktopEntryText(program_, "terrix1"));
    const std::string another = DesktopEntryText(program_, "/usr/bin/other-program");
    // Each row puts one obstacle in the place of the entry. The refusal is the middle of the
    // message, between the path of the entry and the ending that differs for Enable and Disable.
    const struct {
        const char* what;
        std::function<void()> make;
        const char* refusal;
    } cases[] = {
        {"a link", [&] { fs::create_symlink(elsewhere, UserEntry()); }, " is a symbolic link to "},
        {"a folder", [&] { fs::create_directory(UserEntry()); }, " is a folder"},
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(UserEntry().c_str(), 0600), 0); },
         " is not a plain file"},
        {"another program's entry", [&] { std::ofstream(UserEntry()) << another; },
         " starts /usr/bin/other-program, not terrix1"},
        {"a file that is no entry", [&] { std::ofstream(UserEntry()) << "notes\n"; },
         " starts no program, not terrix1"},
        {"another user's file",
         [&] {
             // The text is that of a proper terrix1 entry, so the owner alone is the reason for
             // the refusal.
             std::ofstream(UserEntry()) << DesktopEntryText(program_, "terrix1");
             ASSERT_EQ(::chown(UserEntry().c_str(), 65534, 65534), 0);
         },
         " belongs to another user"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Skips this one row and not the whole test, because the checks after the loop do not
        // depend on it. Without root the chown would fail.
        if (std::string(c.what) == "another user's file" && ::geteuid() != 0) {
            std::cout << "[  SKIPPED ] another user's file: only root can give a file away\n";
            continue;
        }
        // Clears the obstacle of the previous row, whatever its kind. A link is removed itself and
        // not followed, so the file elsewhere survives.
        fs::remove_all(UserEntry());
        c.make();
        // symlink_status describes the link and not its target. Only regular files are then read:
        // opening the FIFO for reading would block, as nothing writes to it.
        const fs::file_status before = fs::symlink_status(UserEntry());
        const std::string bytes = fs::is_regular_file(before) ? ReadWholeFile(UserEntry()) : "";
        const AutostartOutcome enabled = Enable();
        EXPECT_FALSE(enabled.ok);
        // For the link the message goes on with the target, which is known only at run time and so
        // is added here instead of in the table.
        EXPECT_EQ(enabled.line, UserEntry().string() + c.refusal +
                                    (std::string(c.what) == "a link" ? elsewhere : "") +
                                    "; not replaced (move it away to enable terrix1)");
        const AutostartOutcome disabled = Disable();
        EXPECT_FALSE(disabled.ok);
        EXPECT_THAT(disabled.line, HasSubstr(c.refusal));
        EXPECT_THAT(disabled.line, testing::EndsWith("; not removed"));
        // As it was.
        EXPECT_EQ(fs::symlink_status(UserEntry()).type(), before.type());
        if (fs::is_regular_file(before)) {
            EXPECT_EQ(ReadWholeFile(UserEntry()), bytes);
        }
        // Neither call may have written through the link. The names checked next show that the
        // refusals left no other file in the folder.
        EXPECT_EQ(ReadWholeFile(elsewhere), DesktopEntryText(program_, "terrix1"));
        EXPECT_EQ(NamesIn(UserFolder()), std::set<std::string>{"terrix1.desktop"});
    }
    // The status reads an entry through its link, as a desktop does, and says that it is a
    // link, not an entry of terrix's; another program's entry starts at login too.
    const std::string link = UserEntry().string() + " is a symbolic link to " + elsewhere +
                             ", not an entry that terrix wrote";
    fs::remove_all(UserEntry());
    fs::create_symlink(elsewhere, UserEntry());
    EXPECT_EQ(Status(), "enabled: " + link + "; it starts terrix1");
    // Rewrites the target while the link stays, so the following lines differ only in what the
    // entry is found to start.
    std::ofstream(elsewhere) << another;
    EXPECT_EQ(Status(), "enabled: " + link + "; it starts /usr/bin/other-program, not terrix1");
    std::ofstream(elsewhere) << HiddenEntryText(program_);
    EXPECT_EQ(Status(), "disabled: " + link + "; it has Hidden=true");
    fs::remove(elsewhere);
    const AutostartOutcome dangling = AutostartStatus(program_, surroundings_);
    // With the target gone the entry can be neither read nor judged, so the status fails, yet its
    // line still begins by saying that the path is a link.
    EXPECT_FALSE(dangling.ok);
    EXPECT_EQ(dangling.line, link + "; cannot read " + UserEntry().string() + ": file not found");
    // The dangling link has to go first, or the stream below would follow it and create the file
    // elsewhere instead of a plain entry here.
    fs::remove(UserEntry());
    std::ofstream(UserEntry()) << another;
    EXPECT_EQ(Status(), "enabled: " + UserEntry().string() +
                            ", which starts /usr/bin/other-program, not terrix1");
}

// A program whose path holds a control character cannot be started by an entry: a line end
// would cut its Exec line in two. Nothing is written, and the message shows the path.
TEST_F(AutostartTest, AProgramWhosePathHoldsAControlCharacterIsRefused) {
    // Pairs the raw folder name with the form the message must show: a short escape for line end
    // and tab, and a backslash, x and two upper-case hex digits for others, so byte 0x7F is shown
    // as \x7F.
    const struct {
        const char* folder;
        const char* shown;
    } cases[] = {
        {"new\nline", "new\\nline"},
        {"tab\tbed", "tab\\tbed"},
        {"esc\x1B[0m", "esc\\x1B[0m"},
        {"del\x7F", "del\\x7F"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        const fs::path bin = scratch_.path() / c.folder;
        // The folder and an executable program in it really exist, so the lookup has something to
        // find and the refusal is due to the character and not to a missing program.
        fs::create_directories(bin);
        Runnable(bin / "terrix1");
        surroundings_.toolFolder = bin;
        const AutostartOutcome enabled = Enable();
        EXPECT_FALSE(enabled.ok);
        EXPECT_EQ(enabled.line, "the path of terrix1, " + (scratch_.path() / c.shown).string() +
                                    "/terrix1, holds a control character, which a desktop entry "
                                    "cannot hold; nothing was written (install Terrix where its "
                                    "path has none)");
        EXPECT_FALSE(fs::exists(UserEntry()));
    }
}

TEST_F(AutostartTest, TheEntriesWrittenPassTheDesktopsValidator) {
    const std::string validator = Validator();
    if (validator.empty()) {
        GTEST_SKIP() << "desktop-file-validate is not installed (Debian package "
                        "desktop-file-utils): the entries are not validated";
    }
    // A path that needs quoting, too.
    const fs::path spaced = scratch_.path() / "my programs" / "100% bin";
    fs::create_directories(spaced);
    for (const shell::ProgramDescriptor* each : programs::AllPrograms()) {
        Runnable(spaced / shell::ProgramFileName(*each));
    }
    for (const fs::path& folder : {bin_, spaced}) {
        surroundings_.toolFolder = folder;
        for (const shell::ProgramDescriptor* each : programs::AllPrograms()) {
            SCOPED_TRACE(folder.string() + " " + std::string(each->name));
            const fs::path entry = UserFolder() / (shell::ProgramFileName(*each) + ".desktop");
            // Nothing is disabled between the two folders, so the second pass replaces entries
            // that start the programs from bin_.
            ASSERT_TRUE(EnableAutostart(*each, surroundings_).ok);
            platform::testing::Finished checked =
                platform::testing::RunCapturing({validator, entry.string()});
            EXPECT_EQ(checked.code, 0) << checked.out << checked.err;
            // Output is checked besides the exit code, so a warning or hint printed along with
            // code 0 fails the test too.
            EXPECT_EQ(checked.out + checked.err, "");
        }
    }
    // Without a system-wide entry Disable would just remove the user's file. This one makes it
    // write a hiding entry, which is then validated as well.
    PutSystemEntry(DesktopEntryText(program_, "terrix1"));
    ASSERT_TRUE(Disable().ok);
    const platform::testing::Finished hidden =
        platform::testing::RunCapturing({validator, UserEntry().string()});
    EXPECT_EQ(hidden.code, 0) << hidden.out << hidden.err;
    EXPECT_EQ(hidden.out + hidden.err, "");
}

// The tool as a user runs it, in the build tree, in surroundings of its own.
class AutostartCommandTest : public ::testing::Test {
  protected:
    platform::testing::Finished Terrix(const std::vector<std::string>& variables,
                                       const std::vector<std::string>& arguments) const {
        // The arguments of env come in the order it needs: options, then assignments, then the
        // command. HOME and XDG_CONFIG_HOME are dropped first, so the tool sees them only when the
        // caller's variables set them again, and the system folders always point into the scratch
        // folder.
        std::vector<std::string> command = {
            "/usr/bin/env", "-u",   "XDG_CONFIG_HOME",
            "-u",           "HOME", "XDG_CONFIG_DIRS=" + scratch_.Path("etc-xdg")};
        command.insert(command.end(), variables.begin(), variables.end());
        command.push_back(TERRIX_TOOL);
        command.insert(command.end(), arguments.begin(), arguments.end());
        return platform::testing::RunCapturing(command);
    }

    platform::testing::ScratchFolder scratch_{"autostart-command"};
};

TEST_F(AutostartCommandTest, TheToolEnablesTheProgramOfItsBuildTree) {
    const std::string config = scratch_.Path("config");
    const std::string entry = config + "/autostart/terrix2.desktop";
    // The tool reports the program's path without dot-dot parts, so the expected one is normalised
    // too: /b/tools/terrix/../../programs/terrix2/terrix2 becomes /b/programs/terrix2/terrix2.
    const fs::path program =
        (fs::path(TERRIX_TOOL).parent_path() / ".." / ".." / "programs" / "terrix2" / "terrix2")
            .lexically_normal();
    // The steps share one config folder and build on each other, so their order is part of the
    // test: the second status sees the entry that enable wrote, and disable removes it.
    const struct {
        std::vector<std::string> arguments;
        int code;
        std::string out;
    } steps[] = {
        {{"autostart", "status", "2"},
         0,
         "disabled: no entry in " + config + "/autostart or " + scratch_.Path("etc-xdg/autostart") +
             "\n"},
        {{"autostart", "enable", "2"},
         0,
         "enabled: " + entry + ", which starts " + program.string() + "\n"},
        {{"autostart", "status", "2"}, 0, "enabled: " + entry + "\n"},
        {{"autostart", "disable", "2"}, 0, "disabled: removed " + entry + "\n"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.arguments[1]);
        const platform::testing::Finished r = Terrix({"XDG_CONFIG_HOME=" + config}, step.arguments);
        EXPECT_EQ(r.code, step.code) << r.err;
        EXPECT_EQ(r.out, step.out);
        EXPECT_EQ(r.err, "");
        // The file has to be compared during this step, since the last step removes it.
        if (step.arguments[1] == "enable") {
            EXPECT_EQ(ReadWholeFile(entry),
                      DesktopEntryText(*programs::ProgramNumbered(2), program.string()));
        }
    }
}

TEST_F(AutostartCommandTest, ItFollowsTheToolsConventionsForItsExitCodes) {
    const std::string home = scratch_.Path("home");
    // Three exit codes appear: 0 for a status that could be told, 1 for well-formed arguments
    // whose action failed, and 2 for bad arguments. A failure leaves the standard output empty and
    // puts one line starting with "terrix: " on the error stream.
    const struct {
        std::vector<std::string> variables;
        std::vector<std::string> arguments;
        int code;
        std::string out;
        std::string err;
    } cases[] = {
        // A relative XDG_CONFIG_HOME does not count.
        {{"XDG_CONFIG_HOME=config", "HOME=" + home},
         {"autostart", "status", "3"},
         0,
         "disabled: no entry in " + home + "/.config/autostart or " +
             scratch_.Path("etc-xdg/autostart") + "\n",
         ""},
        {{},
         {"autostart", "enable", "1"},
         1,
         "",
         "terrix: autostart: no autostart folder: XDG_CONFIG_HOME is not set and HOME is not "
         "set\n"},
        {{"HOME=" + home}, {"autostart", "enable", "5"}, 2, "", "terrix: N: 5 not in {1,2,3,4}\n"},
        {{"HOME=" + home}, {"autostart", "enable"}, 2, "", "terrix: N is required\n"},
        {{"HOME=" + home},
         {"autostart", "start", "1"},
         2,
         "",
         "terrix: unexpected argument 'start' (see terrix --help)\n"},
        {{"HOME=" + home},
         {"autostart", "status", "1", "2"},
         2,
         "",
         "terrix: unexpected argument '2' (see terrix --help)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.err.empty() ? c.out : c.err);
        const platform::testing::Finished r = Terrix(c.variables, c.arguments);
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, c.err);
    }
    // The rows that set HOME are a status and argument errors, and none of these may create a
    // folder. That holds for the status too, although it looked below this home.
    EXPECT_FALSE(fs::exists(home));
}

}  // namespace
}  // namespace terrix::tool
