#include "physics_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

namespace ph {
namespace {

using test::PhysicsTest;

class RaycastTest : public PhysicsTest {
protected:
    // Along +x: a box around the origin, a trigger, then boxes B and C.
    void Row() {
        around = Box("Around", Vec3(0.f), Vec3(1.f));
        trigger = Box("Trigger", Vec3(2, 0, 0), Vec3(1.f));
        trigger->GetComponent<Collider>()->SetTrigger(true);
        b = Box("B", Vec3(4, 0, 0), Vec3(1.f));
        b->SetTag("Wall");
        c = Box("C", Vec3(6, 0, 0), Vec3(1.f));
    }
    GameObject *around = nullptr, *trigger = nullptr, *b = nullptr, *c = nullptr;

    // Casts the fan, then each of its rays alone: both find nothing, or the same collider at the
    // same distance with the same normal. The fan is left in fan for the test's own checks.
    void FanLikeRaysAlone(const Vec3& from, const std::vector<Vec3>& ends, const RaySkip& skip,
                          std::vector<std::optional<RaycastHit>>& fan) {
        world().RaycastFirstFan(from, ends, skip, fan);
        ASSERT_EQ(fan.size(), ends.size());
        for (size_t k = 0; k < ends.size(); ++k) {
            SCOPED_TRACE("ray " + std::to_string(k));
            RaycastHit alone;
            const bool found =
                world().RaycastFirst(from, ends[k] - from, glm::length(ends[k] - from), skip, &alone);
            ASSERT_EQ(fan[k].has_value(), found);
            if (!found) continue;
            EXPECT_EQ(fan[k]->collider, alone.collider);
            EXPECT_EQ(fan[k]->distance, alone.distance);
            EXPECT_EQ(fan[k]->normal, alone.normal);
        }
    }
};

TEST_F(RaycastTest, ClosestHitSkipsTriggersAndTheColliderAroundTheOrigin) {
    Row();
    RaycastHit hit;
    ASSERT_TRUE(world().Raycast(Vec3(0.f), Vec3(2, 0, 0), hit));  // direction need not be unit
    EXPECT_EQ(hit.collider, b->GetComponent<Collider>());
    EXPECT_EQ(hit.object, b);
    EXPECT_EQ(hit.tag, "Wall");
    EXPECT_EQ(hit.rigidBody, nullptr);
    EXPECT_NEAR(hit.point.x, 3.5f, 1e-3f);
    EXPECT_NEAR(hit.distance, 3.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.x, -1.f, 1e-4f);

    EXPECT_FALSE(world().Raycast(Vec3(0.f), Vec3(1, 0, 0), 3.4f));  // too short
    EXPECT_TRUE(Physics::Raycast(scene, Vec3(0.f), Vec3(1, 0, 0), 3.6f));

    const auto all = world().RaycastAll(Vec3(0.f), Vec3(1, 0, 0));
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].object, b);
    EXPECT_EQ(all[1].object, c);
    EXPECT_NEAR(all[1].distance, 5.5f, 1e-3f);
}

TEST_F(RaycastTest, LayerMaskSelectsTheLayersThatCanBeHit) {
    Row();
    b->GetComponent<Collider>()->SetLayer(5);
    c->GetComponent<Collider>()->SetLayer(kIgnoreRaycastLayer);
    struct Case {
        uint32_t mask;
        GameObject* expected;
    };
    const Case cases[] = {
        {kAllLayers, b},
        {kAllLayers & ~(1u << 5), c},
        {kDefaultRaycastLayers & ~(1u << 5), nullptr},
        {1u << 5, b},
    };
    for (const Case& k : cases) {
        RaycastHit hit;
        const bool any = world().Raycast(Vec3(-0.1f, 0, 0.1f), Vec3(1, 0, 0), kMaxRayDistance, k.mask, &hit);
        EXPECT_EQ(any ? hit.object : nullptr, k.expected) << std::hex << k.mask;
    }
}

