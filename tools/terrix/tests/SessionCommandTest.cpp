// `terrix session` run as a user runs it: the script drives the program, the output tells its
// message boxes and blankings, the exit code is the program's and the configuration file is
// written where the session says.

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "platform/os/SharedMemory.h"
#include "platform/system/PngFile.h"
#include "platform/testing/ChildProcess.h"
#include "platform/testing/ScratchFolder.h"
#include "session/ScriptedSession.h"
#include "tools/terrix/tests/RunTerrix.h"

namespace terrix::tool {
namespace {

namespace fs = std::filesystem;
using platform::testing::ChildProcess;
using platform::testing::Finished;
using platform::testing::ReadWholeFile;
using platform::testing::RunCapturing;
using platform::testing::ScratchFolder;

class SessionCommandTest : public ::testing::Test {
  protected:
    SessionCommandTest() { PutPatternFiles(folder); }

    // The pattern files that the build made, put into a folder for the program.
    static void PutPatternFiles(const ScratchFolder& into) {
        for (const char* name : {"profcoll.dat", "stracoll.dat"}) {
            fs::copy_file(fs::path(TERRIX_DATA_DIR) / name, into.path() / name);
        }
    }

    // Runs the session of `program` on `script`, in `dir` unless that is empty.
    Finished Session(int program, const std::string& script, const std::string& dir,
                     std::vector<std::string> more = {}) {
        const std::string file = scripts.Put("script-" + std::to_string(++made_), script);
        std::vector<std::string> command = {
            TERRIX_TOOL, "session", "--program", std::to_string(program), "--script", file};
        if (!dir.empty()) {
            command.insert(command.end(), {"--dir", dir});
        }
        command.insert(command.end(), more.begin(), more.end());
        return RunCapturing(command);
    }

    // The configuration file that the program writes at its end with its defaults, with the
    // lines given instead of its first ones.
    static std::string DefaultsWith(int program, const std::vector<std::string>& first) {
        const Finished defaults =
            RunCapturing({TERRIX_TOOL, "config", "defaults", "--program", std::to_string(program)});
        std::vector<std::string> lines = Lines(defaults.out);
        std::string text;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            text += i < first.size() ? first[i] + "\r\n" : lines[i] + "\n";
        }
        return text;
    }

    ScratchFolder folder{"session"};
    ScratchFolder scripts{"session-scripts"};

