/*
 * Drives rigid bodies through fixed physics steps and checks the velocity, position, log lines and
 * ray hits that result. Most tests share one pattern: place bodies in the fixture's scene, change
 * them through the body or its transform, advance with Step, then compare with numbers worked out
 * by hand. The two thin-wall tests build a new Scene for each case instead, so that no wall or
 * body carries over. Expected values rely on the fixed step length, read from Time::fixedDeltaTime
 * and 0.02 s by the figures given here.
 */
#include "physics_fixture.h"

#include <gtest/gtest.h>

#include <limits>

namespace ph {
namespace {

using test::Listener;
using test::PhysicsTest;

class RigidBodyTest : public PhysicsTest {
protected:
    // Gravity is off before the first step, so the body moves only by what the test applies. The
    // default mass of 2 makes mass-dependent force modes differ from the others.
    RigidBody* Floating(const std::string& name, const Vec3& position, float mass = 2.f) {
        auto* body = Body(name, position, Vec3(0.1f), mass)->GetComponent<RigidBody>();
        body->useGravity = false;
        return body;
    }
};

TEST_F(RigidBodyTest, ForceModesChangeTheVelocityForOneStep) {
    const float dt = Time::fixedDeltaTime();
    struct Case {
        ForceMode mode;
        float expected;  // velocity after one step from rest: mass 2, push 10
    };
    // With a step of 0.02 s the four speeds are 0.1, 0.2, 5 and 10: only the first two scale with
    // the step, and only Force and Impulse divide by the mass.
    const Case cases[] = {
        {ForceMode::Force, 10.f / 2.f * dt},
        {ForceMode::Acceleration, 10.f * dt},
        {ForceMode::Impulse, 10.f / 2.f},
        {ForceMode::VelocityChange, 10.f},
    };
    // Each body starts 1 m above the last. Destroy takes effect only at the end of a frame, so the
    // previous body can still be there when the next is made.
    float y = 0.f;
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        RigidBody* body = Floating("Body", Vec3(0, y += 1.f, 0));
        body->AddForce(Vec3(10, 0, 0), c.mode);
        Step();
        EXPECT_NEAR(body->velocity().x, c.expected, 1e-5f);
        const float x = body->transform().position().x;
        // No force is added before this step. An unchanged speed shows that the push lasted one
        // step only, and the distance covered must match that speed: 10 m/s gives 0.2 m.
        Step();
        EXPECT_NEAR(body->velocity().x, c.expected, 1e-5f);
        EXPECT_NEAR(body->transform().position().x - x, c.expected * dt, 1e-5f);
        scene.Destroy(&body->gameObject());
    }
}

TEST_F(RigidBodyTest, GravityFallsAndCanBeSwitchedOff) {
    RigidBody* body = Floating("Body", Vec3(0, 10, 0));
    Step(10);
    EXPECT_FLOAT_EQ(body->transform().position().y, 10.f);
    body->useGravity = true;
    Step(10);
    // Ten steps of 0.02 s give about -1.962 m/s. The ten steps before the switch must add nothing.
    EXPECT_NEAR(body->velocity().y, -9.81f * 10 * Time::fixedDeltaTime(), 1e-3f);
}

TEST_F(RigidBodyTest, TeleportByTransformKeepsTheVelocity) {
    RigidBody* body = Floating("Body", Vec3(0.f));
    body->SetVelocity(Vec3(1, 0, 0));
    Step(3);
    body->transform().SetPosition(Vec3(0, 5, 0));
    Step();
    // Three steps had carried the body to x = 0.06. The teleport puts x back to 0, so one more
    // step at 1 m/s leaves 0.02; an ignored teleport would give 0.08.
    EXPECT_NEAR(body->transform().position().x, Time::fixedDeltaTime(), 1e-5f);
    EXPECT_NEAR(body->transform().position().y, 5.f, 1e-5f);
    EXPECT_NEAR(body->velocity().x, 1.f, 1e-5f);
}

TEST_F(RigidBodyTest, NonFiniteInputsAreLoggedAndIgnored) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Vec3 bad(nan, 0, 0);
    Box("Floor", Vec3(0, -0.5f, 0), Vec3(4, 1, 4));
    // Half of 0.1 is 0.05, so the box starts exactly on the floor's top at y = 0 and should stay
    // there throughout.
    RigidBody* body = Body("Box", Vec3(0, 0.05f, 0), Vec3(0.1f))->GetComponent<RigidBody>();
    RigidBody* teleported = Floating("Teleported", Vec3(1, 1, 1));
    Step(5);

