/*
 * Holds the four program descriptors in one fixed table and finds a program in it by its number,
 * counted from 1.
 */
#include "programs/Programs.h"

#include <array>

#include "programs/terrix1/Terrix1.h"
#include "programs/terrix2/Terrix2.h"
#include "programs/terrix3/Terrix3.h"
#include "programs/terrix4/Terrix4.h"

namespace terrix::programs {

std::span<const shell::ProgramDescriptor* const> AllPrograms() {
    static const std::array<const shell::ProgramDescriptor*, 4> kPrograms = {
        &Terrix1(), &Terrix2(), &Terrix3(), &Terrix4()};
    return kPrograms;
}

const shell::ProgramDescriptor* ProgramNumbered(int number) {
    const auto programs = AllPrograms();
    // Without the first test 0 would pass the second, and 0 - 1 would become a huge index.
    if (number < 1 || static_cast<std::size_t>(number) > programs.size()) {
        return nullptr;
    }
    return programs[static_cast<std::size_t>(number - 1)];
}

}  // namespace terrix::programs
