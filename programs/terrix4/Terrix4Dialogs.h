#pragma once
// Terrix4's dialog templates.

#include "platform/dialogs/DialogTemplate.h"

namespace terrix::programs {

// "PATTERNS": the Generate Pattern dialog, its preview on the owner-drawn button 100, its wave
// shapes on the radio buttons 140 to 142.
const platform::DialogTemplate& Terrix4PatternsTemplate();

}  // namespace terrix::programs
