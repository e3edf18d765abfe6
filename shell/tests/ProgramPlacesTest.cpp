// Where a program keeps its configuration and finds its pattern files.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "platform/testing/ScratchFolder.h"
#include "shell/ConfigFile.h"
#include "shell/FindProgramPlaces.h"

namespace terrix::shell {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// Only the name is filled in. The configuration file's name follows from it: Terrix1 looks for
// terrix1.ini.
ProgramDescriptor Program(std::string_view name) {
    ProgramDescriptor program;
    program.name = name;
    return program;
}

// A world of files named by their full paths (bare names lie in an unknown current
// directory) and of folders that the maker refuses, with why.
struct World {
    // Full paths of the files that exist. Folders are not listed: one matters only through the
    // files in it.
    std::set<std::string> files;
    // From a folder's path to the reason it is refused. Judge and Maker both consult it, so one
    // entry covers a folder however it is reached.
    std::map<std::string, std::string> refused;
    // Folders the maker was asked for, in order, including those it then refused.
    std::vector<std::string> made;
    // Folders the judge was asked about, kept apart from `made` so that a test can tell which of
    // the two checks was used.
    std::vector<std::string> judged;

    // The three functions handed out here capture this, so the World must stay in place while they
    // are in use.
    FileProbe Probe() const {
        return [this](const fs::path& folder, std::string_view name) {
            // An empty folder joined with a name gives the bare name, which is how files in an
            // unknown current directory are found in the set.
            return files.count((folder / name).string()) > 0;
        };
    }
    OwnFolderJudge Judge() {
        return [this](const fs::path& folder, std::string& why) {
            // Noted before the verdict, so a refused folder shows up in the record too.
            judged.push_back(folder.string());
            const auto refusal = refused.find(folder.string());
            if (refusal == refused.end()) {
                return true;
            }
            why = refusal->second;
            return false;
        };
    }
    OwnFolderMaker Maker() {
        return [this](const fs::path& folder, std::string& why) {
            made.push_back(folder.string());
            const auto refusal = refused.find(folder.string());
            if (refusal == refused.end()) {
                return true;
            }
            why = refusal->second;
            return false;
        };
    }
};

// The starting point that the cases alter one field at a time. Every folder in it differs, so a
// result shows which field it came from. XDG_CONFIG_HOME is left unset.
PlacesSurroundings Usual() {
    PlacesSurroundings s;
    s.currentDirectory = "/work";
    s.home = "/home/u";
    s.accountHome = "/home/account";
    s.programFolder = "/usr/bin";
    s.buildDataFolder = "/build/data";
    return s;
}

// Where the data lies for a program in /usr/bin: share/terrix beside the program's own folder.
const char* const kInstalledProfiles = "/usr/share/terrix/profcoll.dat";
const char* const kInstalledStrata = "/usr/share/terrix/stracoll.dat";

// One situation and what ChooseProgramPlaces must make of it.
struct Case {
    const char* what;
    std::string program;
    PlacesSurroundings surroundings;
    std::set<std::string> files;
    std::map<std::string, std::string> refused;
    // Empty when there is no folder to keep settings in, but also when the current directory is
    // kept and its path is unknown. `problem` tells the two apart.
    std::string configFolder;
    std::string dataFolder;
    std::string problem;  // a part of it; empty: none
};

// The cases follow the order of the choice: first the current directory, then the user's folder,
// then where the pattern files come from.
std::vector<Case> Cases() {
    std::vector<Case> cases;
    // Fills in Terrix1 as the program. The problem and the refused folders come last with
    // defaults, since few cases need them.
    auto add = [&](const char* what, const PlacesSurroundings& s, std::set<std::string> files,
                   const char* config, const char* data, const char* problem = "",
                   std::map<std::string, std::string> refused = {}) {
        cases.push_back(
            {what, "Terrix1", s, std::move(files), std::move(refused), config, data, problem});
    };
    const PlacesSurroundings usual = Usual();
    const std::set<std::string> installed = {kInstalledProfiles, kInstalledStrata};

    // The current directory.
    add("a folder with the configuration file is kept", usual,
        {"/work/terrix1.ini", kInstalledProfiles, kInstalledStrata}, "/work", "/usr/share/terrix");
    // The pattern files alone are enough to keep the folder, even with no terrix1.ini in it, and
    // they come before the installed ones.
    add("a folder with both pattern files is kept", usual,
        {"/work/profcoll.dat", "/work/stracoll.dat", kInstalledProfiles, kInstalledStrata}, "/work",
        "/work");
    // The single file in /work neither keeps the folder nor makes it the data folder, because the
    // installed folder has both.
    add("one pattern file is not the program's files", usual,
        {"/work/profcoll.dat", kInstalledProfiles, kInstalledStrata}, "/home/u/.config/terrix",
        "/usr/share/terrix");
    add("another program's configuration is not this one's", usual,
        {"/work/terrix2.ini", kInstalledProfiles, kInstalledStrata}, "/home/u/.config/terrix",
        "/usr/share/terrix");
    // There is no falling back to the user's folder for settings: the configuration folder stays
    // empty and the problem says why. The pattern files in /work are passed over as well, and the
    // installed ones serve.
    add("a folder with the program's files that others may write is refused, and never read "
        "from",
        usual,
        {"/work/terrix1.ini", "/work/profcoll.dat", "/work/stracoll.dat", kInstalledProfiles,
         kInstalledStrata},
        "", "/usr/share/terrix",
        "Terrix1 cannot keep its settings in /work: /work may be written to by other users.",
        {{"/work", "/work may be written to by other users"}});
    // Nothing is installed here. With /work ruled out and no configuration folder, the data folder
    // is still named: the first place left to try, though it holds no files.
    add("a folder of another user's is refused", usual,
        {"/work/profcoll.dat", "/work/stracoll.dat"}, "", "/usr/share/terrix",
        "Terrix1 cannot keep its settings in /work: /work belongs to another user (uid 7).",
        {{"/work", "/work belongs to another user (uid 7)"}});
    // The refusal of /work has no effect, because a folder without the program's files would not
    // be kept anyway.
    add("a refused folder without the program's files is not looked at", usual,
        {kInstalledProfiles, kInstalledStrata}, "/home/u/.config/terrix", "/usr/share/terrix", "",
        {{"/work", "/work may be written to by other users"}});
    PlacesSurroundings unknown = usual;
    // An empty path means that the current directory could not be named. The files are then found
    // under bare names, and the empty folders expected below are a valid choice, not a failure.
    unknown.currentDirectory.clear();
    add("an unknown current directory is named by bare names", unknown,
        {"terrix1.ini", "profcoll.dat", "stracoll.dat"}, "", "");
    // Written out because `add` fixes the program as Terrix1. No pattern files exist here, so the
    // data folder falls back to the configuration folder.
    cases.push_back({"each program looks for its own file",
                     "Terrix4",
                     usual,
                     {"/work/terrix4.ini"},
                     {},
                     "/work",
                     "/work",
                     ""});

    // The user's folder.
    PlacesSurroundings xdg = usual;
    // The program's own folder "terrix" is added to this, which gives /x/config/terrix.
    xdg.xdgConfigHome = "/x/config";
    add("XDG_CONFIG_HOME comes first", xdg, installed, "/x/config/terrix", "/usr/share/terrix");
    add("pattern files in the user's folder come before the installed ones", xdg,
        {"/x/config/terrix/profcoll.dat", "/x/config/terrix/stracoll.dat", kInstalledProfiles,
         kInstalledStrata},
        "/x/config/terrix", "/x/config/terrix");
    // A relative path, an empty value and a tilde, which is not expanded and so counts as
    // relative. They lead to the same result as an unset variable.
    for (const char* ignored : {"relative/config", "", "~/.config"}) {
        PlacesSurroundings relative = usual;
        relative.xdgConfigHome = ignored;
        add("an XDG_CONFIG_HOME that is not absolute is ignored", relative, installed,
            "/home/u/.config/terrix", "/usr/share/terrix");
    }
    PlacesSurroundings noHome = usual;
    // HOME not set at all, as opposed to the relative one further down; in both cases the
    // account's home takes its place.
    noHome.home.reset();
    add("without HOME the user database's home serves", noHome, installed,
        "/home/account/.config/terrix", "/usr/share/terrix");
    PlacesSurroundings relativeHome = usual;
    relativeHome.home = "u";
    add("a relative HOME is no home", relativeHome, installed, "/home/account/.config/terrix",
        "/usr/share/terrix");
    // Neither HOME nor the user database gives a home. The installed data can still be read, so
    // only the settings have nowhere to go.
    PlacesSurroundings homeless = noHome;
    homeless.accountHome.clear();
    add("with no home at all there is no configuration folder", homeless, installed, "",
        "/usr/share/terrix", "Terrix1 has nowhere to keep its settings");
    // An absolute XDG_CONFIG_HOME is enough by itself, so the missing homes do no harm.
    PlacesSurroundings homelessXdg = homeless;
    homelessXdg.xdgConfigHome = "/x";
    add("XDG_CONFIG_HOME needs no home", homelessXdg, installed, "/x/terrix", "/usr/share/terrix");
    // The user's folder is refused by the maker here, not by the judge. As with the current
    // directory, its pattern files are not used and the installed ones are.
    add("a refused folder is named with why, and never read from", xdg,
        {"/x/config/terrix/profcoll.dat", "/x/config/terrix/stracoll.dat", kInstalledProfiles,
         kInstalledStrata},
        "", "/usr/share/terrix",
        "Terrix1 cannot keep its settings in /x/config/terrix: /x/config/terrix is a link that "
        "belongs to another user (uid 7).",
        {{"/x/config/terrix", "/x/config/terrix is a link that belongs to another user (uid 7)"}});

    // The data folder.
    add("the build's data when nothing is installed", usual,
        {"/build/data/profcoll.dat", "/build/data/stracoll.dat"}, "/home/u/.config/terrix",
        "/build/data");
    // /usr/share/terrix is tried before the build's data but has only the strata file, so the
    // complete folder further down wins.
    add("a folder with both files comes before one with one", usual,
        {kInstalledStrata, "/build/data/profcoll.dat", "/build/data/stracoll.dat"},
        "/home/u/.config/terrix", "/build/data");
    // Two folders hold one file each. The configuration folder is tried before the installed data,
    // so it is the one chosen.
    add("with no folder holding both, the first holding one", usual,
        {kInstalledStrata, "/home/u/.config/terrix/profcoll.dat"}, "/home/u/.config/terrix",
        "/home/u/.config/terrix");
    // The first place tried serves as the answer when none holds anything, so the data folder is
    // still named.
    add("with no files anywhere, the configuration folder", usual, {}, "/home/u/.config/terrix",
        "/home/u/.config/terrix");
    // The installed folder is worked out from the program's: /opt/terrix/bin leads to
    // /opt/terrix/share/terrix, which here hides the files under /usr/share.
    PlacesSurroundings opt = usual;
    opt.programFolder = "/opt/terrix/bin";
    add("the installed data lies beside the program's folder", opt,
        {"/opt/terrix/share/terrix/profcoll.dat", "/opt/terrix/share/terrix/stracoll.dat",
         kInstalledProfiles, kInstalledStrata},
        "/home/u/.config/terrix", "/opt/terrix/share/terrix");
    // The same rule gives /build/programs/share/terrix here. It has one of the two files, which
    // must not keep the complete build data from being chosen.
    PlacesSurroundings build = usual;
    build.programFolder = "/build/programs/terrix1";
    add("a program in the build tree", build,
        {"/build/programs/share/terrix/stracoll.dat", "/build/data/profcoll.dat",
         "/build/data/stracoll.dat"},
        "/home/u/.config/terrix", "/build/data");
    // No home, no program folder and no build data. The empty data folder expected below joins
    // with a file name to the bare name, and so means the current directory.
    PlacesSurroundings nowhere = homeless;
    nowhere.programFolder.clear();
    nowhere.buildDataFolder.clear();
    add("with no folder to try at all, the current directory", nowhere, {}, "", "",
        "nowhere to keep");
    return cases;
}

TEST(ProgramPlacesTest, TheFoldersChosen) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.what);
        // A fresh World for each case, so the records of made and judged folders start empty.
        World world{c.files, c.refused, {}, {}};
        const ProgramDescriptor program = Program(c.program);
        const FoundPlaces found = ChooseProgramPlaces(program, c.surroundings, world.Probe(),
                                                      world.Judge(), world.Maker());
        EXPECT_EQ(found.places.configFolder.string(), c.configFolder);
        EXPECT_EQ(found.places.dataFolder.string(), c.dataFolder);
        // The empty case is compared outright, since HasSubstr with an empty string would match
        // whatever problem was reported.
        if (c.problem.empty()) {
            EXPECT_EQ(found.problem, "");
        } else {
            EXPECT_THAT(found.problem, HasSubstr(c.problem));
        }
        // Only the user's folder is made, and only when the current directory is not kept.
        const fs::path own = UserConfigFolder(c.surroundings);
        const std::string current = c.surroundings.currentDirectory.string();
        // The rule for keeping the current directory, written out a second time from the case's
        // files: its own configuration file, or both pattern files.
        const bool holds =
            c.files.count((c.surroundings.currentDirectory / ConfigFileName(program)).string()) >
                0 ||
            (c.files.count((c.surroundings.currentDirectory / "profcoll.dat").string()) > 0 &&
             c.files.count((c.surroundings.currentDirectory / "stracoll.dat").string()) > 0);
        // The maker is called once at most, and not as a fallback after the current directory was
        // refused: `holds` is true there, so nothing may be made. A user's folder that the maker
        // refuses still counts as asked for.
        EXPECT_EQ(world.made,
                  holds || own.empty() ? std::vector<std::string>{} : std::vector{own.string()});
        // The current directory is judged whenever it would be kept.
        EXPECT_EQ(world.judged, holds ? std::vector{current} : std::vector<std::string>{});
    }
}

