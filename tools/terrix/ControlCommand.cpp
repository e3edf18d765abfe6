/*
 * Sends one command to the running programs over their control sockets and reports how each fared.
 * A first pass connects to and asks each selected program, keeping the connections of those that
 * agreed; a second pass prints the results and, for an exit, waits on these connections until they
 * close. A failure with one program is noted and the others still get their turn, so the exit code
 * is settled at the end.
 */
#include "tools/terrix/ControlCommand.h"

#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/os/ControlPlace.h"
#include "platform/system/ControlClient.h"
#include "programs/Programs.h"
#include "shell/ProgramArguments.h"

namespace terrix::tool {
namespace {

using platform::ControlClient;
using shell::ControlCommand;

// A program answers between its messages, at least twice a second.
constexpr int kAnswerMs = 5'000;
// The shutdown closes dialogs first, then writes the configuration file.
constexpr int kEndMs = 10'000;

// Status has no word of its own here and falls out to the last return; RunControl prints its
// status lines in the first pass instead.
std::string_view DoneWord(ControlCommand command) {
    switch (command) {
        case ControlCommand::Activate:
            return "activated";
        case ControlCommand::Deactivate:
            return "deactivated";
        case ControlCommand::Exit:
            return "ended";
        case ControlCommand::Status:
            break;
    }
    return "running";
}

// A program that accepted the command. Its client stays open after the answer because the close of
// that connection is what an exit waits for.
struct Asked {
    std::string name;  // "terrix2"
    std::unique_ptr<ControlClient> client;
};

}  // namespace

void AddControlOptions(CLI::App& command, ControlArguments& arguments) {
    // Taken as text, so that anything but a program's number is named with the numbers.
    std::vector<std::string> numbers;
    // The accepted texts come from the program table: four programs give "1" to "4". Being
    // compared as text, "01" is refused.
    for (std::size_t i = 0; i < programs::AllPrograms().size(); ++i) {
        numbers.push_back(std::to_string(i + 1));
    }
    command
        .add_option_function<std::string>(
            "N", [&arguments](const std::string& n) { arguments.number = std::stoi(n); },
            "The program, 1 to 4 (default: every one)")
        ->type_name("INT")
        ->check(CLI::IsMember(numbers));
    command.footer(
        "Exit codes: 0 done; 1 no such program is running (none of those asked), or one could "
        "not be asked (said on stderr); 2 bad arguments.");
    command.allow_extras();
}

ControlSurroundings ThisProcessControlSurroundings() {
    // These pointers belong to the environment and hold until it is changed.
    return ControlSurroundings{std::getenv("XDG_RUNTIME_DIR"), std::getenv("DISPLAY")};
}

int RunControl(ControlCommand command, const ControlArguments& arguments,
               const ControlSurroundings& surroundings, std::ostream& out, std::ostream& err) {
    // An empty DISPLAY counts as unset, since the display is part of the socket's name.
    if (surroundings.display == nullptr || surroundings.display[0] == '\0') {
        err << "terrix: DISPLAY is not set: the programs are found by their display\n";
        return 1;
    }
    const std::string display(surroundings.display);
    const platform::ControlPlace place = platform::FindControlPlace(surroundings.runtimeDir, false);
    if (!place.why.empty()) {
        err << "terrix: cannot reach the programs: " << place.why << '\n';
        return 1;
    }
    const auto all = programs::AllPrograms();
    bool failed = false;
    std::vector<Asked> asked;
    for (std::size_t i = 0; i < all.size(); ++i) {
        // Numbers start at 1 and the table at 0: with number 2, index 1 is the one that passes.
        // Number 0 lets all of them through.
        if (arguments.number != 0 && arguments.number != static_cast<int>(i) + 1) {
            continue;
        }
        const std::string name = shell::ProgramFileName(*all[i]);
        auto client = std::make_unique<ControlClient>();
        std::string why;
        std::string reply;
        // Stays as it is when the place has no folder: without a folder there is no socket to try,
        // which counts as not running rather than as an error.
        ControlClient::Outcome outcome = ControlClient::Outcome::NotRunning;
        if (!place.folder.empty()) {
            const std::string path =
                place.folder + "/" + platform::ControlSocketName(all[i]->name, display);
            outcome = client->Connect(path, why);
            if (outcome == ControlClient::Outcome::Done) {
                // The answer's outcome replaces the connection's, so a program that goes away in
                // between is treated below just like one that was not there.
                outcome = client->Ask(shell::ControlRequestOf(command), kAnswerMs, reply, why);
            }
        }
        // Not running is a result for status and an error when one program was named. With all
        // programs asked it is passed over in silence, and the line after the loops speaks up if
        // none was found.
        if (outcome == ControlClient::Outcome::NotRunning) {
            if (command == ControlCommand::Status) {
                out << name << " not-running\n";
            } else if (arguments.number != 0) {
                err << "terrix: " << name << " is not running for you on display " << display
                    << '\n';
            }
            continue;
        }
        if (outcome == ControlClient::Outcome::Failed) {
            err << "terrix: " << name << ": " << why << '\n';
            failed = true;
            continue;
        }
        // The exchange worked but the program refused; its own words are passed on.
        if (!shell::ReplyIsDone(reply)) {
            err << "terrix: " << name << ": " << shell::ReplyDetails(reply) << '\n';
            failed = true;
            continue;
        }
        if (command == ControlCommand::Status) {
            out << name << " running " << shell::ReplyDetails(reply) << '\n';
        }
        asked.push_back(Asked{name, std::move(client)});
    }
    // Every program was asked first, so that they all end at once.
    for (Asked& program : asked) {
        // The time limit applies to each program in turn, so several that hang add up their waits.
        if (command == ControlCommand::Exit && !program.client->AwaitClose(kEndMs)) {
            err << "terrix: " << program.name << " was asked to end and still runs after "
                << kEndMs / 1000 << " s\n";
            failed = true;
            continue;
        }
        if (command != ControlCommand::Status) {
            out << program.name << ' ' << DoneWord(command) << '\n';
        }
    }
    // Said once for the whole run, and not after a failure, which has already been reported.
    if (asked.empty() && !failed && command != ControlCommand::Status && arguments.number == 0) {
        err << "terrix: no Terrix program is running for you on display " << display << '\n';
    }
    // One failure is enough for 1: if program 1 obeys and program 3 refuses, "activated" is
    // printed for the first and the exit code is still 1. A status that finds nothing running also
    // ends with 1.
    return asked.empty() || failed ? 1 : 0;
}

}  // namespace terrix::tool
