#pragma once
// Terrix3's dialog templates.

#include "platform/dialogs/DialogTemplate.h"

namespace terrix::programs {

// "PATTERNS": the Generate Pattern dialog, its preview on the owner-drawn button 100.
const platform::DialogTemplate& Terrix3PatternsTemplate();

}  // namespace terrix::programs
