#pragma once
// Terrix4: a seeded field of waves, coloured by a colour scheme.

#include "shell/ProgramDescriptor.h"

namespace terrix::programs {

const shell::ProgramDescriptor& Terrix4();

}  // namespace terrix::programs
