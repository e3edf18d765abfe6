#pragma once
// The work of `terrix idle`, in the program terrix-idle: on the desktop, with the idle hook.

#include <ostream>

#include "tools/terrix/IdleCommand.h"

namespace terrix::tool {

// Installs the hook on the desktop and prints a line naming the input source, then
// `idle S s` every second. Without a display it says so on `err` and returns 2.
int WatchIdle(const IdleArguments& arguments, std::ostream& out, std::ostream& err);

}  // namespace terrix::tool