TEST_F(RaycastTest, MeshHitInterpolatesTheTriangleUv) {
    GameObject* ground = scene.NewObject("Ground");
    ground->transform().SetPosition(Vec3(10, 0, 0));
    ground->transform().SetLocalScale(Vec3(2.f));
    ground->AddComponent<MeshCollider>()->SetMesh({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 2},
                                                  {{0, 0}, {1, 0}, {0, 1}});
    RaycastHit hit;
    // Local (0.25, 0, 0.5) of the scaled, moved triangle; hit from above and from below.
    for (float fromY : {1.f, -1.f}) {
        ASSERT_TRUE(world().Raycast(Vec3(10.5f, fromY, 1.f), Vec3(0, -fromY, 0), hit)) << fromY;
        EXPECT_NEAR(hit.textureCoord.x, 0.25f, 1e-4f);
        EXPECT_NEAR(hit.textureCoord.y, 0.5f, 1e-4f);
        EXPECT_NEAR(hit.point.y, 0.f, 1e-5f);
        EXPECT_NEAR(hit.normal.y, fromY, 1e-5f);  // faces the ray's origin
    }
    EXPECT_FALSE(world().Raycast(Vec3(11.9f, 1, 1.9f), Vec3(0, -1, 0)));  // outside the triangle
}

TEST_F(RaycastTest, BoxHitGivesTheUvOfTheFace) {
    GameObject* box = Box("Crate", Vec3(0.f), Vec3(2.f));
    box->transform().SetRotation(AngleAxis(90.f, Vec3(0, 1, 0)));  // local +z now faces world +x
    struct Case {
        const char* face;
        Vec3 origin, direction;
        Vec2 uv;
    };
    const Case cases[] = {
        // Looking at local +z from outside: u runs along local -x, v along +y.
        {"+z", {5, -0.5f, 0.5f}, {-1, 0, 0}, {0.75f, 0.25f}},
        // Top: u along local +x, v along local +z.
        {"+y", {0.5f, 5, 0.25f}, {0, -1, 0}, {0.375f, 0.75f}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.face);
        RaycastHit hit;
        ASSERT_TRUE(world().Raycast(k.origin, k.direction, hit));
        EXPECT_NEAR(hit.textureCoord.x, k.uv.x, 1e-3f);
        EXPECT_NEAR(hit.textureCoord.y, k.uv.y, 1e-3f);
    }
}

