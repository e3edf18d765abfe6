#pragma once
// The "ABOUT" dialog template, the one AboutDlg runs in all four programs.

#include "platform/dialogs/DialogTemplate.h"

namespace terrix::shell {

const platform::DialogTemplate& AboutTemplate();

}  // namespace terrix::shell
