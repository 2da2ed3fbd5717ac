#include "physics_fixture.h"

#include <gtest/gtest.h>

#include <functional>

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
        volume->GetComponent<Collider>()->SetTrigger(true);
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
    head->GetComponent<Collider>()->SetTrigger(true);
    auto* headLog = head->AddComponent<Listener>();
    Step(2);
    EXPECT_EQ(headLog->Count("tstay"), 2);
    EXPECT_EQ(headLog->Count("enter"), 1);
    EXPECT_EQ(headLog->Count("stay"), 0);  // the solid body itself is apart from the wall
}

// A human walking through a door's trigger: each part of its compound body enters and leaves on
// its own, by its real shape; a trigger also overlaps a mesh floor.
TEST_F(TriggerTest, EachPartOfACompoundBodyEntersAndLeavesByItsOwnShape) {
    GameObject* door = Box("Door", Vec3(0.f), Vec3(1.f));  // -0.5..0.5 on every axis
    door->GetComponent<Collider>()->SetTrigger(true);
    auto* log = door->AddComponent<Listener>();
    GameObject* human = scene.NewObject("Human");
    human->transform().SetPosition(Vec3(-3, 0, 0));
    human->AddComponent<RigidBody>()->isKinematic = true;
    GameObject* hand = scene.NewObject("Hand", &human->transform());
    auto* handCollider = hand->AddComponent<SphereCollider>();
    handCollider->SetRadius(0.1f);
    GameObject* leg = scene.NewObject("Leg", &human->transform());
    leg->transform().SetLocalPosition(Vec3(2, 0, 0));
    auto* legCollider = leg->AddComponent<CapsuleCollider>();
    legCollider->SetRadius(0.1f);
    legCollider->SetHeight(0.5f);
    struct Stop {
        float x;
        bool hand, leg;
    };
    const Stop stops[] = {
        {-3.f, false, false},  {-0.65f, false, false},  // the hand 5 cm short of the door
        {-0.55f, true, false},                          // the hand 5 cm in
        {-2.4f, false, true},                           // past with the hand, the leg 10 cm in
        {0.f, true, false},                             // the hand in the middle, the leg 1.5 m beyond
        {-3.f, false, false},
    };
    for (const Stop& stop : stops) {
        SCOPED_TRACE(stop.x);
        human->transform().SetPosition(Vec3(stop.x, 0, 0));
        log->events.clear();
        Step(2);
        EXPECT_EQ(log->Count("tstay", handCollider), stop.hand ? 2 : 0);
        EXPECT_EQ(log->Count("tstay", legCollider), stop.leg ? 2 : 0);
    }

    GameObject* floor = scene.NewObject("Floor");
    floor->transform().SetPosition(Vec3(-0.5f, -0.45f, -0.5f));
    floor->AddComponent<MeshCollider>()->SetMesh({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 2}, {});
    GameObject* probe = KinematicProbe(Vec3(0.6f, 0, 0.6f));
    probe->GetComponent<Collider>()->SetTrigger(true);
    auto* probeLog = probe->AddComponent<Listener>();
    probe->transform().SetPosition(Vec3(-0.3f, -0.42f, -0.3f));  // the trigger reaches 3 cm under the floor
    Step(2);
    EXPECT_EQ(probeLog->Count("tstay", floor->GetComponent<Collider>()), 2)
        << testing::PrintToString(probeLog->Kinds());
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

// A pair that stands still from step to step keeps its overlap without being tested again; any
// change of either side's shapes or parts must still end it at the next step.
TEST_F(TriggerTest, APairAtRestKeepsItsOverlapUntilEitherSideChanges) {
    struct Case {
        const char* name;
        std::function<void(GameObject& door, GameObject& body, BoxCollider& hand)> change;
        bool ends;
    };
    const Case cases[] = {
        {"nothing changes", [](GameObject&, GameObject&, BoxCollider&) {}, false},
        {"the hand shrinks away from the edge",
         [](GameObject&, GameObject&, BoxCollider& hand) { hand.SetSize(Vec3(0.1f)); }, true},
        {"the door shrinks",
         [](GameObject& door, GameObject&, BoxCollider&) {
             static_cast<BoxCollider*>(door.GetComponent<Collider>())->SetSize(Vec3(0.5f));
         },
         true},
        {"the hand moves out on its body",
         [](GameObject&, GameObject&, BoxCollider& hand) {
             hand.transform().SetLocalPosition(Vec3(1.2f, 0, 0));
         },
         true},
        {"the hand goes", [](GameObject&, GameObject&, BoxCollider& hand) { hand.SetEnabled(false); }, true},
        {"the body's other part goes",
         [](GameObject&, GameObject& body, BoxCollider&) {
             body.transform().GetChild(1)->gameObject().GetComponent<Collider>()->SetEnabled(false);
         },
         false},
        {"the door turns solid",
         [](GameObject& door, GameObject&, BoxCollider&) {
             door.GetComponent<Collider>()->SetTrigger(false);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene local;
        GameObject* door = local.NewObject("Door");
        door->transform().SetRotation(AngleAxis(45.f, Vec3(0, 1, 0)));  // its corner at x = 0.707
        auto* doorCollider = door->AddComponent<BoxCollider>();
        doorCollider->SetTrigger(true);
        auto* log = door->AddComponent<Listener>();
        GameObject* body = local.NewObject("Body");
        body->AddComponent<RigidBody>()->isKinematic = true;
        GameObject* handObject = local.NewObject("Hand", &body->transform());
        handObject->transform().SetLocalPosition(Vec3(0.8f, 0, 0));
        auto* hand = handObject->AddComponent<BoxCollider>();
        hand->SetSize(Vec3(0.4f));  // 0.6..1.0: over the corner
        GameObject* foot = local.NewObject("Foot", &body->transform());
        foot->transform().SetLocalPosition(Vec3(3, 0, 0));
        foot->AddComponent<BoxCollider>()->SetSize(Vec3(0.2f));
        for (int i = 0; i < 4; ++i) local.Frame(Time::fixedDeltaTime());
        EXPECT_EQ(log->Count("enter", hand), 1);
        EXPECT_EQ(log->Count("tstay", hand), 4) << "every step of a pair at rest stays";
        log->events.clear();
        c.change(*door, *body, *hand);
        for (int i = 0; i < 3; ++i) local.Frame(Time::fixedDeltaTime());
        EXPECT_EQ(log->Count("texit", hand), c.ends ? 1 : 0);
        EXPECT_EQ(log->Count("tstay", hand), c.ends ? 0 : 3);
    }
}

}  // namespace
}  // namespace ph