// Where a run that keeps no settings (the tool) finds the pattern files it needs.
struct PatternCase {
    const char* what;
    PlacesSurroundings surroundings;
    // The files that are needed, which may be fewer than both. The views refer to string literals,
    // so they stay valid when a case is copied.
    std::vector<std::string_view> names;
    std::set<std::string> files;
    std::map<std::string, std::string> refused;
    // Kept apart from `folder`, because an empty folder can be a find (the unknown working folder)
    // and a named one can be a refusal.
    bool found;
    std::string folder;  // chosen, or refused when there is a problem
    // The places in the order they were tried, without repeats, whether or not one was chosen.
    std::vector<std::string> lookedIn;
    std::string problem;
};

std::vector<PatternCase> PatternCases() {
    std::vector<PatternCase> cases;
    const std::vector<std::string_view> both = {"profcoll.dat", "stracoll.dat"};
    // The order of the search for a tool in /usr/bin: working folder, user's folder, installed
    // data, the build's data.
    const std::vector<std::string> usualLooks = {"/work", "/home/u/.config/terrix",
                                                 "/usr/share/terrix", "/build/data"};
    const std::set<std::string> installed = {kInstalledProfiles, kInstalledStrata};
    // A case that looks in the usual places for both files, finds `folder` (empty: none).
    auto add = [&](const char* what, const PlacesSurroundings& s, std::set<std::string> files,
                   const char* folder, std::vector<std::string> lookedIn = {}) {
        // `found` follows from the folder being non-empty, and an empty list of places stands for
        // the usual ones. Cases that break either rule, or that refuse a folder, are written out
        // in full below.
        cases.push_back({what,
                         s,
                         both,
                         std::move(files),
                         {},
                         *folder != '\0',
                         folder,
                         lookedIn.empty() ? usualLooks : std::move(lookedIn),
                         ""});
    };
    const PlacesSurroundings usual = Usual();
    PlacesSurroundings xdg = usual;
    xdg.xdgConfigHome = "/x/config";
    const std::vector<std::string> xdgLooks = {"/work", "/x/config/terrix", "/usr/share/terrix",
                                               "/build/data"};

    add("the working folder comes first", usual,
        {"/work/profcoll.dat", "/work/stracoll.dat", kInstalledProfiles, kInstalledStrata},
        "/work");
    add("then the user's folder", xdg,
        {"/x/config/terrix/profcoll.dat", "/x/config/terrix/stracoll.dat", kInstalledProfiles,
         kInstalledStrata},
        "/x/config/terrix", xdgLooks);
    add("then the installed data", usual, installed, "/usr/share/terrix");
    PlacesSurroundings opt = usual;
    opt.programFolder = "/opt/terrix/bin";
    // Only the installed place moves with the tool's folder; the other three keep their positions
    // in the list.
    add("the installed data lies beside the tool's folder", opt,
        {"/opt/terrix/share/terrix/profcoll.dat", "/opt/terrix/share/terrix/stracoll.dat",
         "/build/data/profcoll.dat", "/build/data/stracoll.dat"},
        "/opt/terrix/share/terrix",
        {"/work", "/home/u/.config/terrix", "/opt/terrix/share/terrix", "/build/data"});
    add("then the build's", usual, {"/build/data/profcoll.dat", "/build/data/stracoll.dat"},
        "/build/data");
    // The working folder is tried first but has only the profiles, so it loses to the last place,
    // which has both files.
    add("a folder with all the files comes before one with some", usual,
        {"/work/profcoll.dat", "/build/data/profcoll.dat", "/build/data/stracoll.dat"},
        "/build/data");
    // Here neither folder is complete, and the order of the search decides between them.
    add("with none holding all, the first holding one", usual,
        {"/home/u/.config/terrix/stracoll.dat", "/build/data/profcoll.dat"},
        "/home/u/.config/terrix");
    // Unlike the choice for a program, which falls back to the first place, nothing is chosen
    // here. The list of places remains, so the caller can say where it looked.
    add("none anywhere: none chosen, all named", usual, {}, "");
    PlacesSurroundings homeless = usual;
    homeless.home.reset();
    homeless.accountHome.clear();
    homeless.buildDataFolder.clear();
    // Places that cannot be worked out are left out of the list and not put in as empty paths: the
    // user's folder and the build's data both go.
    add("with no home and no build, fewer places", homeless, installed, "/usr/share/terrix",
        {"/work", "/usr/share/terrix"});
    // The working folder and the user's folder are the same here. It keeps its first position, and
    // the list has three places instead of four.
    PlacesSurroundings inUsersFolder = usual;
    inUsersFolder.currentDirectory = "/home/u/.config/terrix";
    add("a folder looked in twice is named once", inUsersFolder, {}, "",
        {"/home/u/.config/terrix", "/usr/share/terrix", "/build/data"});
    PlacesSurroundings unknown = usual;
    unknown.currentDirectory.clear();
    // Found in the folder with the empty path, so `found` is true while `folder` is empty. The
    // list starts with that empty path too.
    cases.push_back({"an unknown working folder is named by bare names",
                     unknown,
                     both,
                     {"profcoll.dat", "stracoll.dat"},
                     {},
                     true,
                     "",
                     {"", "/home/u/.config/terrix", "/usr/share/terrix", "/build/data"},
                     ""});
    // Only the strata file is asked for. The profiles in /work therefore do not even make it a
    // partial match.
    cases.push_back({"only the files needed count",
                     usual,
                     {"stracoll.dat"},
                     {"/work/profcoll.dat", kInstalledStrata},
                     {},
                     true,
                     "/usr/share/terrix",
                     usualLooks,
                     ""});

    // What may not be read.
    cases.push_back(
        {"a working folder that others may write is not read",
         usual,
         both,
         {"/work/profcoll.dat", "/work/stracoll.dat", kInstalledProfiles, kInstalledStrata},
         {{"/work", "/work may be written to by other users"}},
         false,
         "/work",
         usualLooks,
         "/work may be written to by other users"});
    // A refusal ends the choice instead of moving on: in the case above both installed files are
    // there, and `found` is still false. The refused folder and the reason come back, and the list
    // of places is complete all the same.
    cases.push_back({"nor a user's folder that is not the user's alone",
                     xdg,
                     both,
                     {"/x/config/terrix/profcoll.dat", "/x/config/terrix/stracoll.dat"},
                     {{"/x/config/terrix", "/x/config/terrix belongs to another user (uid 7)"}},
                     false,
                     "/x/config/terrix",
                     xdgLooks,
                     "/x/config/terrix belongs to another user (uid 7)"});
    // The working folder is refused only if its files would be used; without them the search goes
    // on to the installed data.
    cases.push_back({"a refused folder without the files does not matter",
                     usual,
                     both,
                     installed,
                     {{"/work", "/work may be written to"}},
                     true,
                     "/usr/share/terrix",
                     usualLooks,
                     ""});
    // The judge would refuse /usr/share/terrix if it were asked. The folder is chosen, which shows
    // that it is not asked there.
    cases.push_back({"the installed and the build's folders are not judged",
                     usual,
                     both,
                     installed,
                     {{"/usr/share/terrix", "root's"}},
                     true,
                     "/usr/share/terrix",
                     usualLooks,
                     ""});
    return cases;
}

