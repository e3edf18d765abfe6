#pragma once
// What a running program is asked through its control socket, and how it answers: the
// request words, and the reply lines, which the `terrix` tool reads back. A reply is one line:
// "ok", "ok " and the details, "error: " and why, or "refused: " and why.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace terrix::shell {

enum class ControlCommand {
    Status,      // how the program is: blanking, the idle time, the delay, its folder
    Activate,    // blank now, as Trigger Now from the icon's menu
    Deactivate,  // end a blanking as a key would, and count the idle time from now
    Exit         // the program's normal shutdown, its configuration file written
};

// The word a client sends for `command`, as the tool's command is named: "status".
std::string_view ControlRequestOf(ControlCommand command);
// The command that a request line names: exactly one of the words, nothing else.
std::optional<ControlCommand> ParseControlRequest(std::string_view line);

struct ControlStatus {
    bool blanking = false;
    std::int64_t idleSeconds = 0;   // since the last input anywhere on the display
    std::int32_t delayMinutes = 0;  // the idle delay in force
    long pid = 0;
    std::string folder;  // the folder of the program's configuration file
};

// "ok blanking=no idle=12 delay=5 pid=4242 folder=/home/ann/.config/terrix": the folder comes
// last and runs to the end of the line, a backslash in it written as "\\" and a control
// character as "\xHH", so that it stays one line whatever it holds.
std::string StatusReply(const ControlStatus& status);
std::string DoneReply();
std::string ErrorReply(std::string_view why);
// The answer to a line that names no command.
std::string UnknownRequestReply(std::string_view line);

// Whether a reply says the request was done.
bool ReplyIsDone(std::string_view reply);
// What follows "ok " in a reply that was done (the status); or, in one that was not, what
// it says went wrong.
std::string_view ReplyDetails(std::string_view reply);

}  // namespace terrix::shell
