/*
 * Checks the bounds and repeatability of the seeded static Random, and the edge cases of the math
 * helpers.
 */
#include "platform/scene/random.h"

#include "platform/scene/math.h"

#include <gtest/gtest.h>

namespace ph {
namespace {

TEST(RandomTest, IntRangeExcludesItsUpperBoundAndFloatRangeIsClosed) {
    // A fixed seed makes the draws repeatable, and 5000 draws over three values leave practically
    // no chance of missing 0 or 2.
    Random::Seed(7);
    bool sawLow = false, sawTop = false;
    for (int i = 0; i < 5000; ++i) {
        const int v = Random::Range(0, 3);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 3);
        const float f = Random::Range(2.f, 4.f);
        ASSERT_GE(f, 2.f);
        ASSERT_LE(f, 4.f);
        sawLow |= v == 0;
        sawTop |= v == 2;
    }
    EXPECT_TRUE(sawLow && sawTop);
    EXPECT_EQ(Random::Range(5, 5), 5) << "an empty range gives its lower bound";
}

TEST(RandomTest, SameSeedRepeatsTheSequence) {
    Random::Seed(42);
    std::vector<float> first;
    for (int i = 0; i < 10; ++i) first.push_back(Random::Range(0.f, 1.f));
    Random::Seed(42);
    // Exact comparison is right here: the same seed must give identical floats.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(first[i], Random::Range(0.f, 1.f));
}

TEST(MathTest, InterpolationClampsAndTinyVectorsNormaliseToZero) {
    EXPECT_EQ(Lerp(0.f, 10.f, 2.f), 10.f);
    EXPECT_EQ(Lerp(0.f, 10.f, -1.f), 0.f);
    // A length of 0.000001 counts as zero, which avoids dividing by almost nothing.
    EXPECT_EQ(SafeNormalize(Vec3(0.000001f, 0, 0)), Vec3(0));
    EXPECT_NEAR(glm::length(SafeNormalize(Vec3(3, 4, 0))), 1.f, 1e-6f);
    // LookRotation turns +Z onto the given direction, here +X.
    const Quat q = LookRotation({1, 0, 0});
    EXPECT_NEAR((q * Vec3(0, 0, 1)).x, 1.f, 1e-5f);
}

}  // namespace
}  // namespace ph