// Runs the cases through ChoosePatternFolder, which gets a probe and a judge but no maker: looking
// for files to read must not create a folder.
TEST(ProgramPlacesTest, ThePatternFolderChosenToRead) {
    for (const PatternCase& c : PatternCases()) {
        SCOPED_TRACE(c.what);
        World world{c.files, c.refused, {}, {}};
        const FoundPatternFolder found =
            ChoosePatternFolder(c.surroundings, c.names, world.Probe(), world.Judge());
        EXPECT_EQ(found.found, c.found);
        EXPECT_EQ(found.folder.string(), c.folder);
        std::vector<std::string> looked;
        for (const fs::path& folder : found.lookedIn) {
            looked.push_back(folder.string());
        }
        EXPECT_EQ(looked, c.lookedIn);
        EXPECT_EQ(found.problem, c.problem);
        EXPECT_TRUE(world.made.empty());
    }
}

// The real files and folders: a scratch home, with the environment and the current directory
// pointed at it, and put back afterwards.
class FindProgramPlacesTest : public ::testing::Test {
  protected:
    // before_ is read while the current directory is still the one the test program had; a test
    // moves away only later, through StartIn.
    FindProgramPlacesTest() : before_(fs::current_path()) {
        for (auto& [name, value] : environment_) {
            if (const char* set = std::getenv(name)) {
                // Copied into a string at once, because the pointer from getenv need not survive
                // the setenv below.
                value = set;
            }
        }
        // "home" is named in HOME but not created, so that a test can see whether the code under
        // test makes it.
        fs::create_directories(scratch_.path() / "elsewhere");
        ::setenv("HOME", (scratch_.path() / "home").c_str(), 1);
        ::unsetenv("XDG_CONFIG_HOME");
    }
    // Leaves the scratch tree first: scratch_ is destroyed after this body has run, and the
    // current directory should not lie in it by then.
    ~FindProgramPlacesTest() override {
        fs::current_path(before_);
        // A variable that was not set before is removed again. Setting it to an empty string would
        // not be the same state.
        for (const auto& [name, value] : environment_) {
            if (value) {
                ::setenv(name, value->c_str(), 1);
            } else {
                ::unsetenv(name);
            }
        }
    }