// Boxes, spheres and capsules are hit where they are, rotated and scaled, on the sides and the caps
// of a capsule, within the millimetre the casts allow; a ray starting inside one does not hit it.
TEST_F(RaycastTest, RotatedAndScaledPrimitivesAreHitWhereTheyAre) {
    enum class Shape { Box, Sphere, Capsule };
    struct Case {
        const char* name;
        Shape shape;
        Vec3 euler, scale, origin;
        bool hits;
        float distance;
        Vec3 normal;
    };
    const Case cases[] = {
        {"box turned a quarter", Shape::Box, Vec3(0, 90, 0), Vec3(1.f), Vec3(0.f), true, 4.f, Vec3(0, 0, -1)},
        {"box turned an eighth", Shape::Box, Vec3(0, 45, 0), Vec3(1.f), Vec3(0.f), true,
         5.f - std::sqrt(2.f) * 0.5f, Vec3(0.f)},
        {"box stretched", Shape::Box, Vec3(0.f), Vec3(0.5f, 1, 3), Vec3(0.f), true, 3.5f, Vec3(0, 0, -1)},
        {"box missed beside", Shape::Box, Vec3(0.f), Vec3(1.f), Vec3(1.01f, 0, 0), false, 0.f, Vec3(0.f)},
        {"sphere scaled", Shape::Sphere, Vec3(0.f), Vec3(2.f), Vec3(0.f), true, 4.f, Vec3(0, 0, -1)},
        {"sphere off centre", Shape::Sphere, Vec3(0.f), Vec3(2.f), Vec3(0.6f, 0, 0), true, 4.2f,
         Vec3(0.6f, 0, -0.8f)},
        {"sphere from inside", Shape::Sphere, Vec3(0.f), Vec3(2.f), Vec3(0, 0, 4.5f), false, 0.f, Vec3(0.f)},
        {"capsule side", Shape::Capsule, Vec3(0.f), Vec3(1.f), Vec3(0.9f, 0, 0), true, 4.5f, Vec3(0, 0, -1)},
        {"capsule cap", Shape::Capsule, Vec3(0.f), Vec3(1.f), Vec3(1.4f, 0, 0), true, 4.7f,
         Vec3(0.8f, 0, -0.6f)},
        {"capsule turned upright", Shape::Capsule, Vec3(0, 0, 90), Vec3(1.f), Vec3(0.f, 1.4f, 0), true, 4.7f,
         Vec3(0, 0.8f, -0.6f)},
        {"capsule missed past the cap", Shape::Capsule, Vec3(0.f), Vec3(1.f), Vec3(1.6f, 0, 0), false, 0.f,
         Vec3(0.f)},
        {"capsule from inside its cap", Shape::Capsule, Vec3(0.f), Vec3(1.f), Vec3(1.2f, 0, 4.8f), false, 0.f,
         Vec3(0.f)},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Scene local;
        auto& physics = local.EnsureSystem<PhysicsWorld>();
        GameObject* o = local.NewObject("Shape");
        o->transform().SetPosition(Vec3(0, 0, 5));
        o->transform().SetLocalEulerAngles(k.euler);
        o->transform().SetLocalScale(k.scale);
        if (k.shape == Shape::Box) {
            o->AddComponent<BoxCollider>()->SetSize(Vec3(2, 1, 1));
        } else if (k.shape == Shape::Sphere) {
            o->AddComponent<SphereCollider>()->SetRadius(0.5f);
        } else {
            auto* capsule = o->AddComponent<CapsuleCollider>();
            capsule->SetDirection(0);  // along x: the segment from -1 to 1
            capsule->SetRadius(0.5f);
            capsule->SetHeight(3.f);
        }
        RaycastHit hit;
        const bool any = physics.Raycast(k.origin, Vec3(0, 0, 1), hit);
        ASSERT_EQ(any, k.hits);
        EXPECT_EQ(physics.RaycastAll(k.origin, Vec3(0, 0, 1)).size(), k.hits ? 1u : 0u);
        if (!k.hits) continue;
        EXPECT_NEAR(hit.distance, k.distance, 1.2e-3f);
        EXPECT_LE(hit.distance, k.distance + 1e-5f) << "never behind the surface";
        EXPECT_NEAR(hit.point.z, hit.distance, 1e-5f);
        if (k.normal != Vec3(0.f)) {
            EXPECT_NEAR(hit.normal.x, k.normal.x, 5e-3f);
            EXPECT_NEAR(hit.normal.y, k.normal.y, 5e-3f);
            EXPECT_NEAR(hit.normal.z, k.normal.z, 5e-3f);
        }
    }
}

TEST_F(RaycastTest, HitsABodysChildCollidersWhereverTheBodyAndThePartsMove) {
    for (bool compound : {false, true}) {
        SCOPED_TRACE(compound ? "compound" : "single collider");
        Scene local;
        auto& physics = local.EnsureSystem<PhysicsWorld>();
        GameObject* root = local.NewObject("Mouse");
        root->transform().SetPosition(Vec3(0, 0, 3));
        auto* body = root->AddComponent<RigidBody>();
        body->isKinematic = true;
        GameObject* part = local.NewObject("Body", &root->transform());
        part->SetTag("Biology");
        auto* sphere = part->AddComponent<SphereCollider>();
        sphere->SetRadius(0.25f);
        if (compound) {
            GameObject* tail = local.NewObject("Tail", &root->transform());
            tail->transform().SetLocalPosition(Vec3(1, 0, 0));
            tail->AddComponent<BoxCollider>()->SetSize(Vec3(0.1f));
        }
        RaycastHit hit;
        ASSERT_TRUE(physics.Raycast(Vec3(0.f), Vec3(0, 0, 1), hit));
        EXPECT_EQ(hit.collider, sphere);
        EXPECT_EQ(hit.rigidBody, body);
        EXPECT_EQ(hit.tag, "Biology");
        EXPECT_NEAR(hit.distance, 2.75f, 1e-3f);

        // Queries see the poses of the last step: the body moved, then a part within it.
        root->transform().SetPosition(Vec3(0, 0, 5));
        local.Frame(Time::fixedDeltaTime());
        ASSERT_TRUE(physics.Raycast(Vec3(0.f), Vec3(0, 0, 1), hit));
        EXPECT_NEAR(hit.distance, 4.75f, 1e-3f);
        part->transform().SetLocalPosition(Vec3(0, 0, 1));
        local.Frame(Time::fixedDeltaTime());
        ASSERT_TRUE(physics.Raycast(Vec3(0.f), Vec3(0, 0, 1), hit));
        EXPECT_NEAR(hit.distance, 5.75f, 1e-3f);
    }
}

