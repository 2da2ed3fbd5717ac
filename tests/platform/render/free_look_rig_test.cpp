/*
 * Checks where a camera rig places itself around a followed object and where it looks. The
 * vertical axis value blends between three rings of given height and radius, the horizontal one
 * swings the rig round the target, and each expected offset is worked out by hand from those
 * numbers. Some tests call the update directly, others run a scene frame to show that the rig also
 * moves by itself.
 */
#include "platform/render/free_look_rig.h"

#include "platform/scene/scene.h"

#include <gtest/gtest.h>

namespace ph {
namespace {

class FreeLook : public ::testing::Test {
protected:
    void SetUp() override {
        target = scene.NewObject("Player");
        target->transform().SetPosition({1, 0, 2});
        rig = scene.NewObject("Rig")->AddComponent<FreeLookRig>();
        // The reference carries the object's life token, by which the rig can tell that its target
        // has been destroyed.
        rig->follow = Ref<Transform>(&target->transform(), target->lifeToken());
        // Each entry is height, then radius.
        rig->orbits = {{3.f, 1.f}, {2.f, 2.f}, {0.f, 4.f}};  // top, middle, bottom
    }
    Vec3 Offset() const { return rig->transform().position() - target->transform().position(); }

    Scene scene;
    GameObject* target = nullptr;
    FreeLookRig* rig = nullptr;
};

TEST_F(FreeLook, YBlendsTheThreeOrbitsAndXSwingsAroundTheTarget) {
    struct Case {
        float x, y;
        Vec3 offset;
    } cases[] = {
        {0, 0.f, {0, 0, -4}},    // bottom orbit, behind (-z)
        {0, 0.5f, {0, 2, -2}},   // middle
        {0, 1.f, {0, 3, -1}},    // top
        {0, 0.25f, {0, 1, -3}},  // half way from bottom to middle
        {0, 0.75f, {0, 2.5f, -1.5f}},
        {90, 0.5f, {-2, 2, 0}},  // swung a quarter turn: the view now faces +x, world right
        {180, 0.5f, {0, 2, 2}},
        {-90, 0.5f, {2, 2, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "x " << c.x << " y " << c.y);
        rig->xAxisValue = c.x;
        rig->yAxisValue = c.y;
        rig->UpdateRig();
        EXPECT_NEAR(glm::distance(Offset(), c.offset), 0.f, 1e-4f);
        const Vec3 toTarget = glm::normalize(target->transform().position() - rig->transform().position());
        EXPECT_NEAR(glm::dot(rig->transform().forward(), toTarget), 1.f, 1e-4f) << "looks at the target";
    }
}

TEST_F(FreeLook, AxesWrapAndClampAndTheLateTickFollows) {
    rig->xAxisValue = 270.f;
    rig->yAxisValue = 1.7f;
    scene.Frame(1 / 60.f);
    EXPECT_NEAR(rig->xAxisValue, -90.f, 1e-4f);
    EXPECT_FLOAT_EQ(rig->yAxisValue, 1.f);
    // 270 wraps to -90 and 1.7 is held at 1, the top ring: height 3 and radius 1, swung towards
    // +x.
    EXPECT_NEAR(glm::distance(Offset(), Vec3(1, 3, 0)), 0.f, 1e-4f);

    rig->yAxisValue = -0.4f;
    target->transform().SetPosition({5, 1, 5});
    scene.Frame(1 / 60.f);
    EXPECT_FLOAT_EQ(rig->yAxisValue, 0.f);
    // The horizontal axis is still -90, and -0.4 is held at 0, the bottom ring with height 0 and
    // radius 4.
    EXPECT_NEAR(glm::distance(Offset(), Vec3(4, 0, 0)), 0.f, 1e-4f) << "follows the moved target";

    // Growing the orbits (as the player grows) widens the ring at once.
    for (auto& o : rig->orbits) o.radius *= 1.5f;
    scene.Frame(1 / 60.f);
    // Radius 4 times 1.5.
    EXPECT_NEAR(glm::distance(Offset(), Vec3(6, 0, 0)), 0.f, 1e-4f);
}

TEST_F(FreeLook, LooksAtItsOwnTargetAndCanTakeTheHeadingFromTheFollowed) {
    GameObject* aim = scene.NewObject("Aim");
    // Straight above the followed object, so looking at the wrong one of the two would fail the
    // direction check.
    aim->transform().SetPosition({1, 5, 2});
    rig->lookAt = Ref<Transform>(&aim->transform(), aim->lifeToken());
    rig->headingFromTarget = true;
    target->transform().SetEulerAngles({0, 90, 0});  // the target faces +x
    rig->xAxisValue = 0.f;
    rig->yAxisValue = 0.5f;
    rig->UpdateRig();
    // The target's heading of 90 plus an axis of 0 gives the same place as an axis of 90 without
    // the heading.
    EXPECT_NEAR(glm::distance(Offset(), Vec3(-2, 2, 0)), 0.f, 1e-4f) << "behind the target's own heading";
    const Vec3 toAim = glm::normalize(aim->transform().position() - rig->transform().position());
    EXPECT_NEAR(glm::dot(rig->transform().forward(), toAim), 1.f, 1e-4f);

    // target dangles from here on, so Offset() must not be called any more; the rig's own position
    // is compared instead.
    scene.DestroyImmediate(target);
    const Vec3 before = rig->transform().position();
    rig->UpdateRig();  // nothing to follow: stays put
    EXPECT_EQ(rig->transform().position(), before);
}

}  // namespace
}  // namespace ph
