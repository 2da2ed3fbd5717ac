/*
 * Draws every number from one function-local 64-bit Mersenne Twister, seeded with 12345 until Seed
 * replaces that, so the order of calls decides what each caller gets.
 */
#include "platform/scene/random.h"

#include <random>

namespace ph::Random {
namespace {
std::mt19937_64& Engine() {
    static std::mt19937_64 engine(12345);
    return engine;
}
}  // namespace

void Seed(uint64_t seed) { Engine().seed(seed); }

float Value() {
    // 24 random bits over 2^24 - 1 reach both 0 and 1 exactly.
    const uint64_t bits = Engine()() >> 40;
    return static_cast<float>(bits) / static_cast<float>((1u << 24) - 1);
}

float Range(float min, float max) { return min + (max - min) * Value(); }

int Range(int min, int max) {
    if (max <= min) return min;
    // The distribution includes both its ends, hence max - 1.
    std::uniform_int_distribution<int> dist(min, max - 1);
    return dist(Engine());
}

}  // namespace ph::Random