// Parts of a compound moved in the same step, one far outside the compound's old bounds, are all
// found where they went; a part moved under another body belongs to that body from then on.
TEST_F(RaycastTest, CompoundPartsMovedTogetherAndPartsChangingBodiesAreFoundWhereTheyAre) {
    Scene local;
    auto& physics = local.EnsureSystem<PhysicsWorld>();
    auto makeBody = [&](const char* name, const Vec3& at) {
        GameObject* root = local.NewObject(name);
        root->transform().SetPosition(at);
        root->AddComponent<RigidBody>()->isKinematic = true;
        return root;
    };
    GameObject* mouse = makeBody("Mouse", Vec3(0, 0, 3));
    GameObject* cat = makeBody("Cat", Vec3(0, 10, 3));
    GameObject* head = local.NewObject("Head", &mouse->transform());
    head->AddComponent<BoxCollider>()->SetSize(Vec3(0.2f));
    GameObject* tail = local.NewObject("Tail", &mouse->transform());
    tail->transform().SetLocalPosition(Vec3(0.5f, 0, 0));
    tail->AddComponent<BoxCollider>()->SetSize(Vec3(0.2f));
    GameObject* paw = local.NewObject("Paw", &mouse->transform());
    paw->transform().SetLocalPosition(Vec3(-0.5f, 0, 0));
    auto* pawBox = paw->AddComponent<BoxCollider>();
    pawBox->SetSize(Vec3(0.2f));
    local.Frame(Time::fixedDeltaTime());

    // Both tail and paw move this step, the tail 4 m away from the rest.
    tail->transform().SetLocalPosition(Vec3(4.f, 0, 0));
    paw->transform().SetLocalPosition(Vec3(-1.f, 0, 0));
    local.Frame(Time::fixedDeltaTime());
    RaycastHit hit;
    ASSERT_TRUE(physics.Raycast(Vec3(4.f, 0, 0), Vec3(0, 0, 1), hit));
    EXPECT_EQ(hit.object, tail);
    EXPECT_NEAR(hit.distance, 2.9f, 1e-3f);
    ASSERT_TRUE(physics.Raycast(Vec3(-1.f, 0, 0), Vec3(0, 0, 1), hit));
    EXPECT_EQ(hit.object, paw);
    EXPECT_FALSE(physics.Raycast(Vec3(0.5f, 0, 0), Vec3(0, 0, 1), hit));

    // The paw goes to the cat, keeping its local pose.
    paw->transform().SetParent(&cat->transform(), false);
    local.Frame(Time::fixedDeltaTime());
    ASSERT_TRUE(physics.Raycast(Vec3(-1.f, 10, 0), Vec3(0, 0, 1), hit));
    EXPECT_EQ(hit.collider, pawBox);
    EXPECT_EQ(hit.rigidBody, cat->GetComponent<RigidBody>());
    EXPECT_FALSE(physics.Raycast(Vec3(-1.f, 0, 0), Vec3(0, 0, 1), hit));
    // Moving the cat moves the paw; moving the mouse does not.
    cat->transform().SetPosition(Vec3(0, 10, 6));
    mouse->transform().SetPosition(Vec3(0, 0, 8));
    local.Frame(Time::fixedDeltaTime());
    ASSERT_TRUE(physics.Raycast(Vec3(-1.f, 10, 0), Vec3(0, 0, 1), hit));
    EXPECT_NEAR(hit.distance, 5.9f, 1e-3f);
    ASSERT_TRUE(physics.Raycast(Vec3(4.f, 0, 0), Vec3(0, 0, 1), hit));
    EXPECT_NEAR(hit.distance, 7.9f, 1e-3f);
}

