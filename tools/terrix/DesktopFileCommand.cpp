/*
 * Prints a program's menu entry or its screen-saver description to the output, so the caller
 * decides where the text is stored. The parser limits the kind to two words, which lets the run
 * step treat whatever is not a hack as a menu entry.
 */
#include "tools/terrix/DesktopFileCommand.h"

#include "shell/ProgramArguments.h"
#include "tools/terrix/DesktopFiles.h"

namespace terrix::tool {

void AddDesktopFileOptions(CLI::App& command, DesktopFileArguments& arguments) {
    AddProgramOption(command, arguments.program, "the program");
    command.add_option("--kind", arguments.kind, "menu or hack")
        ->required()
        ->check(CLI::IsMember({"menu", "hack"}));
    command.add_option("--exec", arguments.exec,
                       "Menu: the command the entry starts (default: the program's file name)");
}

int RunDesktopFile(const DesktopFileArguments& arguments, std::ostream& out) {
    const shell::ProgramDescriptor& program = *arguments.program.descriptor;
    if (arguments.kind == "hack") {
        out << HackDescriptionText(program);
    } else {
        // The command given with --exec matters here alone; a hack's description ignores it.
        out << DesktopEntryText(
            program, arguments.exec.empty() ? shell::ProgramFileName(program) : arguments.exec);
    }
    return 0;
}

}  // namespace terrix::tool
