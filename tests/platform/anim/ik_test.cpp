/*
 * Runs the two inverse kinematics components on the small animated rig and checks where the bones
 * end up. Each test adds a component to the rig's root, names a bone by its path, aims it at a
 * movable goal object and steps the scene, because the correction is laid over the animated pose
 * during a frame. Frames are repeated to show that a correction starts from that pose and not from
 * its own last result. Disabling the component has to restore the pose at once, without another
 * frame.
 */
#include "platform/anim/look_at_ik.h"
#include "platform/anim/strike_ik.h"
#include "rig_fixture.h"

#include <gtest/gtest.h>

namespace ph::test {
namespace {

class IkTest : public RigTest {
protected:
    void SetUp() override {
        // The base set-up comes first because the head is attached to the body it creates.
        RigTest::SetUp();
        head = scene.NewObject("Head", &body->transform());
        head->transform().SetLocalPosition({0.f, 1.f, 0.f});
        goal = scene.NewObject("Goal");
    }
    Vec3 HeadLooks() const { return head->transform().forward(); }

    GameObject* head = nullptr;
    GameObject* goal = nullptr;
};

TEST_F(IkTest, LookAtTurnsTheHeadTowardsTheTargetWithinItsLimit) {
    auto* look = rig->AddComponent<LookAtIK>();
    look->headPath = "Body/Head";
    look->maxAngle = 60.f;
    look->SetTarget(&goal->transform());

    goal->transform().SetPosition({3.f, 1.f, 3.f});  // 45 degrees to the right: within the limit
    for (int i = 0; i < 3; ++i) scene.Frame(0.02f);  // repeated frames must not build on the last result
    // The dot product of two unit vectors is 1 only when they point the same way. Head and goal
    // share the height 1, so the offset is (3, 0, 3), a pure 45 degree turn.
    EXPECT_NEAR(glm::dot(HeadLooks(), glm::normalize(Vec3(1, 0, 1))), 1.f, 1e-4f);

    goal->transform().SetPosition({0.f, 1.f, -5.f});  // straight behind: clamped to 60 degrees
    for (int i = 0; i < 3; ++i) scene.Frame(0.02f);
    EXPECT_NEAR(AngleBetween(HeadLooks(), Vec3(0, 0, 1)), 60.f, 0.1f);

    look->weight = 0.5f;
    goal->transform().SetPosition({3.f, 1.f, 3.f});
    scene.Frame(0.02f);
    // Half the weight gives half the turn: 45 * 0.5 = 22.5 degrees.
    EXPECT_NEAR(AngleBetween(HeadLooks(), Vec3(0, 0, 1)), 22.5f, 0.1f);

    look->SetEnabled(false);
    EXPECT_NEAR(AngleBetween(HeadLooks(), Vec3(0, 0, 1)), 0.f, 0.01f) << "disabling puts the head back";
}

TEST_F(IkTest, StrikeMovesTheHandTowardsTheTargetWhileItsLayerIsUp) {
    auto* strike = rig->AddComponent<StrikeIK>();
    strike->handPath = "Body/Arm";
    strike->maxReach = 0.5f;
    // The strike follows the weight of this animator layer, so at weight 0 the hand stays where
    // the animation put it.
    strike->weightLayer = 1;
    strike->SetTarget(&goal->transform());
    goal->transform().SetPosition({0.f, 0.f, 2.f});

    // The fixture's Move state leaves the arm at the origin; the strike layer starts at weight 0.
    scene.Frame(0.02f);
    EXPECT_NEAR(glm::length(arm->transform().position()), 0.f, 1e-5f);

    animator->SetLayerWeight(1, 1.f);
    for (int i = 0; i < 3; ++i) scene.Frame(0.02f);
    // The goal is 2 away and the reach 0.5, so the hand stops at 0.5; if frames added up, three of
    // them would give 1.5.
    EXPECT_NEAR(arm->transform().position().z, 0.5f, 1e-4f) << "moves at most maxReach towards the target";

    goal->transform().SetPosition({0.f, 0.f, 0.3f});
    scene.Frame(0.02f);
    // A goal nearer than maxReach is met exactly, not overshot.
    EXPECT_NEAR(arm->transform().position().z, 0.3f, 1e-4f);

    strike->SetEnabled(false);
    EXPECT_NEAR(glm::length(arm->transform().position()), 0.f, 1e-5f);
}

TEST_F(IkTest, StrikeCanBendTheArmSoTheHandArrivesInOnePiece) {
    // Shoulder / Elbow / Hand hanging down from the body, 0.3 m each, slightly bent forward.
    GameObject* shoulder = scene.NewObject("Shoulder", &body->transform());
    shoulder->transform().SetLocalPosition({0.2f, 1.4f, 0.f});
    GameObject* elbow = scene.NewObject("Elbow", &shoulder->transform());
    elbow->transform().SetLocalPosition({0.f, -0.3f, 0.f});
    // Tilting the elbow by -20 degrees swings the hand forward to z = 0.3 * sin(20), about 0.10,
    // which gives the solver a side to bend towards.
    elbow->transform().SetLocalEulerAngles({-20.f, 0.f, 0.f});
    GameObject* hand = scene.NewObject("Hand", &elbow->transform());
    hand->transform().SetLocalPosition({0.f, -0.3f, 0.f});
    auto* strike = rig->AddComponent<StrikeIK>();
    strike->handPath = "Body/Shoulder/Elbow/Hand";
    strike->maxReach = 1.f;
    strike->bendArm = true;
    strike->SetTarget(&goal->transform());
    // Bone lengths, upper arm then forearm, measured in world space to show that the arm is turned
    // and not stretched.
    const auto lengths = [&] {
        return Vec2(glm::distance(shoulder->transform().position(), elbow->transform().position()),
                    glm::distance(elbow->transform().position(), hand->transform().position()));
    };

    // The goal lies about 0.57 from the shoulder, just inside the arm's full 0.6.
    goal->transform().SetPosition({0.4f, 1.f, 0.35f});  // within reach: the hand gets there
    for (int i = 0; i < 3; ++i) scene.Frame(0.02f);
    EXPECT_NEAR(glm::distance(hand->transform().position(), goal->transform().position()), 0.f, 1e-4f);
    EXPECT_NEAR(lengths().x, 0.3f, 1e-5f);
    EXPECT_NEAR(lengths().y, 0.3f, 1e-5f);
    EXPECT_GT(elbow->transform().position().z, 0.f) << "the elbow stays bent the way it was";

    // The goal is now about 1.07 from the resting hand, so a reach of 1 would cut the move short;
    // with 2 the arm's own length is the limit. Stretched from the shoulder it ends at z = 0.3 +
    // 0.3 = 0.6.
    strike->maxReach = 2.f;
    goal->transform().SetPosition({0.2f, 1.4f, 1.f});  // out of reach: a straight arm towards it
    scene.Frame(0.02f);
    const Vec3 h = hand->transform().position();
    EXPECT_NEAR(h.z, 0.6f, 1e-3f);
    EXPECT_NEAR(h.y, 1.4f, 1e-3f);

    strike->SetEnabled(false);
    EXPECT_NEAR(
        glm::distance(hand->transform().position(), Vec3(0.2f, 1.4f - 0.3f - 0.3f * std::cos(20.f * kDeg2Rad),
                                                         0.3f * std::sin(20.f * kDeg2Rad))),
        0.f, 1e-4f)
        << "disabling puts the arm back";
}

}  // namespace
}  // namespace ph::test