// Static colliders are not polled: their transforms tell the world when they move. Whatever way the
// pose changes (a parent moving, a read of the pose in between, two colliders on one object) and
// an edit of a collider's own fields with no move at all, the next step has them where they are.
TEST_F(RaycastTest, StaticCollidersAreFoundWhereverTheyWereMovedOrResized) {
    Scene local;
    auto& physics = local.EnsureSystem<PhysicsWorld>();
    GameObject* shelf = local.NewObject("Shelf");
    GameObject* book = local.NewObject("Book", &shelf->transform());
    book->transform().SetLocalPosition(Vec3(0, 0, 3));
    auto* first = book->AddComponent<BoxCollider>();
    first->SetSize(Vec3(0.5f));
    auto* second = book->AddComponent<BoxCollider>();
    second->SetSize(Vec3(0.5f));
    second->SetCenter(Vec3(2.f, 0, 0));
    local.Frame(Time::fixedDeltaTime());
    RaycastHit hit;
    ASSERT_TRUE(physics.Raycast(Vec3(0.f), Vec3(0, 0, 1), hit));
    EXPECT_NEAR(hit.distance, 2.75f, 1e-3f);

    // The parent moves; the pose is read (as the renderer would) before the step.
    shelf->transform().SetPosition(Vec3(0, 0, 1));
    EXPECT_NEAR(book->transform().position().z, 4.f, 1e-5f);
    local.Frame(Time::fixedDeltaTime());
    ASSERT_TRUE(physics.Raycast(Vec3(0.f), Vec3(0, 0, 1), hit));
    EXPECT_EQ(hit.collider, first);
    EXPECT_NEAR(hit.distance, 3.75f, 1e-3f);
    ASSERT_TRUE(physics.Raycast(Vec3(2.f, 0, 0), Vec3(0, 0, 1), hit));
    EXPECT_EQ(hit.collider, second) << "both colliders of the object follow it";
    EXPECT_NEAR(hit.distance, 3.75f, 1e-3f);

    // Moved twice between steps, then not at all for a few steps.
    book->transform().SetLocalPosition(Vec3(0, 0, 5));
    book->transform().SetLocalPosition(Vec3(0, 0, 6));
    for (int i = 0; i < 3; ++i) local.Frame(Time::fixedDeltaTime());
    ASSERT_TRUE(physics.Raycast(Vec3(0.f), Vec3(0, 0, 1), hit));
    EXPECT_NEAR(hit.distance, 6.75f, 1e-3f);

    // Grown in place.
    first->SetSize(Vec3(2.f));
    local.Frame(Time::fixedDeltaTime());
    ASSERT_TRUE(physics.Raycast(Vec3(0.f), Vec3(0, 0, 1), hit));
    EXPECT_NEAR(hit.distance, 6.f, 1e-3f);

    // One of the two goes away; the other still follows its object.
    second->SetEnabled(false);
    shelf->transform().SetPosition(Vec3(0, 0, 2));
    local.Frame(Time::fixedDeltaTime());
    ASSERT_TRUE(physics.Raycast(Vec3(0.f), Vec3(0, 0, 1), hit));
    EXPECT_NEAR(hit.distance, 7.f, 1e-3f);
    EXPECT_FALSE(physics.Raycast(Vec3(2.f, 0, 0), Vec3(0, 0, 1), hit));
}

