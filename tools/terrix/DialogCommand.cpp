/*
 * Checks a request for a picture of a dialog and hands it to a separate program that replaces this
 * process. The options are checked while parsing; then the program is asked whether it has the
 * dialog, the pattern folder is settled if needed, and the request is turned back into
 * command-line arguments. On success control does not come back, so the exit code is then the
 * other program's.
 */
#include "tools/terrix/DialogCommand.h"

#include <sstream>

#include "platform/os/ProgramBeside.h"
#include "tools/terrix/PatternFolder.h"

namespace terrix::tool {
namespace {

constexpr int kExitNoDialog = 1;
// Ten minutes of the virtual clock: far more than any preview needs to draw.
constexpr double kLongestWait = 600.0;

}  // namespace

void AddDialogOptions(CLI::App& command, DialogArguments& a) {
    AddProgramOption(command, a.program, "The program whose dialog is shown, 1 to 4");
    command.add_option("--name", a.name, "The dialog: patterns, options or about")
        ->required()
        ->check(CLI::IsMember({"patterns", "options", "about"}));
    command.add_option("--output", a.output, "The PNG file to write")->required();
    command.add_option("--config", a.config,
                       "Open the dialog on what this configuration file (terrix1.ini to "
                       "terrix4.ini) holds, default the program's defaults");
    command.add_option("--data", a.data,
                       "The folder of profcoll.dat and stracoll.dat, default where the programs "
                       "find them");
    // The upper bound keeps a mistyped number from asking for an endless wait.
    command
        .add_option("--after", a.after,
                    "Take the picture after this many seconds of the virtual clock, default 3")
        ->check(CLI::Range(0.0, kLongestWait));
    command.add_option("--dpi", a.dpi, "The screen's density, default 96")
        ->check(CLI::Range(48, 480));
}

std::string DialogProblem(const DialogArguments& a) {
    const shell::ProgramDescriptor& program = *a.program.descriptor;
    // Whatever is neither patterns nor options is taken as about, which holds because the parser
    // admits just these three names.
    const bool has = a.name == "patterns"  ? program.patternsDialog != nullptr
                     : a.name == "options" ? program.optionsDialog != nullptr
                                           : program.aboutDialog != nullptr;
    if (has) {
        return {};
    }
    return "program " + std::to_string(a.program.number) + " has no " + a.name + " dialog yet";
}

std::vector<std::string> DialogProgramArguments(const DialogArguments& a) {
    // A stream writes the number in its short form: 3 seconds become "3", where std::to_string
    // would give "3.000000".
    std::ostringstream after;
    after << a.after;
    std::vector<std::string> options = {"--program", std::to_string(a.program.number),
                                        "--name",    a.name,
                                        "--after",   after.str(),
                                        "--dpi",     std::to_string(a.dpi),
                                        "--output",  a.output};
    // Empty means not given, so the option is left out and the other program is not handed an
    // empty path.
    if (!a.data.empty()) {
        options.insert(options.end(), {"--data", a.data});
    }
    if (!a.config.empty()) {
        options.insert(options.end(), {"--config", a.config});
    }
    return options;
}

int RunDialog(const DialogArguments& arguments, std::ostream& out, std::ostream& err) {
    // Checked before the hand-over, while the problem can still be told in this tool's own words.
    if (const std::string problem = DialogProblem(arguments); !problem.empty()) {
        err << "terrix: " << problem << '\n';
        return kExitNoDialog;
    }
    // Only the pattern dialog reads the pattern files; the folder is chosen here, where the
    // tool's own folder tells an install's data folder.
    DialogArguments handed = arguments;
    if (arguments.name == "patterns") {
        std::string problem;
        const auto folder =
            PatternFolderFor(arguments.data, PatternFilesOf(*arguments.program.descriptor),
                             shell::ThisProcessSurroundings(), problem);
        if (!folder) {
            err << "terrix dialog: " << problem << '\n';
            return kExitNoDialog;
        }
        // An empty folder stands for the current one. It must become "." because an empty value
        // would be dropped from the arguments, and the choice made here would be lost.
        handed.data = folder->empty() ? std::string(".") : *folder;
    }
    // Replacing the process discards whatever is still in its buffers, so both streams are written
    // out first.
    out.flush();
    err.flush();
    const std::string problem =
        platform::ReplaceWithProgramBeside(TERRIX_DIALOG_PROGRAM, DialogProgramArguments(handed));
    // Reached when the replacement failed; the returned text says why.
    err << "terrix dialog: " << problem << '\n';
    return kExitNoDialog;
}

}  // namespace terrix::tool
