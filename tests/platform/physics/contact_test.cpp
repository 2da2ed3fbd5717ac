/*
 * Checks which contact events a physics step reports, and that small or numerous bodies rest where
 * they touch. Objects are placed on or just off a surface, the scene is stepped a fixed number of
 * times, and listeners on the objects log what they hear with the step it belongs to. Tests then
 * compare the log with the step counter and the resting positions. Tests that run several cases
 * build a local scene per case, while the others use the fixture's own scene.
 */
#include "physics_fixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace ph {
namespace {

using test::Listener;
using test::PhysicsTest;

constexpr float kFloorTop = 0.f;

class ContactTest : public PhysicsTest {
protected:
    // A 4 m floor whose top is at y = 0.
    GameObject* Floor() { return Box("Floor", Vec3(0, kFloorTop - 0.5f, 0), Vec3(4, 1, 4)); }
};

TEST_F(ContactTest, FixedTickSeesTheContactsOfThePreviousStep) {
    Floor();
    GameObject* box = Body("Box", Vec3(0, 0.05f, 0), Vec3(0.1f));
    auto* log = box->AddComponent<Listener>();
    // These steps let the contact form, so that the log cleared next starts in a steady state with
    // no first touch in it.
    Step(3);  // boxes touch once the first step has pressed them together
    log->events.clear();
    log->recordFixed = true;
    Step(3);
    // Within a step the fixed tick comes first and the contact report second, so what a tick knows
    // of contacts dates from the step before.
    EXPECT_EQ(log->Kinds(), (std::vector<std::string>{"fixed", "stay", "fixed", "stay", "fixed", "stay"}));
}

// One pair is seen from three places: the body's root, the child that carries the collider, and
// the floor. All three must agree on the pair, with the normal turned round for the floor.
TEST_F(ContactTest, StayReportsTheOtherColliderThePointAndANormalTowardsThisOne) {
    GameObject* floor = Floor();
    auto* floorLog = floor->AddComponent<Listener>();
    // The body's collider sits on a child object: the pair is reported to both objects.
    GameObject* root = scene.NewObject("Creature");
    // The box is 0.1 m high, so its underside starts 0.15 m above the floor and has to fall before
    // it touches.
    root->transform().SetPosition(Vec3(0.3f, 0.2f, 0));
    root->AddComponent<RigidBody>();
    auto* rootLog = root->AddComponent<Listener>();
    GameObject* shell = Box("Shell", Vec3(0.3f, 0.2f, 0), Vec3(0.1f), &root->transform());
    auto* shellLog = shell->AddComponent<Listener>();
    Step(50);

    auto* floorCollider = floor->GetComponent<Collider>();
    auto* shellCollider = shell->GetComponent<Collider>();
    for (const Listener* log : {rootLog, shellLog}) {
        const auto* stay = log->Last("stay");
        ASSERT_NE(stay, nullptr);
        // The last report must belong to the latest step, which shows that a resting pair keeps
        // reporting.
        EXPECT_EQ(stay->step, step());
        EXPECT_EQ(stay->other, floorCollider);
        // Even in the root's log, self is the child's collider, since the root has none of its
        // own.
        EXPECT_EQ(stay->self, shellCollider);
        EXPECT_NEAR(stay->normal.y, 1.f, 1e-3f);
        EXPECT_NEAR(stay->point.y, kFloorTop, 1e-3f);
        // The contact may be anywhere under the box: half its width, 0.05 m, plus a millimetre.
        EXPECT_NEAR(stay->point.x, 0.3f, 0.051f);
    }
    const auto* floorStay = floorLog->Last("stay");
    ASSERT_NE(floorStay, nullptr);
    EXPECT_EQ(floorStay->other, shellCollider);
    EXPECT_NEAR(floorStay->normal.y, -1.f, 1e-3f);
    EXPECT_NEAR(root->transform().position().y, kFloorTop + 0.05f, 1e-3f);
    EXPECT_EQ(floorLog->Count("exit"), 0);
}

TEST_F(ContactTest, PairEndsWithOneExitWhenASideGoesAway) {
    // Four ways for one side of a touching pair to drop out; the first three remove the box, the
    // last the floor.
    enum class Action { DisableCollider, DeactivateObject, DestroyObject, DisableFloor };
    struct Case {
        const char* name;
        Action action;
        bool boxHearsExit;  // components beside a disabled collider still hear; a vanishing object does not
    };
    const Case cases[] = {
        {"disable the box's collider", Action::DisableCollider, true},
        {"deactivate the box", Action::DeactivateObject, false},
        {"destroy the box", Action::DestroyObject, false},
        {"disable the floor's collider", Action::DisableFloor, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A scene per case, so that a disabled or destroyed object has no bearing on the next one.
        Scene local;
        GameObject* floor = local.NewObject("Floor");
        floor->transform().SetPosition(Vec3(0, -0.5f, 0));
        floor->AddComponent<BoxCollider>()->size = Vec3(4, 1, 4);
        auto* floorLog = floor->AddComponent<Listener>();
        GameObject* box = local.NewObject("Box");
        box->transform().SetPosition(Vec3(0, 0.05f, 0));
        auto* boxCollider = box->AddComponent<BoxCollider>();
        boxCollider->size = Vec3(0.1f);
        box->AddComponent<RigidBody>();
        auto* boxLog = box->AddComponent<Listener>();
        for (int i = 0; i < 5; ++i) local.Frame(Time::fixedDeltaTime());
        // The pair must be touching first, or there would be no contact to end and the exit counts
        // would mean nothing.
        ASSERT_GT(floorLog->Count("stay"), 0);

        switch (c.action) {
            case Action::DisableCollider:
                boxCollider->SetEnabled(false);
                break;
            case Action::DeactivateObject:
                box->SetActive(false);
                break;
            case Action::DestroyObject:
                local.Destroy(box);
                break;
            case Action::DisableFloor:
                floor->GetComponent<Collider>()->SetEnabled(false);
                break;
        }
        // Taken after the change but before the next step, so that stays reported later can be
        // told apart.
        const int floorStays = floorLog->Count("stay");
        for (int i = 0; i < 5; ++i) local.Frame(Time::fixedDeltaTime());

        // The side that remains hears exactly one exit, however the other went away.
        Listener* other = c.action == Action::DisableFloor ? boxLog : floorLog;
        EXPECT_EQ(other->Count("exit"), 1);
        if (c.action != Action::DisableFloor) {
            // Compares addresses and does not look inside the collider, which matters where the
            // box has been destroyed.
            EXPECT_EQ(floorLog->Last("exit")->other, boxCollider);
            // A destroyed box is expected to report one more stay to the floor before the exit; a
            // disabled or deactivated one reports none.
            EXPECT_EQ(floorLog->Count("stay"), floorStays + (c.action == Action::DestroyObject ? 1 : 0));
        }
        // The box's listener went with the destroyed object, so its log must not be read in that
        // case.
        if (c.action != Action::DestroyObject) {
            // The side that was changed: the floor in the last case, the box otherwise. The flag
            // boxHearsExit is applied to whichever it is.
            Listener* self = c.action == Action::DisableFloor ? floorLog : boxLog;
            EXPECT_EQ(self->Count("exit"), c.boxHearsExit ? 1 : 0);
        }
    }
}

TEST_F(ContactTest, ExitOfAnEndedPairComesAfterTheStaysOfTheSameStep) {
    // Two floor tiles meeting at x = 0; the box slides from the first onto the second.
    GameObject* first = Box("First", Vec3(-0.5f, -0.5f, 0), Vec3(1, 1, 1));
    // The tiles' tops are level at y = 0, so the box crosses the seam without a step up or down.
    GameObject* second = Box("Second", Vec3(0.5f, -0.5f, 0), Vec3(1, 1, 1));
    GameObject* box = Body("Box", Vec3(-0.1f, 0.05f, 0), Vec3(0.1f));
    auto* body = box->GetComponent<RigidBody>();
    body->freezeRotation = true;
    auto* log = box->AddComponent<Listener>();
    // Stops at the first exit, so the log ends with the step of interest. The limit of 40 keeps a
    // box that gets stuck from looping for ever.
    for (int i = 0; i < 40 && log->Count("exit") == 0; ++i) {
        // Sets the sideways speed again before each step so that friction cannot stop the slide.
        // The vertical speed is passed through, leaving gravity and the floor's push alone.
        body->SetVelocity(Vec3(1, body->velocity().y, 0));
        Step();
    }
    ASSERT_EQ(log->Count("exit"), 1);
    const auto* exit = log->Last("exit");
    EXPECT_EQ(exit->other, first->GetComponent<Collider>());
    // The exit is the very last entry, after the stay on the second tile that was logged in the
    // same step.
    EXPECT_EQ(exit, &log->events.back());
    const auto* stay = log->Last("stay");
    EXPECT_EQ(stay->step, exit->step);
    EXPECT_EQ(stay->other, second->GetComponent<Collider>());
    // The box is 0.1 m wide, so its trailing edge leaves the first tile when its centre passes x =
    // 0.05.
    EXPECT_GT(box->transform().position().x, 0.05f);
}

// The creatures are centimetres long: a 2 cm box must sit on what it touches, not on a margin.
TEST_F(ContactTest, CentimetreBoxStaysOnFloorWallAndCeiling) {
    struct Case {
        const char* name;
        Vec3 surfaceCenter, surfaceSize;
        Vec3 start;   // a few millimetres off the surface
        Vec3 inward;  // unit, from the box towards the surface
        bool gravity;
        bool meshSurface;
    };
    // Each surface's face passes through the origin, and the box's centre starts 0.013 m from it:
    // half the box is 0.01, leaving a gap of 3 mm to close.
    const Case cases[] = {
        {"floor", {0, -0.5f, 0}, {2, 1, 2}, {0, 0.013f, 0}, {0, -1, 0}, true, false},
        {"mesh floor", {0, 0, 0}, {2, 0, 2}, {0, 0.013f, 0}, {0, -1, 0}, true, true},
        {"wall", {0.5f, 0, 0}, {1, 2, 2}, {-0.013f, 0, 0}, {1, 0, 0}, false, false},
        {"ceiling", {0, 0.5f, 0}, {2, 1, 2}, {0, -0.013f, 0}, {0, 1, 0}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene local;
        GameObject* surface = local.NewObject("Surface");
        surface->transform().SetPosition(c.surfaceCenter);
        Collider* surfaceCollider;
        if (c.meshSurface) {
            auto* mesh = surface->AddComponent<MeshCollider>();
            // Two triangles over four corners, lying in the plane y = 0. The case's surfaceSize is
            // not used here.
            mesh->SetMesh({{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}}, {0, 2, 1, 0, 3, 2});
            surfaceCollider = mesh;
        } else {
            auto* box = surface->AddComponent<BoxCollider>();
            box->size = c.surfaceSize;
            surfaceCollider = box;
        }
        GameObject* bug = local.NewObject("Bug");
        bug->transform().SetPosition(c.start);
        bug->AddComponent<BoxCollider>()->size = Vec3(0.02f);
        auto* body = bug->AddComponent<RigidBody>();
        body->mass = 0.005f;
        body->useGravity = c.gravity;
        body->freezeRotation = true;
        auto* log = bug->AddComponent<Listener>();

        for (int i = 0; i < 100; ++i) {
            // Applied again before every step, since nothing else holds the box to a wall or
            // ceiling.
            if (!c.gravity) body->AddForce(c.inward * 0.01f);  // a light grip, like the cockroach's
            local.Frame(Time::fixedDeltaTime());
        }
        // The box's face lies on the surface (the surface plane passes through the origin).
        const float gap = -glm::dot(bug->transform().position(), c.inward) - 0.01f;
        // On the floor, a centre at y = 0.01 gives 0.01 - 0.01 = 0. The starting height of 0.013
        // would give 0.003, six times the tolerance, so a box left hovering there fails.
        EXPECT_NEAR(gap, 0.f, 5e-4f);
        const auto* last = log->Last("stay");
        ASSERT_NE(last, nullptr);
        EXPECT_EQ(last->step, local.fixedStepCount());
        EXPECT_EQ(last->other, surfaceCollider);
        // The normal points from the surface towards the box, against the inward direction.
        EXPECT_NEAR(glm::dot(last->normal, -c.inward), 1.f, 1e-3f);
        EXPECT_EQ(log->Count("exit"), 0);
    }
}

TEST_F(ContactTest, CentimetreBoxWalkedAlongAWallKeepsTouchingIt) {
    Box("Wall", Vec3(0.5f, 0, 0), Vec3(1, 2, 2));
    // Half the box is 0.01, so this starts half a millimetre off the wall's face at x = 0.
    GameObject* bug = Body("Bug", Vec3(-0.0105f, 0, 0), Vec3(0.02f), 0.005f);
    auto* body = bug->GetComponent<RigidBody>();
    body->useGravity = false;
    body->freezeRotation = true;
    auto* log = bug->AddComponent<Listener>();
    const Vec3 grip(0.01f, 0, 0);
    // Ten steps of pressing close that gap before the walk begins, so that the count below covers
    // settled contact.
    for (int i = 0; i < 10; ++i) {
        body->AddForce(grip);
        Step();
    }
    // Walk as the player does: press into the wall, move the transform directly along it.
    int touchingSteps = 0;
    for (int i = 0; i < 100; ++i) {
        body->AddForce(grip);
        // Moves the transform and not the velocity, so the contact has to survive a position
        // changed from outside between steps.
        bug->transform().Translate(Vec3(0, 0.1f, 0.1f) * Time::fixedDeltaTime(), true);
        Step();
        // Adds 1 if the newest stay belongs to this step. The null check comes first, for a log
        // that has no stay yet.
        touchingSteps += log->Last("stay") && log->Last("stay")->step == step();
    }
    EXPECT_EQ(touchingSteps, 100);
    EXPECT_EQ(log->Count("exit"), 0);
    // At 0.1 m per second, 100 steps cover 0.2 m, which corresponds to a step of 0.02 s. Wall
    // contact must not slow the walk noticeably.
    EXPECT_NEAR(bug->transform().position().z, 0.2f, 0.01f);
    EXPECT_NEAR(bug->transform().position().y, 0.2f, 0.01f);
    EXPECT_NEAR(bug->transform().position().x, -0.01f, 5e-4f);
}

TEST_F(ContactTest, IgnoredLayersPassThroughEachOther) {
    GameObject* floor = Floor();
    floor->GetComponent<Collider>()->layer = 9;
    GameObject* box = Body("Box", Vec3(0, 0.05f, 0), Vec3(0.1f));
    box->GetComponent<Collider>()->layer = 8;
    // The rule is set after both colliders exist but before the first step, so the pair is never
    // solved as a contact.
    world().IgnoreLayerCollision(8, 9);
    Step(20);
    // Resting on the floor, the centre would be at y = 0.05; below -0.1 the box has sunk into or
    // through it.
    EXPECT_LT(box->transform().position().y, -0.1f);
}

// The world keeps small pools of contact records; a crowd touching at once needs more than they hold
// and must still collide, every pair reported.
TEST_F(ContactTest, MoreTouchingPairsThanThePoolsHoldStillCollide) {
    // The top is at y = 0, and 40 m leaves room around the grid, which runs from -6 to 6.5 in x
    // and z. Boxes 0.1 m wide and 0.5 m apart touch the floor but not each other.
    Box("Floor", Vec3(0, -0.05f, 0), Vec3(40, 0.1f, 40));
    constexpr int kSide = 26;  // 676 boxes, each touching the floor
    std::vector<Transform*> boxes;
    for (int x = 0; x < kSide; ++x)
        for (int z = 0; z < kSide; ++z)
            boxes.push_back(
                &Body("Box", Vec3(x * 0.5f - 6.f, 0.06f, z * 0.5f - 6.f), Vec3(0.1f))->transform());
    // One listener is enough to show that reports still arrive; the heights below cover the whole
    // crowd.
    auto* listener = boxes.front()->gameObject().AddComponent<Listener>();
    Step(30);
    // Checked for every box, because a pair dropped for lack of room would show as a single box
    // below its resting height of 0.05.
    for (Transform* t : boxes) ASSERT_NEAR(t->position().y, 0.05f, 0.01f) << "fell through the floor";
    EXPECT_GT(listener->Count("stay"), 0);
}

}  // namespace
}  // namespace ph
