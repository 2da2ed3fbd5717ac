/*
 * Checks baking a navigation mesh from the colliders and area volumes of a live scene. The two
 * rooms are rebuilt from boxes in a fresh scene for each case, something is added or altered, and
 * the scene is baked. The outcome is judged through the mesh the scene then holds: whether a route
 * passes the door, or, after a failed bake, which mesh is left and what the message names.
 */
#include "nav_fixture.h"
#include "platform/nav/nav_area_volume.h"
#include "platform/nav/nav_mesh_system.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/scene.h"

#include <gtest/gtest.h>

#include <functional>

namespace ph {
namespace {

// The position is set on the object and the size on the collider, so the box is centred on its
// object.
BoxCollider* AddBox(Scene& scene, const char* name, const Vec3& center, const Vec3& size) {
    GameObject* o = scene.NewObject(name);
    o->transform().SetPosition(center);
    auto* box = o->AddComponent<BoxCollider>();
    box->SetSize(size);
    return box;
}

// The two-room fixture built from colliders, with something standing in the doorway.
void BuildRooms(Scene& scene) {
    const float wallH = 2.6f;
    // Centred 0.05 m down and 0.1 m thick, which puts the walking surface at y = 0. It spans x
    // from 0 to 8.2 and z from 0 to 4.
    AddBox(scene, "Floor", {4.1f, -0.05f, 2.f}, {8.2f, 0.1f, 4.f});
    // Centre and length are both derived from the door edge, so this piece runs from z = 0 to
    // kDoorZ0 and the next from kDoorZ1 to 4, leaving the gap between them.
    AddBox(scene, "WallSouth", {4.1f, wallH / 2, test::kDoorZ0 / 2}, {0.2f, wallH, test::kDoorZ0});
    AddBox(scene, "WallNorth", {4.1f, wallH / 2, (4.f + test::kDoorZ1) / 2},
           {0.2f, wallH, 4.f - test::kDoorZ1});
    // A 2 m box scaled by 2 covers 4 m: x from 4.2 to 8.2 and z from 0 to 4, the whole floor
    // beyond the wall.
    GameObject* kitchen = scene.NewObject("Kitchen");
    kitchen->transform().SetPosition({6.2f, 0.f, 2.f});
    kitchen->transform().SetLocalScale({2.f, 1.f, 2.f});  // the volume's box scales with its object
    auto* volume = kitchen->AddComponent<NavAreaVolume>();
    volume->area = "WalkableKitchenRoom";
    volume->size = {2.f, 1.f, 2.f};
}

TEST(NavSceneBakeTest, OnlyStaticSolidActiveCollidersBlock) {
    struct Case {
        const char* what;
        std::function<void(BoxCollider&)> make;
        bool doorOpen;
    };
    const Case cases[] = {
        {"static box", [](BoxCollider&) {}, false},
        {"trigger", [](BoxCollider& b) { b.SetTrigger(true); }, true},
        {"kinematic body",
         [](BoxCollider& b) { b.gameObject().AddComponent<RigidBody>()->isKinematic = true; }, true},
        {"disabled collider", [](BoxCollider& b) { b.SetEnabled(false); }, true},
        {"inactive object", [](BoxCollider& b) { b.gameObject().SetActive(false); }, true},
    };
    for (const Case& c : cases) {
        Scene scene;
        BuildRooms(scene);
        // Stands in the doorway from z = 1.5 to 2.5 and reaches past both wall faces. The change
        // is made before the bake, which therefore sees the box in its final state.
        c.make(*AddBox(scene, "Blocker", {4.1f, 1.f, 2.f}, {0.6f, 2.f, 1.f}));
        const Result<NavBake> r = BakeFromScene(scene);
        ASSERT_TRUE(r.ok()) << c.what << ": " << r.message();
        NavMesh* mesh = SceneNavMesh(scene);
        // The scene must hand out the very mesh this bake returned, not a copy.
        ASSERT_EQ(mesh, r->navMesh.get()) << c.what;
        NavPath path;
        EXPECT_EQ(mesh->FindPath({1.f, 0.f, 0.5f}, {7.f, 0.f, 0.5f}, &path), c.doorOpen) << c.what;
        EXPECT_EQ(mesh->AreaAt({7.f, 0.f, 3.f}), kNavAreaKitchenRoom) << c.what;
        EXPECT_EQ(mesh->AreaAt({2.f, 0.f, 2.f}), kNavAreaWalkable) << c.what;
    }
}

TEST(NavSceneBakeTest, FailedBakeKeepsThePreviousMesh) {
    Scene scene;
    BuildRooms(scene);
    ASSERT_TRUE(BakeFromScene(scene).ok());
    NavMesh* before = SceneNavMesh(scene);
    // An area name the bake does not know makes it fail with the geometry still valid.
    scene.NewObject("Odd")->AddComponent<NavAreaVolume>()->area = "Attic";
    const Result<NavBake> r = BakeFromScene(scene);
    EXPECT_FALSE(r.ok());
    EXPECT_NE(r.message().find("Attic"), std::string::npos);
    EXPECT_EQ(SceneNavMesh(scene), before);
}

// A collider flung a trillion metres out once overflowed the grid size and asked Recast for a
// continent; now the bake refuses it, naming the object.
TEST(NavSceneBakeTest, GeometryOutsideTheWorldFailsNamingTheObject) {
    // The last value is far smaller and negative: 300 km out is refused as well, on either side of
    // the origin.
    for (const float x : {1e12f, 1e29f, -3e5f}) {
        SCOPED_TRACE(x);
        Scene scene;
        BuildRooms(scene);
        // Parented to the floor so that the message has to give the path from the root, not just
        // the object's own name.
        GameObject* shelf = scene.NewObject("Shelf", &scene.Find("Floor")->transform());
        shelf->AddComponent<BoxCollider>()->SetSize({1.f, 1.f, 1.f});
        shelf->transform().SetPosition({x, 0.f, 0.f});
        const Result<NavBake> r = BakeFromScene(scene);
        ASSERT_FALSE(r.ok());
        EXPECT_NE(r.message().find("'Floor/Shelf' lies outside the world"), std::string::npos) << r.message();
        // This scene had no earlier bake, so a failed one leaves it without a mesh.
        EXPECT_EQ(SceneNavMesh(scene), nullptr);
    }
}

}  // namespace
}  // namespace ph
