#pragma once
// Terrix2's dialog templates.

#include "platform/dialogs/DialogTemplate.h"

namespace terrix::programs {

// "PATTERNS": the Select Colours dialog, its preview on the owner-drawn button 100, its colour
// bars on 140 and 141 and its swatches on 150 to 165 and 170 to 185.
const platform::DialogTemplate& Terrix2PatternsTemplate();

}  // namespace terrix::programs
