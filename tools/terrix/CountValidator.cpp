/*
 * Builds a CLI11 validator that accepts a whole number from 0 to a bound and returns the refusal
 * text otherwise.
 */
#include "tools/terrix/CountValidator.h"

#include <charconv>
#include <string>

namespace terrix::tool {

CLI::Validator CountValidator(long long most) {
    return CLI::Validator(
        [most](std::string& value) -> std::string {
            long long count = -1;
            const char* end = value.data() + value.size();
            // from_chars alone would take a minus sign: "-1" parses to -1, which is not above
            // `most`, so the digits are checked separately.
            const bool digits =
                !value.empty() && value.find_first_not_of("0123456789") == std::string::npos;
            // from_chars refuses a value beyond long long, so any length of digits is safe.
            const auto [stop, error] = std::from_chars(value.data(), end, count);
            if (!digits || error != std::errc() || stop != end || count > most) {
                const std::string shown = value.size() <= 24 ? value : value.substr(0, 24) + "...";
                return "'" + shown + "' is not a whole number from 0 to " + std::to_string(most);
            }
            // An empty string is CLI11's sign that the value passed.
            return {};
        },
        "COUNT", "");
}

}  // namespace terrix::tool