    // The folder is relative to the scratch folder and must exist, or current_path throws.
    void StartIn(const char* folder) { fs::current_path(scratch_.path() / folder); }
    fs::path Scratch(const char* name) const { return scratch_.path() / name; }

    const fs::path before_;
    // The variables to put back. An empty optional means that the variable was not set when the
    // test began.
    std::pair<const char*, std::optional<std::string>> environment_[2] = {{"HOME", {}},
                                                                          {"XDG_CONFIG_HOME", {}}};
    platform::testing::ScratchFolder scratch_{"places"};
    const ProgramDescriptor program_ = Program("Terrix3");
};

TEST_F(FindProgramPlacesTest, AFirstStartMakesTheUsersFolderAndFindsTheBuildsData) {
    fs::create_directory(Scratch("home"));
    // Set outright, because the mode that create_directory gives depends on the umask of whoever
    // runs the test.
    fs::permissions(Scratch("home"), fs::perms(0755));
    StartIn("elsewhere");
    const FoundPlaces found = FindProgramPlaces(program_);
    EXPECT_EQ(found.problem, "");
    const fs::path own = Scratch("home") / ".config" / "terrix";
    EXPECT_EQ(found.places.configFolder, own);
    struct stat info {};
    ASSERT_EQ(::stat((Scratch("home") / ".config").c_str(), &info), 0);
    // The mask leaves the permission bits without the file type. Both levels that had to be made,
    // .config and terrix, must be open to the user alone.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat(own.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    // A test runs from the build tree, with nothing installed beside it.
    EXPECT_EQ(found.places.dataFolder, fs::path(TERRIX_DATA_DIR));
}

