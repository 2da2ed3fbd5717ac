#pragma once
// The one seeded random source of the game, so runs with the same seed repeat exactly.

#include <cstdint>

namespace ph::Random {

void Seed(uint64_t seed);
// Uniform in [min, max], both ends included.
float Range(float min, float max);
// Uniform in [min, max): the upper bound is never returned (min when the range is empty).
int Range(int min, int max);
// Uniform in [0, 1].
float Value();

}  // namespace ph::Random
