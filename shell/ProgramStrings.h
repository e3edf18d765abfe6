#pragma once
// The string tables of the four programs: the texts of their message boxes and, in
// Terrix2, the names of the default colour ramps.

#include "platform/system/StringTable.h"

namespace terrix::shell {

inline constexpr platform::UINT kInvalidValueString = 1;    // "Invalid value, please try again."
inline constexpr platform::UINT kErrorString = 2;           // "ERROR"
inline constexpr platform::UINT kWarningString = 3;         // "WARNING"
inline constexpr platform::UINT kListFullString = 4;        // Terrix1 and Terrix2
inline constexpr platform::UINT kListFullDeleteString = 6;  // Terrix3 and Terrix4
inline constexpr platform::UINT kFirstRampNameString = 16;  // Terrix2: 16 to 23

// The table of program 1..4.
const platform::StringTable& ProgramStrings(int program);

}  // namespace terrix::shell
