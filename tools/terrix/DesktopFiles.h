#pragma once
// The files by which a desktop finds a program: its menu entry (which is also its autostart
// entry) and the description that a screen-saver framework's settings dialog reads of it as a
// hack. Made here once, for the install and for `terrix autostart`.

#include <string>

#include "shell/ProgramDescriptor.h"

namespace terrix::tool {

// The program's desktop entry, starting `exec` (a path or a command name, quoted as the entry's
// Exec key needs) with the arguments that follow it, e.g. " --hack"; empty for none.
std::string DesktopEntryText(const shell::ProgramDescriptor& program, const std::string& exec,
                             const std::string& arguments = {});

// The program's description for the framework's settings dialog (XML).
std::string HackDescriptionText(const shell::ProgramDescriptor& program);

// `path` as one argument of an Exec key: quoted when it holds a reserved character, with
// what the quotes need escaped, and % doubled; the whole escaped again as the entry's string
// values are.
std::string DesktopExecArgument(const std::string& path);

}  // namespace terrix::tool
