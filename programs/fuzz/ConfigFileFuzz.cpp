// Reads the fuzzer's bytes as the configuration file of each program, and checks what the
// programs rely on: every input either reads or is reported with its line, and what was
// read writes back a file that reads into the same records.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "programs/Programs.h"
#include "shell/ConfigCodec.h"

namespace {

using namespace terrix::shell;

void Check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (const ProgramDescriptor* program : terrix::programs::AllPrograms()) {
        ProgramConfig config = DefaultConfig(*program);
        const std::string before = EncodeConfig(config);
        if (const auto problem = DecodeConfig(bytes, config)) {
            Check(problem->line >= 1 && !problem->what.empty());
            Check(EncodeConfig(config) == before);  // nothing half-read
            continue;
        }
        const std::string written = EncodeConfig(config);
        ProgramConfig again = DefaultConfig(*program);
        Check(!DecodeConfig(written, again));
        Check(EncodeConfig(again) == written);
    }
    return 0;
}
