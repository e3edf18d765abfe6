#include "engine/generators/RandomSource.h"

#include <cstdlib>

namespace terrix {

void RandomSource::SeedHash(const SeedText& seed) {
    // Folds the text into decimal digits; from the seventh character on only
    // the code div 10 of each character counts. v stays far below 2^31.
    std::int32_t v = 0;
    const std::string_view text = seed.view();
    for (std::size_t i = 0; i < text.size(); ++i) {
        v += static_cast<unsigned char>(text[i]);
        if (i >= 6) {
            v /= 10;
        }
        v = static_cast<std::int32_t>(static_cast<std::uint32_t>(v) * 10u);
    }
    state_ = static_cast<std::uint32_t>(v);
}

std::uint16_t RandomSource::RandomInt(std::uint16_t n) {
    Advance();
    const std::uint32_t high = state_ >> 16;
    return static_cast<std::uint16_t>((high * n) >> 16);
}

Extended RandomSource::RandomReal() {
    Advance();
    const std::int64_t s = static_cast<std::int32_t>(state_);
    return static_cast<Extended>(std::llabs(s)) / 2147483648.0L;
}

}  // namespace terrix
