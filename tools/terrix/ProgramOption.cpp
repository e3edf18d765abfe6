/*
 * Turns the program number a user types into a descriptor. Both option adders go through
 * AddChoice, which accepts just the numbers NumbersTaken lists and fills the caller's choice while
 * CLI11 parses. ProgramNumbers words that same list for messages.
 */
#include "tools/terrix/ProgramOption.h"

#include <vector>

#include "programs/Programs.h"

namespace terrix::tool {
namespace {

std::vector<int> NumbersTaken(ProgramFilter filter) {
    std::vector<int> numbers;
    const auto all = programs::AllPrograms();
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (filter == nullptr || filter(*all[i])) {
            numbers.push_back(static_cast<int>(i) + 1);
        }
    }
    return numbers;
}

CLI::Option* AddChoice(CLI::App& command, const std::string& name, ProgramChoice& choice,
                       const std::string& description, ProgramFilter filter) {
    // Captures `choice` by reference, so it must outlive the parse; it runs after the check below
    // has passed the number.
    auto chosen = [&choice](const int& number) {
        choice.number = number;
        choice.descriptor = programs::ProgramNumbered(number);
    };
    return command.add_option_function<int>(name, chosen, description)
        ->required()
        ->check(CLI::IsMember(NumbersTaken(filter)));
}

}  // namespace

CLI::Option* AddProgramOption(CLI::App& command, ProgramChoice& choice,
                              const std::string& description, ProgramFilter filter) {
    return AddChoice(command, "--program", choice, description, filter);
}

CLI::Option* AddProgramArgument(CLI::App& command, ProgramChoice& choice,
                                const std::string& description) {
    // A name without dashes makes it positional in CLI11.
    return AddChoice(command, "N", choice, description, nullptr);
}

std::string ProgramNumbers(ProgramFilter filter) {
    const std::vector<int> numbers = NumbersTaken(filter);
    std::string text;
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        if (i > 0) {
            // For 1, 3, 4 this gives "1, 3 and 4"; an empty list gives empty text.
            text += i + 1 == numbers.size() ? " and " : ", ";
        }
        text += std::to_string(numbers[i]);
    }
    return text;
}

}  // namespace terrix::tool