// The first hit past what the skip passes over is RaycastAll's first such hit, over a fan of rays
// through boxes, a sphere, a mesh and a moving compound body; a ray that misses the body's bounds
// is never one that hits the body.
TEST_F(RaycastTest, FirstUnskippedHitAndBodyReachAgreeWithRaycastAll) {
    Box("Wall", Vec3(0, 0, 4), Vec3(6, 3, 0.2f));
    Box("Crate", Vec3(-1, 0, 2), Vec3(0.5f));
    GameObject* ball = scene.NewObject("Ball");
    ball->transform().SetPosition(Vec3(1, 0.5f, 2.5f));
    ball->AddComponent<SphereCollider>()->SetRadius(0.3f);
    GameObject* sheet = scene.NewObject("Sheet");
    sheet->transform().SetPosition(Vec3(-3, -1, 3));
    sheet->AddComponent<MeshCollider>()->SetMesh({{0, 0, 0}, {2, 0, 0}, {0, 2, 0}}, {0, 1, 2}, {});
    GameObject* crab = scene.NewObject("Crab");
    crab->transform().SetPosition(Vec3(0.3f, 0, 1.5f));
    auto* body = crab->AddComponent<RigidBody>();
    body->useGravity = false;
    body->SetVelocity(Vec3(0.5f, 0, 0));
    for (const Vec3& at : {Vec3(0.f), Vec3(0.4f, 0.1f, 0)}) {
        GameObject* part = Box("Claw", at, Vec3(0.2f), &crab->transform());
        part->transform().SetLocalPosition(at);
    }
    struct Skip {
        const char* name;
        RaySkip skip;
    };
    const Skip skips[] = {
        {"nothing", [](const Collider&) { return false; }},
        {"the crab", [crab](const Collider& c) { return &c.gameObject().root() == crab; }},
        {"boxes", [](const Collider& c) { return c.kind() == ColliderKind::Box; }},
    };
    int hitCrab = 0, missedBounds = 0;
    for (int frame = 0; frame < 4; ++frame) {
        Step(10);
        for (int i = -12; i <= 12; ++i)
            for (int j = -4; j <= 4; ++j) {
                const Vec3 from(0, 0.05f, 0), dir(0.12f * i, 0.1f * j, 1.f);
                const auto all = world().RaycastAll(from, dir, 6.f);
                for (const Skip& k : skips) {
                    SCOPED_TRACE(std::string(k.name) + " " + std::to_string(i) + "," + std::to_string(j));
                    const auto want = std::find_if(all.begin(), all.end(),
                                                   [&](const RaycastHit& h) { return !k.skip(*h.collider); });
                    RaycastHit got;
                    ASSERT_EQ(world().RaycastFirst(from, dir, 6.f, k.skip, &got), want != all.end());
                    if (want == all.end()) continue;
                    EXPECT_EQ(got.collider, want->collider);
                    EXPECT_FLOAT_EQ(got.distance, want->distance);
                }
                const bool crabHit = std::any_of(
                    all.begin(), all.end(), [&](const RaycastHit& h) { return &h.object->root() == crab; });
                const bool may = world().RayMayHit(*body, from, dir, 6.f);
                EXPECT_TRUE(may || !crabHit) << i << "," << j;
                hitCrab += crabHit;
                missedBounds += !may;
            }
    }
    EXPECT_GT(hitCrab, 10);  // the fan crosses the crab as it moves, and mostly misses it
    EXPECT_GT(missedBounds, 400);
}

// Rays from one origin in one walk find what each ray's own walk finds, the same collider even where
// two boxes lie one on the other (a tie of distances), and in the same order of the ends.
TEST_F(RaycastTest, AFanOfRaysFindsWhatEachRayFindsAlone) {
    Box("Wall", Vec3(0, 0, 4), Vec3(6, 3, 0.2f));
    Box("Twin1", Vec3(1.5f, 0, 2), Vec3(1, 1, 0.2f));
    Box("Twin2", Vec3(1.5f, 0, 2), Vec3(1, 1, 0.2f));
    GameObject* ball = scene.NewObject("Ball");
    ball->transform().SetPosition(Vec3(-1, 0.3f, 2.5f));
    ball->AddComponent<SphereCollider>()->SetRadius(0.3f);
    GameObject* sheet = scene.NewObject("Sheet");
    sheet->transform().SetPosition(Vec3(-3, -1, 3));
    sheet->AddComponent<MeshCollider>()->SetMesh({{0, 0, 0}, {2, 0, 0}, {0, 2, 0}}, {0, 1, 2}, {});
    Body("Crate", Vec3(0.5f, 0.5f, 1), Vec3(0.3f));
    const RaySkip skips[] = {[](const Collider&) { return false; },
                             [](const Collider& c) { return c.gameObject().name() == "Twin2"; }};
    int hits = 0;
    for (int frame = 0; frame < 3; ++frame) {
        Step(5);
        for (const RaySkip& skip : skips)
            for (int i = -10; i <= 10; ++i) {
                const Vec3 from(0.1f * i, 0.05f, 0);
                std::vector<Vec3> ends;
                for (int j = -4; j <= 4; ++j) ends.push_back(Vec3(0.25f * j, 0.2f * i, 5.f));
                ends.push_back(from);  // no length: no hit
                SCOPED_TRACE(i);
                std::vector<std::optional<RaycastHit>> fan;
                ASSERT_NO_FATAL_FAILURE(FanLikeRaysAlone(from, ends, skip, fan));
                hits += static_cast<int>(
                    std::count_if(fan.begin(), fan.end(), [](auto& h) { return h.has_value(); }));
            }
    }
    EXPECT_GT(hits, 300);
}