TEST_F(FindProgramPlacesTest, AFolderThatHoldsTheProgramsFilesIsKept) {
    // An empty file is enough: the choice asks whether it is there, not what it says.
    scratch_.Put("elsewhere/terrix3.ini", "");
    StartIn("elsewhere");
    FoundPlaces found = FindProgramPlaces(program_);
    EXPECT_EQ(found.problem, "");
    // The current directory comes back with its links resolved, so the expected path is resolved
    // as well in case the scratch folder lies behind a link.
    EXPECT_EQ(found.places.configFolder, fs::canonical(Scratch("elsewhere")));
    // Keeping the current directory must leave the user's folder unmade, and the home above it
    // too.
    EXPECT_FALSE(fs::exists(Scratch("home")));

    // A folder of that name is no configuration file.
    fs::remove(Scratch("elsewhere/terrix3.ini"));
    // A directory now bears the configuration file's name. The probe must not take it for the
    // file, so the choice moves on to the user's folder.
    fs::create_directory(Scratch("elsewhere/terrix3.ini"));
    found = FindProgramPlaces(program_);
    EXPECT_EQ(found.places.configFolder, Scratch("home") / ".config" / "terrix");
}

// The folder a program reads its files from is the user's alone, whether it is the current
// directory or the user's folder, and whether the program runs as an icon or as a hack.
TEST_F(FindProgramPlacesTest, AFolderThatIsNotTheUsersAloneIsNeverReadFrom) {
    // Giving a folder to another user takes root, so that row is passed over in an ordinary run
    // while the others still count.
    const bool root = ::geteuid() == 0;
    struct FolderCase {
        const char* what;
        fs::perms mode;
        bool theirs;  // given to another user (as root only)
        // What the message says after the folder's path; empty for a folder that is accepted.
        const char* why;
    };
    // 0775 lets the group write. 01777 lets everyone write, and the sticky bit does not make up
    // for that. The last row has a harmless mode, so only its owner can be the reason.
    const FolderCase cases[] = {
        {"the user's", fs::perms(0755), false, ""},
        {"written by the group", fs::perms(0775), false, " may be written to by other users"},
        {"shared", fs::perms(01777), false, " may be written to by other users"},
        {"another user's", fs::perms(0755), true, " belongs to another user (uid 65534)"},
    };
    for (const FolderCase& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.theirs && !root) {
            std::cout << "[  SKIPPED ] " << c.what << ": only root can give a folder away\n";
            continue;
        }
        for (const bool current : {true, false}) {
            SCOPED_TRACE(current ? "the current directory" : "the user's folder");
            const fs::path folder =
                current ? Scratch("elsewhere") / "work" : Scratch("config") / "terrix";
            // Both folders go before each round, since a mode or an owner left from the round
            // before would decide the result of this one.
            fs::remove_all(Scratch("config"));
            fs::remove_all(Scratch("elsewhere") / "work");
            fs::create_directories(folder);
            // Put is given the path below the scratch folder: the cut takes off that folder's path
            // and the slash after it.
            scratch_.Put((folder / "terrix3.ini").string().substr(scratch_.dir().size() + 1), "");
            // After the file is written, so that the mode under test is the last one set and the
            // umask has no part in it.
            fs::permissions(folder, c.mode);
            if (c.theirs) {
                ASSERT_EQ(::chown(folder.c_str(), 65534, 65534), 0);
            }
            ::setenv("XDG_CONFIG_HOME", Scratch("config").c_str(), 1);
            // "elsewhere" has no program files of its own, so starting there leads on to the
            // user's folder; "elsewhere/work" holds terrix3.ini and is considered first.
            StartIn(current ? "elsewhere/work" : "elsewhere");
            // Both ways of finding the places must refuse the same folders with the same words,
            // though only the icon's may create one.
            for (const bool hack : {false, true}) {
                SCOPED_TRACE(hack ? "as a hack" : "as an icon");
                const FoundPlaces found =
                    hack ? FindProgramPlacesToRead(program_) : FindProgramPlaces(program_);
                // The current directory is reported with links resolved, the user's folder just as
                // XDG_CONFIG_HOME spells it.
                const fs::path path = current ? fs::canonical(folder) : folder;
                if (*c.why == '\0') {
                    EXPECT_EQ(found.problem, "");
                    EXPECT_EQ(found.places.configFolder, path);
                } else {
                    EXPECT_EQ(found.problem, "Terrix3 cannot keep its settings in " +
                                                 path.string() + ": " + path.string() + c.why +
                                                 ".");
                    // A refusal leaves no folder for settings, and the pattern files come from the
                    // build's data.
                    EXPECT_EQ(found.places.configFolder, fs::path());
                    EXPECT_EQ(found.places.dataFolder, fs::path(TERRIX_DATA_DIR));
                }
            }
        }
    }
    // A hack reads from a user's folder that is not there, and makes none.
    ::setenv("XDG_CONFIG_HOME", Scratch("nowhere").c_str(), 1);
    StartIn("elsewhere");
    // The path is handed back without a problem although nothing is there, so a caller has to cope
    // with a folder that does not exist.
    const FoundPlaces found = FindProgramPlacesToRead(program_);
    EXPECT_EQ(found.problem, "");
    EXPECT_EQ(found.places.configFolder, Scratch("nowhere") / "terrix");
    EXPECT_FALSE(fs::exists(Scratch("nowhere")));
}

// The path of the user's folder is taken by an ordinary file. That must be reported as a problem,
// and the pattern files must still be found.
TEST_F(FindProgramPlacesTest, AConfigurationFolderThatIsAFileIsReported) {
    fs::create_directory(Scratch("config"));
    scratch_.Put("config/terrix", "not a folder");
    ::setenv("XDG_CONFIG_HOME", Scratch("config").c_str(), 1);
    StartIn("elsewhere");
    const FoundPlaces found = FindProgramPlaces(program_);
    const std::string folder = (Scratch("config") / "terrix").string();
    EXPECT_EQ(found.problem, "Terrix3 cannot keep its settings in " + folder + ": " + folder +
                                 " is not a folder.");
    EXPECT_EQ(found.places.configFolder, fs::path());
    EXPECT_EQ(found.places.dataFolder, fs::path(TERRIX_DATA_DIR));
    // The file in the way must be left as it was, neither replaced by a folder nor emptied.
    EXPECT_EQ(scratch_.Contents("config/terrix"), "not a folder");
}

}  // namespace
}  // namespace terrix::shell
