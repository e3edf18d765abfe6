/*
 * Adds the command that prints one of two desktop files for a program and runs it by choosing
 * between the texts made in DesktopFiles. The result goes to `out`, so placing the file is left to
 * the caller.
 */
#include "tools/terrix/DesktopFileCommand.h"

#include "shell/ProgramArguments.h"
#include "tools/terrix/DesktopFiles.h"

namespace terrix::tool {

CLI::App* AddDesktopFileCommand(CLI::App& app, DesktopFileArguments& arguments) {
    CLI::App* command = app.add_subcommand(
        "desktop-file",
        "Print a program's menu entry (a desktop entry) or its description for a screen "
        "saver's settings dialog (XML)");
    AddProgramOption(*command, arguments.program, "the program");
    // The parser refuses other kinds, which lets RunDesktopFile treat whatever is not "hack" as
    // "menu".
    command->add_option("--kind", arguments.kind, "menu or hack")
        ->required()
        ->check(CLI::IsMember({"menu", "hack"}));
    command->add_option("--exec", arguments.exec,
                        "Menu: the command the entry starts (default: the program's file name)");
    return command;
}

int RunDesktopFile(const DesktopFileArguments& arguments, std::ostream& out) {
    const shell::ProgramDescriptor& program = *arguments.program.descriptor;
    // --exec has no effect here; only the menu entry starts a command.
    if (arguments.kind == "hack") {
        out << HackDescriptionText(program);
    } else {
        out << DesktopEntryText(
            program, arguments.exec.empty() ? shell::ProgramFileName(program) : arguments.exec);
    }
    return 0;
}

}  // namespace terrix::tool
