// The cockroach's locomotion in the real house with real physics: walking, turning, climbing from
// the floor up a wall onto the ceiling, falling off a table's edge, jumping.
#include "bot/player_bot.h"
#include "platform/input/input.h"
#include "platform/scene/time.h"
#include "player_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace ph {
namespace {

using test::Creature;

class LocomotionTest : public testing::Test {
protected:
    void SetUp() override {
        test::ResetWorld();
        test::LoadHouse(scene, GameMode::Cockroach);
        roach = test::ScenePlayer(scene);
        // These cases hold the steering law itself: up walks forward, sideways turns.
        roach.controller->cameraRelative = false;
        test::RunFrames(scene, 2);
    }
    void TearDown() override {
        test::Joystick(0.f, 0.f);
        scene.Clear(false);
    }
    // Places the cockroach and lets it settle on what is under it.
    void PlaceAt(const Vec3& at, float yaw) {
        test::Place(roach, at, yaw);
        test::RunSeconds(scene, 0.5f);
    }
    // Heading about world up, degrees, for a creature on a level surface.
    float Yaw() const {
        const Vec3 f = roach.transform().forward();
        return std::atan2(f.x, f.z) * kRad2Deg;
    }

    Scene scene;
    Creature roach;
};

TEST_F(LocomotionTest, WalksAcrossTheFloorTurnsOnTheSpotAndStandsStillWhenLetGo) {
    PlaceAt(Vec3(-1.8f, 0.f, -1.6f), -90.f);  // living room, facing west, nothing in the way
    const Vec3 start = roach.position();
    test::Joystick(0.f, 1.f);
    test::RunSeconds(scene, 2.f);
    const Vec3 walked = roach.position() - start;
    // forwardSpeed along its own forward, pressed to the floor with gravity off.
    EXPECT_NEAR(walked.x, -2.f * roach.controller->forwardSpeed, 0.01f);
    EXPECT_NEAR(walked.z, 0.f, 0.005f);
    EXPECT_NEAR(roach.position().y, 0.f, 0.002f);
    EXPECT_GT(roach.transform().up().y, 0.999f);
    EXPECT_TRUE(roach.controller->inGround);
    EXPECT_FALSE(roach.body->useGravity);

    // Fully right with no forward part: it turns on the spot at 180 x pi/2 degrees per second.
    test::Joystick(1.f, 0.f);
    const Vec3 before = roach.position();
    float turned = 0.f, last = Yaw();
    for (int i = 0; i < 60; ++i) {
        test::RunFrames(scene, 1);
        turned += std::remainder(Yaw() - last, 360.f);
        last = Yaw();
    }
    EXPECT_NEAR(turned, 180.f * kPi / 2.f * roach.controller->turnSpeed, 6.f);
    EXPECT_LT(glm::distance(roach.position(), before), 0.003f);

    test::Joystick(0.f, 0.f);
    test::RunFrames(scene, 2);
    const Vec3 still = roach.position();
    test::RunSeconds(scene, 1.f);
    EXPECT_EQ(roach.controller->playerMove, Vec3(0.f));
    EXPECT_EQ(roach.controller->playerTurn, 0.f);
    EXPECT_LT(glm::distance(roach.position(), still), 0.001f);
    EXPECT_FALSE(roach.body->useGravity) << "the grip, not gravity, holds it";
}

TEST_F(LocomotionTest, ClimbsAWallOntoTheCeilingAndStaysThere) {
    // The living room's west wall, met 20 degrees off square.
    PlaceAt(Vec3(-5.75f, 0.f, -2.7f), -90.f - 20.f);
    const Vec3 wallNormal(1.f, 0.f, 0.f);
    float reachedWall = -1.f, reachedCeiling = -1.f;
    for (int f = 0; f < 60 * 60 && reachedCeiling < 0.f; ++f) {
        const std::string surface = PlayerBot::SurfaceName(roach.transform());
        if (surface == "wall" && reachedWall < 0.f) reachedWall = Time::time();
        if (surface == "ceiling" && roach.controller->inGround) reachedCeiling = Time::time();
        // Straight ahead on the floor; on the wall upwards, slanting, so it meets the ceiling off square.
        const Vec3 way = reachedWall < 0.f ? roach.transform().forward()
                                           : Vec3(0, 1, 0) + glm::cross(Vec3(0, 1, 0), wallNormal) * 0.4f;
        const Vec2 axes = PlayerBot::SteerAxes(roach.transform(), way);
        test::Joystick(axes.x, axes.y);
        test::RunFrames(scene, 1);
        if (reachedWall >= 0.f && reachedCeiling < 0.f) {
            // On the wall it clings to it: gravity off, pressed against it.
            ASSERT_LT(std::abs(roach.position().x + 6.f), 0.03f) << "fell off the wall at " << Time::time();
        }
    }
    ASSERT_GT(reachedWall, 0.f) << "never climbed onto the wall";
    ASSERT_GT(reachedCeiling, reachedWall) << "never reached the ceiling";
    // A little way out along the ceiling, then let go of the joystick.
    for (int f = 0; f < 120; ++f) {
        const Vec2 axes = PlayerBot::SteerAxes(roach.transform(), wallNormal);
        test::Joystick(axes.x, axes.y);
        test::RunFrames(scene, 1);
    }
    EXPECT_GT(roach.position().x, -5.9f);

    test::Joystick(0.f, 0.f);
    test::RunSeconds(scene, 3.f);
    EXPECT_GT(roach.position().y, 2.55f) << "it stays on the ceiling";
    EXPECT_LT(roach.transform().up().y, -0.9f) << "upside down";
    EXPECT_TRUE(roach.controller->inGround);
    EXPECT_FALSE(roach.body->useGravity);
}

TEST_F(LocomotionTest, WalksOffATableEdgeAndFallsWithoutSteering) {
    // On the dining table's top, facing its east edge 0.2 m away.
    PlaceAt(Vec3(-3.3f, 0.75f, -2.7f), 90.f);
    ASSERT_NEAR(roach.position().y, 0.75f, 0.003f) << "stands on the table";
    test::Joystick(0.f, 1.f);
    bool fell = false;
    Vec3 leftAt(0.f);
    for (int f = 0; f < 60 * 6 && !fell; ++f) {
        test::RunFrames(scene, 1);
        if (!roach.controller->inGround && roach.position().y < 0.74f) {
            fell = true;
            leftAt = roach.position();
        }
    }
    ASSERT_TRUE(fell);
    EXPECT_GT(leftAt.x, -3.12f) << "over the edge";
    // The contact's end stopped it; in the air it neither walks nor steers, joystick or not.
    Vec3 landed(0.f);
    for (int f = 0; f < 60 * 2; ++f) {
        test::RunFrames(scene, 1);
        if (roach.controller->inGround) {
            landed = roach.position();
            break;
        }
        // The first frame in the air may hold no fixed step yet, so no tick has switched gravity on.
        if (f > 0) {
            EXPECT_TRUE(roach.body->useGravity);
        }
    }
    EXPECT_NEAR(landed.y, 0.f, 0.01f) << "on the floor";
    EXPECT_NEAR(landed.x, leftAt.x, 0.01f);
    EXPECT_NEAR(landed.z, leftAt.z, 0.01f);
}

TEST_F(LocomotionTest, JumpsWithAForceThatFadesOverFiftyFixedTicks) {
    PlaceAt(Vec3(-1.8f, 0.f, -1.6f), -90.f);
    PlayerController& pc = *roach.controller;
    const float forward0 = pc.jumpForwardF, up0 = pc.jumpUpF;
    const Vec3 start = roach.position();
    roach.manager->Jump();
    ASSERT_TRUE(pc.inJump);
    int ticks = 0;
    float highest = 0.f;
    bool triedInAir = false;
    // One fixed step per frame.
    while (pc.inJump && ticks < 100) {
        Input::BeginFrame();
        scene.Frame(Time::fixedDeltaTime());
        ++ticks;
        if (ticks == 1) {
            EXPECT_FLOAT_EQ(pc.nextJumpForwardF, forward0 * 0.9f);
            EXPECT_FLOAT_EQ(pc.nextJumpUpF, up0 * 0.7f);
        }
        highest = std::max(highest, roach.position().y);
        if (!pc.inGround && !triedInAir) {
            // In the air the jump button does nothing.
            triedInAir = true;
            const float upNow = pc.nextJumpUpF;
            roach.manager->Jump();
            EXPECT_EQ(pc.nextJumpUpF, upNow);
        }
    }
    EXPECT_TRUE(triedInAir);
    // Forward keeps 90 % and up 70 % a tick; the jump ends on the tick both are below 0.1 (with the
    // defaults 20 and 10: forces on 50 ticks, the end on the 51st).
    int expected = 0;
    for (float f = forward0, u = up0; f >= 0.1f || u >= 0.1f; ++expected) {
        f += (0.f - f) * 0.1f;
        u += (0.f - u) * 0.3f;
    }
    EXPECT_EQ(ticks, expected);
    EXPECT_LT(glm::length(pc.playerRigidbody->velocity()), 0.01f) << "the jump's end stops it";
    EXPECT_GT(highest, 0.005f) << "it left the floor";
    test::RunSeconds(scene, 1.f);
    EXPECT_NEAR(roach.position().y, 0.f, 0.002f) << "and came down";
    EXPECT_LT(roach.position().x, start.x - 0.01f) << "ahead of where it took off";
}

}  // namespace
}  // namespace ph