    body->SetVelocity(bad);
    body->AddForce(bad, ForceMode::Impulse);
    body->MovePosition(bad);
    body->MoveRotation(Quat(nan, 0, 0, 0));
    teleported->transform().SetPosition(bad);
    // Queries with a bad origin or radius report nothing found.
    EXPECT_FALSE(world().Raycast(bad, Vec3(0, -1, 0)));
    EXPECT_TRUE(world().OverlapSphere(Vec3(0.f), nan).empty());
    Step(20);

    EXPECT_TRUE(Logged("not a finite value"));
    EXPECT_TRUE(Logged("pose is not finite"));
    EXPECT_TRUE(IsFinite(body->transform().position()));
    EXPECT_NEAR(body->transform().position().y, 0.05f, 1e-3f);
    EXPECT_TRUE(IsFinite(body->velocity()));
    // The world still works: rays hit, the resting box still touches the floor.
    RaycastHit hit;
    // The ray comes down on the box's top at 0.1 before it can reach the floor, so the hit must
    // name the box's body.
    ASSERT_TRUE(world().Raycast(Vec3(0, 1, 0), Vec3(0, -1, 0), hit));
    EXPECT_EQ(hit.rigidBody, body);
    // Once the game gives a sane pose again, the body follows it.
    teleported->transform().SetPosition(Vec3(2, 2, 2));
    Step();
    EXPECT_NEAR(teleported->transform().position().x, 2.f, 1e-5f);
}

TEST_F(RigidBodyTest, BodyAddedOrRemovedAtRunTimeTakesOrReleasesTheColliders) {
    // A pack's food: a static collider that starts to fall when it is given a body.
    Box("Floor", Vec3(0, -0.5f, 0), Vec3(4, 1, 4));
    GameObject* food = Box("Food", Vec3(0, 1, 0), Vec3(0.1f));
    auto* log = food->AddComponent<Listener>();
    Step(5);
    EXPECT_FLOAT_EQ(food->transform().position().y, 1.f);
    auto* body = food->AddComponent<RigidBody>();
    // The collider belongs to the new body at once, before any step has run.
    EXPECT_EQ(food->GetComponent<Collider>()->attachedRigidBody(), body);
    // Falling 0.95 m takes about 0.44 s, or 22 steps, so 60 steps leave time to land and settle at
    // half the box's height.
    Step(60);
    EXPECT_NEAR(food->transform().position().y, 0.05f, 1e-3f);
    EXPECT_GT(log->Count("stay"), 0);

    scene.Destroy(body);  // at the end of the next frame
    Step(2);
    // Snapshot after the body is gone; five more steps must not add to it.
    const uint64_t stays = log->Count("stay");
    EXPECT_EQ(log->Count("exit"), 1);  // static against static: no pair any more
    Step(5);
    EXPECT_EQ(log->Count("stay"), static_cast<int>(stays));
    RaycastHit hit;
    ASSERT_TRUE(world().Raycast(Vec3(0, 1, 0), Vec3(0, -1, 0), hit));
    // The collider outlives its body: rays still find the food, now with no rigid body attached.
    EXPECT_EQ(hit.object, food);
    EXPECT_EQ(hit.rigidBody, nullptr);
}

