#pragma once

// The folder a whole program runs in on a headless screen, as its tests set it up.

#include <cstdint>
#include <filesystem>

#include "platform/system/WindowSystem.h"
#include "shell/ProgramDescriptor.h"

namespace terrix::programs {

// Copies the pattern files that the build makes into `folder`.
void CopyPatternFiles(const std::filesystem::path& folder);

// Writes the program's default configuration into `folder`, with this idle delay in minutes;
// false when it could not be written.
bool WriteDefaultsWithDelay(platform::WindowSystem& system, const shell::ProgramDescriptor& program,
                            const std::filesystem::path& folder, std::int16_t delay);

}  // namespace terrix::programs
