/*
 * Turns the options of `terrix idle` into fields and back into a command line, then hands the
 * process over to terrix-idle. The two option functions must keep in step: an option added to the
 * parser is lost on the way unless it is also written out again.
 */
#include "tools/terrix/IdleCommand.h"

#include "platform/os/ProgramBeside.h"
#include "tools/terrix/CountValidator.h"

namespace terrix::tool {
namespace {

constexpr int kExitNoProgram = 1;
// A line a second: this is more than thirty years of them.
constexpr long long kMostLines = 1'000'000'000;

}  // namespace

void AddIdleOptions(CLI::App& command, IdleArguments& arguments) {
    command
        .add_option("--source", arguments.source,
                    "Try this input source first: record, xinput2 or screensaver")
        ->check(CLI::IsMember({"record", "xinput2", "screensaver"}));
    command
        .add_option("--lines", arguments.lines,
                    "Stop after this many idle lines, at most " + std::to_string(kMostLines) +
                        " (default: never)")
        ->check(CountValidator(kMostLines));
}

std::vector<std::string> IdleProgramArguments(const IdleArguments& arguments) {
    std::vector<std::string> options;
    if (!arguments.source.empty()) {
        options.insert(options.end(), {"--source", arguments.source});
    }
    // Zero means no limit, so it is left out and terrix-idle keeps its own default, also 0.
    if (arguments.lines > 0) {
        options.insert(options.end(), {"--lines", std::to_string(arguments.lines)});
    }
    return options;
}

int RunIdle(const IdleArguments& arguments, std::ostream& out, std::ostream& err) {
    // Replacing the process discards text still buffered in it, so both streams are flushed first.
    out.flush();
    err.flush();
    const std::string problem =
        platform::ReplaceWithProgramBeside(TERRIX_IDLE_PROGRAM, IdleProgramArguments(arguments));
    err << "terrix idle: " << problem << '\n';
    return kExitNoProgram;
}

}  // namespace terrix::tool