TEST_F(RigidBodyTest, ContinuousCollisionStopsASmallFastBodyAtAThinWall) {
    for (bool continuous : {false, true}) {
        SCOPED_TRACE(continuous ? "continuous" : "discrete");
        Scene local;
        GameObject* wall = local.NewObject("Wall");
        wall->AddComponent<BoxCollider>()->SetSize(Vec3(0.01f, 1, 1));
        GameObject* puff = local.NewObject("Puff");
        puff->transform().SetPosition(Vec3(-0.5f, 0, 0));
        puff->AddComponent<SphereCollider>()->SetRadius(0.005f);
        auto* body = puff->AddComponent<RigidBody>();
        body->useGravity = false;
        body->continuousCollision = continuous;
        // The wall spans only -0.005 to 0.005. One step takes the centre from -0.5 to 0.1, so
        // without a sweep the sphere never overlaps the wall at the end of a step.
        body->SetVelocity(Vec3(30, 0, 0));  // 0.6 m per step
        for (int i = 0; i < 3; ++i) local.Frame(Time::fixedDeltaTime());
        // Checks both directions: the discrete body must end up past the wall, the continuous one
        // must not.
        EXPECT_EQ(puff->transform().position().x < 0.f, continuous);
    }
}

// Sweeps start at a step of the body's half-size; slower steps rely on the discrete contact. No
// speed on either side of that line may carry a small body through a millimetre wall.
TEST_F(RigidBodyTest, ContinuousBodyStopsAtAThinWallAtEverySpeed) {
    const float radius = 0.005f;
    // Distance travelled per step, in radii: 0.3 is 1.5 mm and 120 is 0.6 m. The values 0.9 and
    // 1.1 sit just either side of the line where sweeps start.
    for (float stepsPerRadius : {0.3f, 0.9f, 1.1f, 3.f, 120.f}) {
        SCOPED_TRACE(stepsPerRadius);
        Scene local;
        GameObject* wall = local.NewObject("Wall");
        wall->AddComponent<BoxCollider>()->SetSize(Vec3(0.001f, 1, 1));
        GameObject* puff = local.NewObject("Puff");
        puff->transform().SetPosition(Vec3(-0.05f, 0, 0));
        puff->AddComponent<SphereCollider>()->SetRadius(radius);
        auto* body = puff->AddComponent<RigidBody>();
        body->useGravity = false;
        body->continuousCollision = true;
        const float speed = stepsPerRadius * radius / Time::fixedDeltaTime();
        // Even the slowest case has time to reach the wall: 40 steps of 1.5 mm make 60 mm, which
        // would carry the centre from -0.05 to 0.01 if nothing stopped it. The last 20 frames run
        // without the push.
        for (int i = 0; i < 60; ++i) {
            if (i < 40) body->SetVelocity(Vec3(speed, 0, 0));  // pressed on, as a creature's grip does
            local.Frame(Time::fixedDeltaTime());
        }
        EXPECT_LT(puff->transform().position().x, 0.f);
    }
}

TEST_F(RigidBodyTest, KinematicMovePositionSweepsAndPushesDynamicBodies) {
    GameObject* pusher = Box("Hand", Vec3(0.f), Vec3(0.2f));
    auto* hand = pusher->AddComponent<RigidBody>();
    hand->isKinematic = true;
    RigidBody* ball = Floating("Ball", Vec3(0.3f, 0, 0), 0.1f);
    Step();
    for (int i = 0; i < 20; ++i) {
        // The target is taken from where the last step left the hand, so each step asks for 2 cm
        // more.
        hand->MovePosition(pusher->transform().position() + Vec3(0.02f, 0, 0));
        Step();
    }
    // Twenty moves of 2 cm make 0.4, so the contact must not hold the kinematic hand back. Its
    // front face ends at 0.5, well beyond the ball's starting centre of 0.3, so the ball must have
    // been pushed ahead.
    EXPECT_NEAR(pusher->transform().position().x, 0.4f, 1e-4f);
    EXPECT_GT(ball->transform().position().x, 0.45f);
    EXPECT_GT(ball->velocity().x, 0.f);
}

}  // namespace
}  // namespace ph
