/*
 * Tells whether standard error is a terminal by asking isatty.
 */
#include "platform/os/Console.h"

#include <unistd.h>

namespace terrix::platform {

bool StandardErrorIsTerminal() {
    return isatty(STDERR_FILENO) == 1;
}

}  // namespace terrix::platform
