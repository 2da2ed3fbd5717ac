#include "physics_fixture.h"
#include <gtest/gtest.h>

namespace ph {
namespace {

using test::Listener;
using test::PhysicsTest;

class TriggerTest : public PhysicsTest {
protected:
    // A unit trigger box turned 45 degrees about y: its bounding box reaches 0.707 along x and z.
    GameObject* Diamond() {
        GameObject* volume = Box("Volume", Vec3(0.f), Vec3(1.f));
        volume->transform().SetRotation(AngleAxis(45.f, Vec3(0, 1, 0)));
        volume->GetComponent<Collider>()->isTrigger = true;
        return volume;
    }
    GameObject* KinematicProbe(const Vec3& position) {
        GameObject* probe = Box("Probe", position, Vec3(0.1f));
        auto* body = probe->AddComponent<RigidBody>();
        body->isKinematic = true;
        return probe;
    }
};

TEST_F(TriggerTest, KinematicBodyMovedByItsTransformEntersStaysAndLeavesTheRealShape) {
    GameObject* volume = Diamond();
    auto* volumeLog = volume->AddComponent<Listener>();
    GameObject* probe = KinematicProbe(Vec3(0.6f, 0, 0.6f));  // inside the bounding box, outside the shape
    auto* probeLog = probe->AddComponent<Listener>();
    auto* probeCollider = probe->GetComponent<Collider>();
    Step(5);
    EXPECT_TRUE(volumeLog->events.empty());

    probe->transform().SetPosition(Vec3(0.3f, 0, 0));
    Step(4);
    EXPECT_EQ(volumeLog->Count("enter", probeCollider), 1);
    EXPECT_EQ(volumeLog->Count("tstay", probeCollider), 4);
    EXPECT_EQ(probeLog->Count("enter", volume->GetComponent<Collider>()), 1);
    EXPECT_EQ(volumeLog->Count("stay"), 0);  // triggers never produce contacts

    probe->transform().SetPosition(Vec3(0.6f, 0, 0.6f));
    Step(3);
    EXPECT_EQ(volumeLog->Count("texit", probeCollider), 1);
    EXPECT_EQ(volumeLog->Count("tstay"), 4);
    EXPECT_EQ(probeLog->Count("texit"), 1);
}

TEST_F(TriggerTest, NeedsARigidBodyOnOneSide) {
    GameObject* volume = Diamond();
    auto* log = volume->AddComponent<Listener>();
    Box("Static", Vec3(0.f), Vec3(0.2f));
    Step(3);
    EXPECT_TRUE(log->events.empty());
}

TEST_F(TriggerTest, TriggerOnABodysChildReportsTheWallsItTouches) {
    // The player's head: a trigger below the body, touching a static wall.
    Box("Wall", Vec3(0.5f, 0, 0), Vec3(1, 1, 1));
    GameObject* player = Body("Player", Vec3(-0.2f, 0, 0), Vec3(0.1f));
    player->GetComponent<RigidBody>()->useGravity = false;
    GameObject* head = Box("Head", Vec3(-0.02f, 0, 0), Vec3(0.06f), &player->transform());
    head->GetComponent<Collider>()->isTrigger = true;
    auto* headLog = head->AddComponent<Listener>();
    Step(2);
    EXPECT_EQ(headLog->Count("tstay"), 2);
    EXPECT_EQ(headLog->Count("enter"), 1);
    EXPECT_EQ(headLog->Count("stay"), 0);  // the solid body itself is apart from the wall
}

TEST_F(TriggerTest, DeactivatingTheOtherSideEndsTheOverlap) {
    GameObject* volume = Diamond();
    auto* log = volume->AddComponent<Listener>();
    GameObject* probe = KinematicProbe(Vec3(0.f));
    Step(2);
    probe->SetActive(false);
    EXPECT_EQ(log->Count("texit"), 1);
    Step(2);
    EXPECT_EQ(log->Count("tstay"), 2);
    EXPECT_EQ(log->Count("texit"), 1);
}

}  // namespace
}  // namespace ph
