/*
 * Steps a Scene at 60 frames a second and checks how a NavMeshAgent plans, walks, turns and stops
 * on the two-room floor. The mesh is baked once for the suite and shared, while each test gets a
 * new scene and agent. SetDestination plans at once, so path state can be read straight after the
 * call, but walking takes calls to scene.Frame. The object rides 0.5 above the floor through
 * baseOffset, so goals and path points are given at y = 0 and object positions at y = 0.5.
 */
#include "platform/nav/nav_mesh_agent.h"

#include "nav_fixture.h"
#include "platform/nav/nav_mesh_system.h"
#include "platform/scene/scene.h"
#include "platform/scene/time.h"

#include <gtest/gtest.h>

namespace ph {
namespace {

constexpr float kDt = 1.f / 60.f;

class NavMeshAgentTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { mesh = test::BakeTwoRooms(); }
    static void TearDownTestSuite() { mesh.reset(); }

    void SetUp() override {
        // The bake helper returns null when it fails; a fatal failure here keeps the test body
        // from running without a mesh.
        ASSERT_TRUE(mesh);
        Time::Reset();
        Time::SetTimeScale(1.f);
        // Agents find their mesh through this system of their scene. In a scene without it
        // SetDestination returns false, as the bare scene further down shows.
        scene.EnsureSystem<NavMeshSystem>().SetNavMesh(mesh);
        GameObject* o = scene.NewObject("walker");
        o->transform().SetPosition({1.f, 0.5f, 0.5f});
        agent = o->AddComponent<NavMeshAgent>();
        agent->speed = 2.f;
        agent->baseOffset = 0.5f;
    }

    Vec3 Position() const { return agent->transform().position(); }
    // Also true for an agent that never had a goal or whose goal was refused, so it does not prove
    // arrival by itself. The exact comparison with 0 works because an arriving agent snaps to its
    // goal.
    bool AtRest() const { return !agent->pathPending() && agent->remainingDistance() == 0.f; }
    // Runs frames until the agent is at rest, at most the given seconds; returns the seconds taken.
    float RunUntilAtRest(float maxSeconds) {
        float t = 0.f;
        while (t < maxSeconds) {
            // Runs before the check, so an agent already at rest still reports one frame. Running
            // out of time gives -1, which is why callers test for a result above 0.
            scene.Frame(kDt);
            t += kDt;
            if (AtRest()) return t;
        }
        return -1.f;
    }
    void Run(float seconds) {
        for (float t = 0.f; t < seconds; t += kDt) scene.Frame(kDt);
    }

