#pragma once
// The four programs, for what serves them all: the `terrix` tool names a program by its
// number, and this is the one place where a number becomes a program.

#include <span>

#include "shell/ProgramDescriptor.h"

namespace terrix::programs {

// Terrix1 to Terrix4, in the order of their numbers.
std::span<const shell::ProgramDescriptor* const> AllPrograms();

// Program `number`, 1 for Terrix1; null when there is none of that number.
const shell::ProgramDescriptor* ProgramNumbered(int number);

}  // namespace terrix::programs
