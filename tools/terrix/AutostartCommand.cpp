/*
 * Registers the three subcommands that manage a program's login entry, then carries out the one
 * the parser matched. All three write into the same program choice, so the run step needs no idea
 * of where it came from. Parsing must happen between the two functions, because the run step
 * dereferences the chosen descriptor.
 */
#include "tools/terrix/AutostartCommand.h"

#include "tools/terrix/Autostart.h"

namespace terrix::tool {

AutostartCommands AddAutostartCommands(CLI::App& autostart, AutostartArguments& arguments) {
    AutostartCommands c;
    c.autostart = &autostart;
    c.autostart->require_subcommand(1);
    c.enable = c.autostart->add_subcommand(
        "enable",
        "Write program N's entry, starting the program installed (or built) with this terrix.");
    c.disable = c.autostart->add_subcommand(
        "disable",
        "Remove program N's entry; when a system-wide one (in $XDG_CONFIG_DIRS/autostart, "
        "/etc/xdg/autostart) would start it anyway, write one with Hidden=true instead.");
    c.status = c.autostart->add_subcommand(
        "status", "Print whether program N starts at login: 'enabled: PATH' or 'disabled: why'.");
    for (CLI::App* command : {c.enable, c.disable, c.status}) {
        AddProgramArgument(*command, arguments.program, "The program, 1 to 4");
        // Extra words don't stop the parse here; CLI11 keeps them for the caller to look at.
        command->allow_extras();
    }
    c.autostart->allow_extras();
    return c;
}

int RunAutostart(const AutostartCommands& c, const AutostartArguments& a, std::ostream& out,
                 std::ostream& err) {
    const shell::ProgramDescriptor& program = *a.program.descriptor;
    const AutostartSurroundings surroundings = ThisProcessAutostartSurroundings();
    // A subcommand tests true once it was parsed. Exactly one is required, so neither enable nor
    // disable means status.
    const AutostartOutcome outcome = *c.enable    ? EnableAutostart(program, surroundings)
                                     : *c.disable ? DisableAutostart(program, surroundings)
                                                  : AutostartStatus(program, surroundings);
    if (!outcome.ok) {
        err << "terrix: autostart: " << outcome.line << '\n';
        return 1;
    }
    out << outcome.line << '\n';
    return 0;
}

}  // namespace terrix::tool
