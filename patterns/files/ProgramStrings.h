#pragma once
// The numbers of the strings that the shell loads from a program's string table, for the
// texts and captions of its message boxes. Each program's descriptor holds its table.

#include "platform/base/Types.h"

namespace terrix::editors {

inline constexpr platform::UINT kInvalidValueString = 1;    // "Invalid value, please try again."
inline constexpr platform::UINT kErrorString = 2;           // "ERROR"
inline constexpr platform::UINT kWarningString = 3;         // "WARNING"
inline constexpr platform::UINT kListFullString = 4;        // Terrix1 and Terrix2
inline constexpr platform::UINT kListFullDeleteString = 6;  // Terrix3 and Terrix4

}  // namespace terrix::editors