    static std::shared_ptr<NavMesh> mesh;
    Scene scene;
    NavMeshAgent* agent = nullptr;
};
std::shared_ptr<NavMesh> NavMeshAgentTest::mesh;

TEST_F(NavMeshAgentTest, WalksThroughTheDoorAndArrivesExactlyAtRest) {
    const Vec3 goal(7.f, 0.f, 0.5f);
    NavPath expected;
    // Planned from the floor point below the agent, as the agent itself does once its base offset
    // is taken off.
    ASSERT_TRUE(mesh->FindPath({1.f, 0.f, 0.5f}, goal, &expected));

    ASSERT_TRUE(agent->SetDestination(goal));
    EXPECT_FALSE(agent->pathPending());
    EXPECT_TRUE(agent->hasPath());
    EXPECT_EQ(agent->pathStatus(), NavPathStatus::Complete);
    EXPECT_NEAR(agent->remainingDistance(), expected.Length(), 0.02f);
    EXPECT_EQ(agent->pathCorners().size(), expected.corners.size());

    float lastRemaining = agent->remainingDistance();
    bool passedDoor = false;
    for (int frame = 0; frame < 60 * 20 && !AtRest(); ++frame) {
        scene.Frame(kDt);
        const Vec3 p = Position();
        EXPECT_NEAR(p.y, 0.5f, 1e-3f);  // base offset above the floor all the way
        // At 2 m/s a frame covers about 0.033 m, so several frames fall within the 0.2 m thickness
        // of the wall. The flag makes sure that the door check really ran.
        if (p.x > test::kWallX0 && p.x < test::kWallX1) {
            EXPECT_GT(p.z, test::kDoorZ0);
            EXPECT_LT(p.z, test::kDoorZ1);
            passedDoor = true;
        }
        // Non-strict, since the distance may stay level for a frame but must not grow while the
        // agent follows its path.
        EXPECT_LE(agent->remainingDistance(), lastRemaining);
        lastRemaining = agent->remainingDistance();
    }
    EXPECT_TRUE(passedDoor);
    ASSERT_TRUE(AtRest());
    EXPECT_EQ(agent->remainingDistance(), 0.f);
    EXPECT_FALSE(agent->hasPath());
    EXPECT_EQ(Position(), expected.corners.back() + Vec3(0.f, 0.5f, 0.f));  // snapped, not just near
    EXPECT_EQ(agent->velocity(), Vec3(0.f));
    // Resting is stable: more frames, and re-sending the same point, change nothing.
    Run(0.5f);
    EXPECT_TRUE(agent->SetDestination(goal));
    EXPECT_TRUE(AtRest());
    EXPECT_EQ(Position(), expected.corners.back() + Vec3(0.f, 0.5f, 0.f));
}

TEST_F(NavMeshAgentTest, UnreachableDestinationKeepsTheAgentStill) {
    const Vec3 before = Position();
    EXPECT_FALSE(agent->SetDestination({11.f, 0.f, 1.f}));  // the island
    // The island is on the mesh but not connected, so the path is Partial. The point (30, 30)
    // further down is off the mesh altogether and gives Invalid. Both are refused.
    EXPECT_EQ(agent->pathStatus(), NavPathStatus::Partial);
    EXPECT_FALSE(agent->hasPath());
    Run(1.f);
    EXPECT_EQ(Position(), before);
    EXPECT_TRUE(AtRest());

    // Refusing a new goal mid-walk also stops the walk.
    ASSERT_TRUE(agent->SetDestination({7.f, 0.f, 0.5f}));
    Run(0.5f);
    const Vec3 mid = Position();
    EXPECT_FALSE(agent->SetDestination({30.f, 0.f, 30.f}));
    EXPECT_EQ(agent->pathStatus(), NavPathStatus::Invalid);
    Run(0.5f);
    // Exact, because the refused goal also drops the old path; an agent still following it would
    // have gone about a metre further.
    EXPECT_EQ(Position(), mid);
}

TEST_F(NavMeshAgentTest, StopFlagFreezesAndKeepsPlanning) {
    ASSERT_TRUE(agent->SetDestination({7.f, 0.f, 0.5f}));
    Run(0.5f);
    agent->isStopped = true;
    const Vec3 frozen = Position();
    const float remaining = agent->remainingDistance();
    Run(1.f);
    EXPECT_EQ(Position(), frozen);
    EXPECT_EQ(agent->remainingDistance(), remaining);
    EXPECT_GT(remaining, 0.f);

    // A stopped agent still plans from wherever its object is taken (a guide that rides along).
    agent->transform().SetPosition({6.f, 0.5f, 0.5f});
    ASSERT_TRUE(agent->SetDestination({7.f, 0.f, 0.5f}));
    // Planned from x = 6, where the object was put, to x = 7: a straight metre with only a start
    // and an end corner. A path still starting at the frozen spot would be much longer.
    EXPECT_NEAR(agent->remainingDistance(), 1.f, 0.02f);
    EXPECT_EQ(agent->pathCorners().size(), 2u);
    Run(0.5f);
    EXPECT_EQ(Position(), Vec3(6.f, 0.5f, 0.5f));

    agent->isStopped = false;
    EXPECT_GT(RunUntilAtRest(5.f), 0.f);
    EXPECT_NEAR(Position().x, 7.f, 1e-3f);
}

TEST_F(NavMeshAgentTest, RetargetingMidWalkTurnsBack) {
    ASSERT_TRUE(agent->SetDestination({7.f, 0.f, 3.5f}));
    Run(1.5f);
    const Vec3 mid = Position();
    // Makes sure the agent is well under way; 1.5 s at 2 m/s is 3 m of path, a little less in a
    // straight line.
    ASSERT_GT(glm::distance(mid, Vec3(1.f, 0.5f, 0.5f)), 2.f);
    const Vec3 back(1.f, 0.f, 3.f);
    ASSERT_TRUE(agent->SetDestination(back));
    NavPath expected;
    ASSERT_TRUE(mesh->FindPath(mid - Vec3(0.f, 0.5f, 0.f), back, &expected));
    EXPECT_NEAR(agent->remainingDistance(), expected.Length(), 0.02f);
    const float took = RunUntilAtRest(10.f);
    ASSERT_GT(took, 0.f);
    // Length over speed is the whole time, so turning round must not slow the agent down.
    EXPECT_NEAR(took, expected.Length() / agent->speed, 0.1f);
    EXPECT_NEAR(glm::distance(Position(), back + Vec3(0.f, 0.5f, 0.f)), 0.f, 1e-3f);
}

TEST_F(NavMeshAgentTest, FacesTheWayItWalksTurningAtItsAngularSpeed) {
    agent->transform().SetPosition({0.5f, 0.5f, 3.5f});
    agent->transform().SetRotation(AngleAxis(0.f, {0, 1, 0}));  // facing +z
    agent->angularSpeed = 90.f;
    agent->speed = 1.f;
    ASSERT_TRUE(agent->SetDestination({3.5f, 0.f, 3.5f}));  // straight along +x
    Run(0.5f);
    // Half way round after half a second at 90 deg/s.
    EXPECT_NEAR(agent->transform().eulerAngles().y, 45.f, 3.f);
    // By now 1.5 s at 90 deg/s allow 135 degrees, more than the 90 needed to face +x. The 3 m walk
    // takes 3 s, so the agent is still moving when its velocity is read.
    Run(1.f);
    const Vec3 f = agent->transform().forward();
    EXPECT_GT(f.x, 0.999f);
    EXPECT_NEAR(agent->transform().up().y, 1.f, 1e-5f);  // yaw only
    EXPECT_NEAR(agent->velocity().x, 1.f, 1e-3f);

    // Walking back west turns it round.
    agent->angularSpeed = 360.f;
    ASSERT_TRUE(agent->SetDestination({0.5f, 0.f, 3.5f}));
    // The half turn takes 0.5 s at 360 deg/s, and the 1.5 m back take 1.5 s, so the agent is
    // turned but still walking.
    Run(0.75f);
    EXPECT_LT(agent->transform().forward().x, -0.999f);
}

TEST_F(NavMeshAgentTest, AccelerationAndStoppingDistanceStillEndAtRest) {
    const Vec3 goal(3.5f, 0.f, 0.5f);  // 2.5 m straight east
    agent->acceleration = 2.f;
    ASSERT_TRUE(agent->SetDestination(goal));
    Run(0.25f);
    // 2 m/s² for 0.25 s gives 0.5 m/s, well below the top speed of 2.
    EXPECT_NEAR(glm::length(agent->velocity()), 0.5f, 0.05f);  // still speeding up
    ASSERT_GT(RunUntilAtRest(10.f), 0.f);
    EXPECT_EQ(Position(), agent->destination() + Vec3(0.f, 0.5f, 0.f));

    // Zero does not pin the agent down: the walk below still covers the way back.
    agent->acceleration = 0.f;
    agent->stoppingDistance = 1.f;
    ASSERT_TRUE(agent->SetDestination({1.f, 0.f, 0.5f}));
    ASSERT_GT(RunUntilAtRest(10.f), 0.f);
    // Reads 0 although the goal is a metre away: coming within stoppingDistance counts as arrival.
    // From x = 3.5 towards x = 1 that means resting near x = 2.
    EXPECT_EQ(agent->remainingDistance(), 0.f);
    EXPECT_NEAR(Position().x, 2.f, 0.05f);  // stopped a metre short
}

TEST_F(NavMeshAgentTest, DisabledOrMeshlessAgentsRefuse) {
    agent->SetEnabled(false);
    EXPECT_FALSE(agent->SetDestination({2.f, 0.f, 2.f}));
    agent->SetEnabled(true);
    EXPECT_TRUE(agent->SetDestination({2.f, 0.f, 2.f}));

    Scene bare;
    GameObject* o = bare.NewObject("lost");
    auto* lost = o->AddComponent<NavMeshAgent>();
    EXPECT_FALSE(lost->SetDestination({2.f, 0.f, 2.f}));
    EXPECT_FALSE(lost->isOnNavMesh());
    // A frame with neither system nor mesh must leave the agent where it was created, at the
    // origin.
    bare.Frame(kDt);
    EXPECT_EQ(o->transform().position(), Vec3(0.f));
}

TEST_F(NavMeshAgentTest, WarpPlacesOnTheMeshAndDropsThePath) {
    ASSERT_TRUE(agent->SetDestination({7.f, 0.f, 0.5f}));
    // The height of 0.9 is only a hint: the point is brought down to the floor at 0, and the base
    // offset puts the object at 0.5.
    ASSERT_TRUE(agent->Warp({6.f, 0.9f, 3.f}));
    EXPECT_FALSE(agent->hasPath());
    EXPECT_TRUE(AtRest());
    EXPECT_NEAR(Position().y, 0.5f, 1e-3f);  // onto the floor plus the base offset
    EXPECT_FALSE(agent->Warp({30.f, 0.f, 30.f}));
}

}  // namespace
}  // namespace ph
