// `terrix activate|deactivate|status|exit [N]`: its arguments, where it looks, and what it
// prints of the programs it finds, stood for by control sockets served beside it.

#include "tools/terrix/ControlCommand.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <sstream>
#include <thread>

#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/os/ControlPlace.h"
#include "platform/system/ControlSocket.h"
#include "platform/testing/ScratchFolder.h"
#include "tools/terrix/tests/RunTerrix.h"

namespace terrix::tool {
namespace {

namespace fs = std::filesystem;
using platform::ControlSocket;
using shell::ControlCommand;

// A usage error gives exit code 2 and leaves standard output empty, so a script can tell it from
// code 1, which the fixture tests below expect when a program is not running, cannot be reached or
// refuses.
TEST(ControlCommand, BadArgumentsAreOneLineAndExitCode2) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    const Case cases[] = {
        {{"activate", "5"}, "terrix: N: 5 not in {1,2,3,4}\n"},
        {{"status", "0"}, "terrix: N: 0 not in {1,2,3,4}\n"},
        {{"deactivate", "x"}, "terrix: N: x not in {1,2,3,4}\n"},
        {{"status", "1", "2"}, "terrix: unexpected argument '2' (see terrix --help)\n"},
        {{"exit", "--now"}, "terrix: unexpected argument '--now' (see terrix --help)\n"},
    };
    for (const Case& c : cases) {
        // The trace reads args[1], so a case added here needs at least two arguments.
        SCOPED_TRACE(c.args[0] + " " + c.args[1]);
        const Result r = Terrix(c.args);
        EXPECT_EQ(r.code, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, c.message);
    }
    const Result help = Terrix({"status", "--help"});
    EXPECT_EQ(help.code, 0);
    EXPECT_NE(help.out.find("Exit codes: 0 done; 1 no such program is running"), std::string::npos)
        << help.out;
}

// Plays the running programs and the tool in one process. Serve opens a control socket for each
// program that a test wants running, and Run starts the command and answers it through those
// sockets. Both use the display ":7" and the same runtime folder; if either differed, the command
// would look for other socket names and report the programs as not running.
class ControlCommandTest : public ::testing::Test {
  protected:
    // The code starts at -1, which no test expects, so a run that stored no result cannot pass for
    // one that ended.
    struct Ran {
        int code = -1;
        std::string out;
        std::string err;
    };
    // Runs the command on a thread of its own while this one serves the sockets, as the
    // programs' loops do between their messages.
    Ran Run(ControlCommand command, int number, const char* runtimeDir = nullptr) {
        // Kept in a local so that the pointer from c_str() stays valid until the tool's thread has
        // been joined.
        const std::string dir = runtime.dir();
        const ControlSurroundings surroundings{runtimeDir != nullptr ? runtimeDir : dir.c_str(),
                                               ":7"};
        Ran ran;
        // Set as the thread's last step, after the results are stored. This thread reads those
        // results after the join, so they need no lock.
        std::atomic<bool> done{false};
        std::thread tool([&] {
            std::ostringstream out;
            std::ostringstream err;
            ran.code = RunControl(command, ControlArguments{number}, surroundings, out, err);
            ran.out = out.str();
            ran.err = err.str();
            done = true;
        });
        // The sockets' handlers run inside ServiceReady on this thread. Joining before the loop
        // has ended would leave the command waiting for a reply that nobody is there to give.
        while (!done) {
            backend.watched().ServiceReady(20);
            // The programs end once they have answered an exit.
            if (endAfterExit && !asked.empty() && asked.back() == "exit") {
                // Done here and not in the handler, because the handler belongs to one of the
                // sockets being destroyed. All the sockets go, not just the one that was asked to
                // exit.
                sockets.clear();
            }
        }
        tool.join();
        return ran;
    }
    // A program that answers every request with `reply`.
    void Serve(const char* program, std::string reply, bool last = false) {
        // A failed ASSERT leaves this helper but not the test that called it, so the test runs on
        // and its later expectations may fail as well.
        const platform::ControlPlace place =
            platform::FindControlPlace(runtime.dir().c_str(), true);
        ASSERT_EQ(place.why, "");
        std::string why;
        auto socket = ControlSocket::Open(
            backend, place.folder + "/" + platform::ControlSocketName(program, ":7"),
            [reply, last, this](const std::string& request) {
                // Noted before the reply goes out, so once Run returns, the list holds each
                // request that was answered.
                asked.push_back(request);
                return ControlSocket::Reply{reply, last};
            },
            why);
        ASSERT_NE(socket, nullptr) << why;
        sockets.push_back(std::move(socket));
    }

