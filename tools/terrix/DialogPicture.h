#pragma once
// The work of `terrix dialog`, done by terrix-dialog: the dialog opened over a plain owner
// window on a headless screen with the program's resources and the dialog font, the virtual
// clock run for the time asked, the dialog's picture written and the dialog cancelled.

#include <ostream>

#include "tools/terrix/DialogCommand.h"

namespace terrix::tool {

// 0 when the picture is written; a configuration or data problem, a dialog that cannot be
// opened or a picture that cannot be written is one line on `err` and exit code 2, and then
// no file is written. A message box that the dialog showed is answered with OK and told on
// `err` as a warning.
int DrawDialogPicture(const DialogArguments& arguments, std::ostream& err);

}  // namespace terrix::tool
