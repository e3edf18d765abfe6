#pragma once
// The one pseudo-random generator of a program. Its numbers are part of every
// seeded pattern: changing any of them changes every stored pattern.

#include <cstdint>

#include "engine/core/Real6.h"
#include "engine/generators/SeedText.h"

namespace terrix {

class RandomSource {
  public:
    // Sets the state to the hash of the seed; the empty text gives 0.
    void SeedHash(const SeedText& seed);

    // Advances once; a value in 0..n-1 (0 when n is 0).
    std::uint16_t RandomInt(std::uint16_t n);

    // Advances once; a value in [0, 1], exact in extended precision.
    Extended RandomReal();

    std::uint32_t state() const { return state_; }
    void setState(std::uint32_t state) { state_ = state; }

  private:
    void Advance() { state_ = state_ * 134775813u + 1u; }

    std::uint32_t state_ = 0;
};

}  // namespace terrix
