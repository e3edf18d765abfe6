#pragma once
// The dialog templates that the four programs share: "OPTIONS" and "ABOUT".

#include "platform/dialogs/DialogTemplate.h"

namespace terrix::programs {

const platform::DialogTemplate& OptionsTemplate();
const platform::DialogTemplate& AboutTemplate();

}  // namespace terrix::programs
