/*
 * Runs ReadNumber over a table of texts: leading spaces and one sign are accepted, while trailing
 * characters, missing digits or a value too large for the result give nullopt.
 */
#include "patterns/dialogs/DialogText.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

namespace terrix::editors {
namespace {

TEST(ReadNumber, TakesASignedDecimalAfterLeadingSpacesAndNothingAfterIt) {
    const struct {
        std::string_view text;
        std::optional<int> number;
    } cases[] = {
        {"12", 12},
        {" 7", 7},
        {"  +5", 5},
        {"-3", -3},
        {"-0", 0},
        {"007", 7},
        {"", std::nullopt},
        {" ", std::nullopt},
        {"-", std::nullopt},
        {"+", std::nullopt},
        {"+-5", std::nullopt},
        {"6 ", std::nullopt},
        {"x", std::nullopt},
        {"1x", std::nullopt},
        {"99999999999", std::nullopt},
    };
    for (const auto& c : cases) {
        // All cases share one expectation, so the trace names the text that failed.
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ReadNumber(c.text), c.number);
    }
}

}  // namespace
}  // namespace terrix::editors
