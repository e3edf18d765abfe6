#pragma once
// The "OPTIONS" dialog template, the one OptionsDlg runs in all four programs.

#include "platform/dialogs/DialogTemplate.h"

namespace terrix::shell {

const platform::DialogTemplate& OptionsTemplate();

}  // namespace terrix::shell
