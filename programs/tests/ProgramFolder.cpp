/*
 * Fills a program's folder before a test runs it: the pattern files are copied in, and a default
 * configuration is written with the test's own delay.
 */
#include "programs/tests/ProgramFolder.h"

#include <variant>

#include "shell/ConfigDefaults.h"
#include "shell/ConfigFile.h"

namespace terrix::programs {

void CopyPatternFiles(const std::filesystem::path& folder) {
    // Without an error code argument, copy_file throws if a source is missing or the target
    // exists.
    for (const char* name : {"profcoll.dat", "stracoll.dat"}) {
        std::filesystem::copy_file(std::filesystem::path(TERRIX_DATA_DIR) / name, folder / name);
    }
}

bool WriteDefaultsWithDelay(platform::WindowSystem& system, const shell::ProgramDescriptor& program,
                            const std::filesystem::path& folder, std::int16_t delay) {
    shell::ProgramConfig config = shell::DefaultConfig(program);
    std::visit([delay](auto& c) { c.settings.delay = delay; }, config);
    return shell::ConfigFile(system, program, folder.string()).WriteConfig(config);
}

}  // namespace terrix::programs
