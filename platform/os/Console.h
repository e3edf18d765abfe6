#pragma once

namespace terrix::platform {

// Whether the program's standard error goes to a terminal, where progress can be shown.
bool StandardErrorIsTerminal();

}  // namespace terrix::platform