// A fan through a body of many parts (a human's bones) finds what each ray finds alone, while the
// parts swing through it inside a body that stays put and the skipped collider stirs.
TEST_F(RaycastTest, AFanThroughABodysMovingPartsFindsWhatEachRayFindsAlone) {
    Box("Wall", Vec3(0, 0, 3), Vec3(4, 3, 0.2f));
    GameObject* player = Box("Player", Vec3(0, 0, 0.05f), Vec3(0.1f));
    GameObject* human = scene.NewObject("Human");
    human->transform().SetPosition(Vec3(0.1f, 0, 1.5f));
    human->AddComponent<RigidBody>()->isKinematic = true;
    std::vector<GameObject*> parts;
    for (int i = 0; i < 8; ++i) {
        GameObject* part = scene.NewObject("Part" + std::to_string(i), &human->transform());
        if (i % 2)
            part->AddComponent<CapsuleCollider>()->SetRadius(0.03f);
        else
            part->AddComponent<BoxCollider>()->SetSize(Vec3(0.06f));
        parts.push_back(part);
    }
    const RaySkip skip = [player](const Collider& c) { return &c.gameObject() == player; };
    int partHits = 0, wallHits = 0;
    for (int frame = 0; frame < 40; ++frame) {
        for (size_t j = 0; j < parts.size(); ++j)
            parts[j]->transform().SetLocalPosition(
                Vec3(0.08f * j - 0.3f + 0.015f * frame - 0.3f, 0.04f * j - 0.15f, 0.02f * (j % 3)));
        player->transform().SetPosition(Vec3(0, 0.001f * frame, 0.05f));
        Step();
        const Vec3 from(0.f);
        for (const Vec3& to : {Vec3(0.1f, 0, 5), Vec3(-0.2f, 0.1f, 5), Vec3(0.3f, -0.1f, 5)}) {
            // Four corners round the end, as the camera casts (wider apart than the parts), and one far
            // off to the side.
            const std::vector<Vec3> ends = {to,
                                            to + Vec3(0.4f, 0, 0),
                                            to - Vec3(0.4f, 0, 0),
                                            to + Vec3(0, 0.4f, 0),
                                            to - Vec3(0, 0.4f, 0),
                                            Vec3(2.f, 0, 5)};
            SCOPED_TRACE(frame);
            std::vector<std::optional<RaycastHit>> fan;
            ASSERT_NO_FATAL_FAILURE(FanLikeRaysAlone(from, ends, skip, fan));
            for (const auto& hit : fan)
                if (hit) (&hit->object->root() == human ? partHits : wallHits) += 1;
        }
    }
    EXPECT_GT(partHits, 20);  // the parts cross the rays often, and the rays between them reach the wall
    EXPECT_GT(wallHits, 20);
}

// A fan that passes over some parts of a body (and a whole collider round its origin) still
// finds what each ray finds alone: the parts it may hit stay in, however the others lie.
TEST_F(RaycastTest, AFanPassingOverSomePartsOfABodyFindsWhatEachRayFindsAlone) {
    Box("Wall", Vec3(0, 0, 3), Vec3(4, 3, 0.2f));
    GameObject* player = Box("Player", Vec3(0, 0, 0.05f), Vec3(0.1f));
    GameObject* human = scene.NewObject("Human");
    human->transform().SetPosition(Vec3(0.1f, 0, 1.5f));
    human->AddComponent<RigidBody>()->isKinematic = true;
    std::vector<GameObject*> parts;
    for (int i = 0; i < 8; ++i) {
        GameObject* part = scene.NewObject(i % 2 ? "Passed" : "Part", &human->transform());
        part->transform().SetLocalScale(Vec3(0.06f));  // unit shapes, 6 cm
        if (i % 3)
            part->AddComponent<BoxCollider>();
        else
            part->AddComponent<SphereCollider>();
        parts.push_back(part);
    }
    const RaySkip skip = [player](const Collider& c) {
        return &c.gameObject() == player || c.gameObject().name() == "Passed";
    };
    int partHits = 0;
    for (int frame = 0; frame < 30; ++frame) {
        for (size_t j = 0; j < parts.size(); ++j)
            parts[j]->transform().SetLocalPosition(
                Vec3(0.05f * j - 0.5f + 0.02f * frame, 0.03f * j - 0.1f, 0.03f * (j % 2)));
        Step();
        const Vec3 from(0.f);
        for (const Vec3& to : {Vec3(0.1f, 0, 5), Vec3(-0.2f, 0.1f, 5), Vec3(0.3f, -0.05f, 5)}) {
            const std::vector<Vec3> ends = {to, to + Vec3(0.1f, 0, 0), to - Vec3(0.1f, 0, 0),
                                            to + Vec3(0, 0.1f, 0), to - Vec3(0, 0.1f, 0)};
            SCOPED_TRACE(frame);
            std::vector<std::optional<RaycastHit>> fan;
            ASSERT_NO_FATAL_FAILURE(FanLikeRaysAlone(from, ends, skip, fan));
            for (const auto& hit : fan) {
                if (!hit) continue;
                EXPECT_NE(hit->object->name(), "Passed");
                partHits += &hit->object->root() == human;
            }
        }
    }
    EXPECT_GT(partHits, 20);
}