  private:
    int made_ = 0;
};

TEST_F(SessionCommandTest, TheDelaySetInTheOptionsPassesABlankingAKeyEndsAndCloseWritesIt) {
    // The delay typed into the options dialog, in force from its OK on: the last input is
    // the Return at 0.920 s (the menu at 0.25 s, six Tabs from 0.6 s round to the edit, the
    // digit, a pause), so the first tick more than a minute later, at 61.000 s, blanks.
    const Finished run = Session(2,
                                 "menu 102\n"
                                 "type 100 1\n"
                                 "key Return\n"
                                 "at 70\n"
                                 "key a\n"
                                 "close\n",
                                 "");
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(Lines(run.out), (std::vector<std::string>{"blank start 61.000", "blank end 70.000"}));
    // The session made the program's folder, with the pattern files, and said where.
    const std::string said = "terrix session: the program's folder is ";
    ASSERT_EQ(run.err.rfind(said, 0), 0u) << run.err;
    const fs::path made = run.err.substr(said.size(), run.err.find('\n') - said.size());
    ASSERT_EQ(Lines(run.err).size(), 1u) << run.err;
    EXPECT_TRUE(fs::exists(made / "profcoll.dat") && fs::exists(made / "stracoll.dat"));
    EXPECT_EQ(ReadWholeFile(made / "terrix2.ini"), DefaultsWith(2, {"1"}));
    fs::remove_all(made);
}

TEST_F(SessionCommandTest, EachProgramBlanksAndGivesTheScreenBackAsItsUserExpects) {
    // The delay set to a minute; the idle wait; the first move only records, a move to the
    // same place keeps blanking and one elsewhere ends it; Trigger Now, a key that ends its
    // blanking but not the request, which blanks again until a move clears it; a second start.
    const std::string script =
        "menu 102\ntype 100 1\nkey Return\n"
        "at 70\nmove 100 100\nmove 100 100\nmove 120 100\n"
        "at 80\nmenu 103\nat 81\nkey a\nat 83\nmove 50 50\nmove 60 60\n"
        "at 90\nstart-second\nclose\n";
    // Each input ends its blanking when it comes, whether a row waits for its frame or a
    // wave field is still being generated.
    const std::vector<std::string> blankings = {"blank start 61.000", "blank end 70.500",
                                                "blank start 80.500", "blank end 81.000",
                                                "blank start 81.500", "blank end 83.250"};
    for (int program = 1; program <= 4; ++program) {
        SCOPED_TRACE(program);
        const ScratchFolder dir{"session-program"};
        PutPatternFiles(dir);
        const Finished run = Session(program, script, dir.dir());
        EXPECT_EQ(run.code, 0) << run.err;
        // The second start says why it ends, and nothing else is told.
        EXPECT_EQ(Lines(run.err).size(), 1u) << run.err;
        EXPECT_EQ(
            run.err.rfind("terrix" + std::to_string(program) + ": already running on display ", 0),
            0u)
            << run.err;
        std::vector<std::string> expected = blankings;
        const std::string name = "Terrix" + std::to_string(program);
        expected.insert(expected.end(), {"second raised \"" + name + "\"", "second exit 0"});
        EXPECT_EQ(Lines(run.out), expected);
        // The delay typed, in the file written at the close; the records of the current
        // pattern are the ones the first start read from the pattern files.
        const std::string written =
            ReadWholeFile(dir.path() / ("terrix" + std::to_string(program) + ".ini"));
        EXPECT_EQ(written.substr(0, 3), "1\r\n");
    }
}

TEST_F(SessionCommandTest, TheKeysButtonsAndMovesOfTheScriptEndBlankingAsAUsersDo) {
    // Trigger Now at 0.35 s blanks at the tick at 0.5 s. A key or a button ends it, and the
    // trigger, which only a mouse move clears, blanks again at the next tick. The first move
    // clears the trigger and records where the pointer is; one to the same place does not
    // end blanking, one elsewhere does.
    struct Case {
        std::string input;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"key Escape\n", {"blank start 0.500", "blank end 2.000", "blank start 2.500"}},
        {"button right 10 10\n", {"blank start 0.500", "blank end 2.000", "blank start 2.500"}},
        {"move 10 10\nmove 10 10\n", {"blank start 0.500"}},
        {"move 10 10\nmove 11 10\n", {"blank start 0.500", "blank end 2.250"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        const Finished run =
            Session(3, "menu 103\nat 2\n" + c.input + "at 4\nend-session\n", folder.dir());
        EXPECT_EQ(run.code, 0) << run.err;
        EXPECT_EQ(Lines(run.out), c.lines);
        EXPECT_EQ(run.err, "");
    }
}

TEST_F(SessionCommandTest, ABoxASecondInstanceAMissingControlAndLinesLeftAreTold) {
    // Without a timer the program says so and never blanks; a second start raises the first
    // one's icon and ends. A click on a control that no dialog has is named on stderr, and
    // so is the line that the program's end left.
    const Finished run = Session(1,
                                 "menu 103\n"
                                 "at 2\n"
                                 "start-second\n"
                                 "click 5\n"
                                 "close\n"
                                 "idle 1\n",
                                 folder.dir(), {"--timer-limit", "0"});
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(Lines(run.out),
              (std::vector<std::string>{
                  "box \"ERROR\" \"No more timers available. Blanking will not occur.\"",
                  "second raised \"Terrix1\"", "second exit 0"}));
    const std::vector<std::string> err = Lines(run.err);
    ASSERT_EQ(err.size(), 3u) << run.err;
    // The second start says that the first runs, on which display and as which process: the
    // session's own, which also names its private display.
    EXPECT_TRUE(std::regex_match(
        err[0], std::regex(R"(terrix1: already running on display headless-(\d+)-\d+ )"
                           R"(\(pid \1\); this start ends)")))
        << err[0];
    EXPECT_EQ(std::vector(err.begin() + 1, err.end()),
              (std::vector<std::string>{
                  "terrix session: line 4 (click 5): no dialog is open",
                  "terrix session: the program ended at 2.351 s, before line 6 (idle 1)"}));
    EXPECT_TRUE(fs::exists(folder.path() / "terrix1.ini"));
}

TEST_F(SessionCommandTest, APickedRowAndOkChangeThePatternAndTheDialogsPictureIsWritten) {
    // The second sample of Terrix1's list (X 2, Y 4, strata 6) taken with OK.
    const std::string picture = folder.Path("patterns.png");
    const Finished run = Session(1,
                                 "menu 101\n"
                                 "pick 110 1\n"
                                 "idle 2\n"
                                 "snapshot dialog " +
                                     picture +
                                     "\n"
                                     "click 1\n"
                                     "close\n",
                                 folder.dir());
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");
    const std::vector<std::string> ini = Lines(ReadWholeFile(folder.path() / "terrix1.ini"));
    ASSERT_GT(ini.size(), 15u);
    EXPECT_EQ(ini[12], "2\r");
    EXPECT_EQ(ini[13], "4\r");
    EXPECT_EQ(ini[14], "6\r");
    platform::Framebuffer pixels;
    std::string problem;
    ASSERT_TRUE(platform::ReadPng(picture, pixels, problem)) << problem;
    EXPECT_GT(pixels.width(), 200);
}

TEST_F(SessionCommandTest, OkOnAStrataTheDialogRefusesLeavesItOpenAndStoresNothing) {
    // "2" is taken as typed, "21" refused; OK refuses it again and keeps the dialog open
    // with the focus on the edit, until Escape.
    const std::string picture = folder.Path("patterns.png");
    const Finished run = Session(1,
                                 "menu 101\n"
                                 "type 122 21\n"
                                 "click 1\n"
                                 "snapshot dialog " +
                                     picture +
                                     "\n"
                                     "key Escape\n"
                                     "close\n",
                                 folder.dir());
    EXPECT_EQ(run.code, 0) << run.err;
    const std::string invalid = "box \"ERROR\" \"Invalid value, please try again.\"";
    EXPECT_EQ(Lines(run.out), (std::vector<std::string>{invalid, invalid}));
    EXPECT_EQ(run.err, "");
    EXPECT_TRUE(fs::exists(picture));
    // The file of a program whose dialog was cancelled at once.
    const ScratchFolder untouched("session-untouched");
    PutPatternFiles(untouched);
    EXPECT_EQ(Session(1, "menu 101\nkey Escape\nclose\n", untouched.dir()).code, 0);
    const std::string written = ReadWholeFile(folder.path() / "terrix1.ini");
    EXPECT_EQ(Lines(written).at(14), "12\r");
    EXPECT_EQ(written, ReadWholeFile(untouched.path() / "terrix1.ini"));
}

TEST_F(SessionCommandTest, TheLongestDelayAFileHoldsSurvivesOkInTheOptions) {
    const std::string ini = DefaultsWith(1, {"32767"});
    folder.Put("terrix1.ini", ini);
    const Finished run = Session(1, "menu 102\nkey Return\nclose\n", folder.dir());
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(ReadWholeFile(folder.path() / "terrix1.ini"), ini);
}

TEST_F(SessionCommandTest, ATimeOfDayHeldSeedsADialogAlikeWheneverItOpens) {
    // New Pattern in Terrix2's dialog draws from the random source that the dialog seeds from
    // the time of day as it opens.
    const auto newPattern = [&](const std::string& timeOfDay, const std::string& opening) {
        const ScratchFolder dir("session-seeded");
        PutPatternFiles(dir);
        const Finished run = Session(2,
                                     "time-of-day " + timeOfDay + "\nat " + opening +
                                         "\nmenu 101\nclick 203\nidle 1\nclick 1\nclose\n",
                                     dir.dir());
        EXPECT_EQ(run.code, 0) << run.err;
        EXPECT_EQ(run.err, "");
        return ReadWholeFile(dir.path() / "terrix2.ini");
    };
    const std::string early = newPattern("08:30:15.42", "1");
    EXPECT_NE(early, DefaultsWith(2, {}));
    EXPECT_EQ(newPattern("08:30:15.42", "40"), early);
    EXPECT_NE(newPattern("08:30:15.43", "1"), early);
}

TEST_F(SessionCommandTest, TheSessionsEndWhileBlankingClosesTheProgramWhichWritesItsFile) {
    // The quit is taken inside the renderer's pump, which ends the program there.
    const Finished run = Session(4, "menu 103\nat 3\nend-session\n", folder.dir());
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(Lines(run.out).at(0), "blank start 0.500");
    EXPECT_TRUE(fs::exists(folder.path() / "terrix4.ini"));
}

TEST_F(SessionCommandTest, ASignalEndsTheSessionAsALogoutAndLeavesNothingOfItsOwnBehind) {
    // In the longest wait a script may ask for, blanking: `kill`, a hang-up and Ctrl+C close the
    // program as a logout does, so it writes its file, and the session's shared data and the
    // program's instance lock are gone when it has ended.
    const std::string script = scripts.Put("script-signal", "menu 103\nat 10000000\nclose\n");
    const std::pair<int, std::string> signals[] = {
        {SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"}, {SIGINT, "SIGINT"}};
    for (const auto& [signal, name] : signals) {
        SCOPED_TRACE(name);
        const ScratchFolder dir{"session-signal"};
        PutPatternFiles(dir);
        const ScratchFolder runtime{"session-runtime"};
        ChildProcess session("/usr/bin/env",
                             {"XDG_RUNTIME_DIR=" + runtime.dir(), TERRIX_TOOL, "session",
                              "--program", "1", "--script", script, "--dir", dir.dir()});
        ASSERT_TRUE(session.started());
        const std::string segment =
            platform::SharedMemory::PathOf("terrix-session-" + std::to_string(session.pid()));
        ASSERT_EQ(session.ReadLine(), "blank start 0.500");
        EXPECT_TRUE(fs::exists(segment));
        EXPECT_FALSE(fs::is_empty(runtime.path() / "terrix"));
        session.Signal(signal);
        const std::string errors = session.Finish();
        EXPECT_EQ(session.exitCode(), 0) << errors;
        EXPECT_NE(errors.find("terrix session: " + name + " at "), std::string::npos) << errors;
        EXPECT_TRUE(fs::exists(dir.path() / "terrix1.ini"));
        EXPECT_FALSE(fs::exists(segment));
        EXPECT_TRUE(fs::is_empty(runtime.path() / "terrix"));
    }
}

TEST_F(SessionCommandTest, ABadLineOrOptionStopsTheSessionBeforeAnythingRuns) {
    struct Case {
        std::string script;
        std::vector<std::string> options;
        std::string problem;
    };
    const Case cases[] = {
        {"menu 103\n\nidle soon\nclose\n", {}, "line 3: a time is seconds"},
        // The screen's size reaches the script's check.
        {"move 400 10\n", {"--size", "320x240"}, "line 1: (400, 10) is off the 320x240 screen"},
        {"close\n", {"--size", "640"}, "a screen's size is WIDTHxHEIGHT"},
        {"close\n", {"--size", "32x32"}, "each from 64 to 8192"},
        {"close\n", {"--timer-limit", "-1"}, "--timer-limit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        const Finished run = Session(1, c.script, "", c.options);
        EXPECT_EQ(run.code, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find(c.problem), std::string::npos) << run.err;
        EXPECT_EQ(Lines(run.err).size(), 1u) << run.err;
        EXPECT_EQ(run.err.find("folder"), std::string::npos) << run.err;
    }
}

TEST(SessionOutputTest, TextsAreQuotedWithTheirQuotesBackslashesAndLineBreaksEscaped) {
    EXPECT_EQ(QuotedForOutput("Error code = -2,\n\"a\\b\""),
              "\"Error code = -2,\\n\\\"a\\\\b\\\"\"");
}

}  // namespace
}  // namespace terrix::tool
