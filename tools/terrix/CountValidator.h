#pragma once
// The check of an option that counts something: a whole number from 0 to a bound.

#include <CLI/CLI.hpp>

namespace terrix::tool {

// Refuses anything but decimal digits whose value lies from 0 to `most`, and says so plainly
// ("'-1' is not a whole number from 0 to 1000"), where CLI11's own checks would show a range
// of doubles.
CLI::Validator CountValidator(long long most);

}  // namespace terrix::tool