// A fan told to stop casts its rays in order up to the hit that stops it: those hits are the
// fan's own, and the rays after it are left without one.
TEST_F(RaycastTest, AFanStopsAtTheFirstHitItsCallerTakesAsAnAnswer) {
    Box("Near", Vec3(0, 0, 1), Vec3(0.2f, 1, 0.1f));
    Box("Far", Vec3(0, 0, 3), Vec3(4, 1, 0.1f));
    const Vec3 from(0.f);
    // Hits: Near (0.95 m), Far (3.1 m), none (up), Far, Near.
    const std::vector<Vec3> ends = {{0, 0, 5}, {1.5f, 0, 5}, {0, 5, 0}, {-1.5f, 0, 5}, {0.1f, 0, 5}};
    const RaySkip skip = [](const Collider&) { return false; };
    std::vector<std::optional<RaycastHit>> all;
    world().RaycastFirstFan(from, ends, skip, all);
    ASSERT_TRUE(all[0] && all[1] && !all[2] && all[3] && all[4]);
    ASSERT_LT(all[0]->distance, 1.f);
    ASSERT_GT(all[1]->distance, 2.f);
    struct Case {
        const char* what;
        std::function<bool(float distance, int asked)> stops;
        size_t cast;  // rays cast
        int asked;    // hits the stop was asked of
    };
    const Case cases[] = {
        {"never", [](float, int) { return false; }, 5, 4},
        {"at the first hit", [](float, int) { return true; }, 1, 1},
        {"at the first far hit", [](float d, int) { return d > 2.f; }, 2, 2},
        {"at the fourth hit, on the last ray", [](float, int asked) { return asked == 4; }, 5, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int asked = 0;
        const RayFanStop stop = [&](const RaycastHit& h) { return c.stops(h.distance, ++asked); };
        std::vector<std::optional<RaycastHit>> fan;
        world().RaycastFirstFan(from, ends, skip, fan, kDefaultRaycastLayers, stop);
        ASSERT_EQ(fan.size(), ends.size());
        for (size_t k = 0; k < ends.size(); ++k) {
            SCOPED_TRACE(k);
            ASSERT_EQ(fan[k].has_value(), k < c.cast && all[k].has_value());
            if (!fan[k]) continue;
            EXPECT_EQ(fan[k]->collider, all[k]->collider);
            EXPECT_EQ(fan[k]->distance, all[k]->distance);
        }
        EXPECT_EQ(asked, c.asked) << "asked of each hit, never of a miss";
    }
}

TEST_F(RaycastTest, OverlapSphereFindsRealOverlapsOnly) {
    GameObject* near = Box("Near", Vec3(0.5f, 0, 0), Vec3(0.5f));
    Box("Corner", Vec3(0.7f, 0.7f, 0.7f), Vec3(0.6f));  // bounding boxes overlap, shapes do not
    GameObject* volume = Box("Volume", Vec3(-0.6f, 0, 0), Vec3(0.5f));
    volume->GetComponent<Collider>()->SetTrigger(true);
    auto found = world().OverlapSphere(Vec3(0.f), 0.5f);
    std::vector<GameObject*> objects;
    for (Collider* c : found) objects.push_back(&c->gameObject());
    std::sort(objects.begin(), objects.end());
    std::vector<GameObject*> expected{near, volume};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(objects, expected);
    EXPECT_EQ(world().OverlapSphere(Vec3(0.f), 0.5f, kAllLayers, false).size(), 1u);
}

}  // namespace
}  // namespace ph
