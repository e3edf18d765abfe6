#pragma once
// Terrix1's dialog templates.

#include "platform/dialogs/DialogTemplate.h"

namespace terrix::programs {

// "PATTERNS": the Select Pattern dialog, its preview on the owner-drawn button 100.
const platform::DialogTemplate& Terrix1PatternsTemplate();

}  // namespace terrix::programs