    platform::testing::ScratchFolder runtime{"control-command"};
    platform::HeadlessBackend backend;
    // Declared after the backend they were opened with, so that they are destroyed before it.
    std::vector<std::unique_ptr<ControlSocket>> sockets;
    // Shared by the handlers of all the sockets, in the order the requests came. It is read and
    // written on the test's thread alone.
    std::vector<std::string> asked;
    // Set this before the Run that sends the exit; Run looks at it after each round of servicing.
    bool endAfterExit = false;
};

// The number 0 stands for all four programs. Status lists each of them on standard output even
// when none runs, while the other commands explain themselves on standard error.
TEST_F(ControlCommandTest, WhereNothingRunsItSaysSoAndExitsWith1) {
    Ran r = Run(ControlCommand::Status, 0);
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(
        r.out,
        "terrix1 not-running\nterrix2 not-running\nterrix3 not-running\nterrix4 not-running\n");
    r = Run(ControlCommand::Activate, 0);
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "terrix: no Terrix program is running for you on display :7\n");
    r = Run(ControlCommand::Exit, 3);
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "terrix: terrix3 is not running for you on display :7\n");

    // The link leads to the very folder the earlier runs accepted, so it is refused for being a
    // link and not for where it points. Standard output stays empty because the command stops
    // before it lists a program.
    const fs::path link = runtime.path() / "link";
    fs::create_directory_symlink(runtime.path(), link);
    r = Run(ControlCommand::Status, 0, link.c_str());
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "terrix: cannot reach the programs: XDG_RUNTIME_DIR: " + link.string() +
                         " is a link, not a folder\n");
    // Called directly, since Run always passes a display. No thread is needed to answer: without a
    // display the command ends before it could ask a program.
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(RunControl(ControlCommand::Status, {},
                         ControlSurroundings{runtime.dir().c_str(), nullptr}, out, err),
              1);
    EXPECT_EQ(err.str(), "terrix: DISPLAY is not set: the programs are found by their display\n");
}

// The "ok" of a status reply is replaced by the program's name and "running", and the rest is
// passed on as it came. The folder "/g h" shows that a space in the reply does not cut it short.
TEST_F(ControlCommandTest, EveryRunningProgramIsAskedAndWhatItSaysIsPrinted) {
    Serve("Terrix2", "ok blanking=no idle=3 delay=5 pid=42 folder=/f");
    Serve("Terrix4", "ok blanking=yes idle=9 delay=1 pid=43 folder=/g h");
    Ran r = Run(ControlCommand::Status, 0);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out,
              "terrix1 not-running\n"
              "terrix2 running blanking=no idle=3 delay=5 pid=42 folder=/f\n"
              "terrix3 not-running\n"
              "terrix4 running blanking=yes idle=9 delay=1 pid=43 folder=/g h\n");
    r = Run(ControlCommand::Deactivate, 0);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "terrix2 deactivated\nterrix4 deactivated\n");
    r = Run(ControlCommand::Activate, 4);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "terrix4 activated\n");
    // Two programs are served, so status and deactivate with 0 reach both, and activate with 4
    // reaches one: 2 + 2 + 1 = 5 requests.
    EXPECT_EQ(asked, (std::vector<std::string>{"status", "status", "deactivate", "deactivate",
                                               "activate"}));
}

// One refusal sets the exit code to 1 but does not stop the round: terrix3 comes after the
// refusing terrix1 and is still activated. The reply's "error:" gives way to the program's name in
// the message.
TEST_F(ControlCommandTest, AProgramThatRefusesOrDoesNotEndIsSaidAndExitsWith1) {
    Serve("Terrix1", "error: blanking cannot start in this program now");
    Serve("Terrix3", "ok");
    Ran r = Run(ControlCommand::Activate, 0);
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, "terrix3 activated\n");
    EXPECT_EQ(r.err, "terrix: terrix1: blanking cannot start in this program now\n");

    // An exit is done once the program has closed the connection, that is when it has ended.
    Serve("Terrix2", "ok", true);
    endAfterExit = true;
    r = Run(ControlCommand::Exit, 2);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "terrix2 ended\n");
    // Shows that the exit request did arrive, since Run drops the sockets on nothing else.
    EXPECT_TRUE(sockets.empty());
}

}  // namespace
}  // namespace terrix::tool
