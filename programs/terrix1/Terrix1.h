#pragma once
// Terrix1: two profiles added together, coloured by a colour scheme from the pattern files.

#include "shell/ProgramDescriptor.h"

namespace terrix::programs {

const shell::ProgramDescriptor& Terrix1();

}  // namespace terrix::programs
