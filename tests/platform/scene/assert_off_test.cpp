// Release builds: invariant checks compile out, and their conditions are not even evaluated.
#undef PH_ASSERTS
#define PH_ASSERTS 0
#include "platform/scene/assert.h"

#include <gtest/gtest.h>

namespace ph {
namespace {

TEST(AssertOffTest, ConditionsAreNotEvaluatedAndNothingIsCalled) {
    int evaluated = 0;
    auto failing = [&] { return ++evaluated < 0; };
    PH_ASSERT(failing());
    PH_ASSERT_MSG(failing(), "never runs");
    EXPECT_EQ(evaluated, 0);
}

}  // namespace
}  // namespace ph
