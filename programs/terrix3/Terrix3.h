#pragma once
// Terrix3: a seeded field that grows between scans, coloured by a colour scheme.

#include "shell/ProgramDescriptor.h"

namespace terrix::programs {

const shell::ProgramDescriptor& Terrix3();

}  // namespace terrix::programs
