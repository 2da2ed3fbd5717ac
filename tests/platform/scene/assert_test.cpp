/*
 * Checks what a broken invariant reports and that stale references stop the process. The first
 * test swaps in a handler that records each failure in a global, lets assertions fail and
 * continue, then returns to the default handler, which ends the process. Failures that end the
 * process run inside EXPECT_DEATH, in a child process.
 */
#include "platform/scene/assert.h"

#include "platform/scene/scene.h"

#include <gtest/gtest.h>

#include <string>

namespace ph {
namespace {

struct Failure {
    std::string condition;
    std::string message;
    std::string file;
    int line = 0;
    int count = 0;
};
Failure lastFailure;

void RecordFailure(const char* condition, const char* message, const char* file, int line) {
    // A null message becomes an empty string, and the old count is read before the assignment
    // replaces it.
    lastFailure = {condition, message ? message : "", file, line, lastFailure.count + 1};
}

TEST(AssertTest, AReplacedHandlerGetsTheConditionMessageAndPlaceAndTheDefaultComesBack) {
    lastFailure = {};
    const AssertHandler previous = SetAssertHandler(RecordFailure);
    const int values[] = {1, 2};
    PH_ASSERT(values[0] == 1);
    EXPECT_EQ(lastFailure.count, 0) << "a holding invariant calls nothing";
    // Ties the expected line to the next statement, so the two failing assertions must stay
    // directly below, one per line.
    const int failLine = __LINE__ + 1;
    PH_ASSERT_MSG(values[1] == 3, "second value");
    PH_ASSERT(values[0] > values[1]);
    EXPECT_EQ(SetAssertHandler(previous), RecordFailure);

    EXPECT_EQ(lastFailure.count, 2);
    EXPECT_EQ(lastFailure.condition, "values[0] > values[1]");
    EXPECT_EQ(lastFailure.message, "");
    EXPECT_NE(lastFailure.file.find("assert_test.cpp"), std::string::npos);
    EXPECT_EQ(lastFailure.line, failLine + 1);

    SetAssertHandler(nullptr);
    EXPECT_DEATH(PH_ASSERT_MSG(values[1] == 3, "second value"),
                 "assert_test.cpp:[0-9]+: assertion failed: values\\[1\\] == 3: second value");
}

TEST(AssertDeathTest, ARefToADestroyedObjectStopsTheProcessInsteadOfReadingFreedMemory) {
    EXPECT_DEATH(
        {
            Scene scene;
            Ref<GameObject> ref = scene.NewObject("gone")->ref();
            scene.Destroy(ref.get());
            scene.Frame(0.02f);
            (*ref).SetActive(true);
        },
        "Ref dereferenced after its target was destroyed");
    // An empty Ref is caught like a stale one.
    EXPECT_DEATH((Ref<GameObject>()->SetActive(true)), "Ref used after its target was destroyed");
}

}  // namespace
}  // namespace ph
