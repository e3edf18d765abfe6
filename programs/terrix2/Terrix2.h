#pragma once
// Terrix2: two profiles added together, coloured by a ramp between two colours.

#include "shell/ProgramDescriptor.h"

namespace terrix::programs {

// The names of the sample ramps are strings 16 to 23 of the table.
inline constexpr platform::UINT kFirstRampNameString = 16;

const shell::ProgramDescriptor& Terrix2();

}  // namespace terrix::programs
