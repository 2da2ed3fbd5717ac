// The camera keeps out of solids: in a small room it moves onto a wall between it and the player at
// once and eases back out, and in the real house, over creature poses on the floors, walls and
// ceilings of every room and the whole orbit, it never ends inside a collider, outside the house or
// with anything between it and the creature.
#include "camera/camera_collider.h"

#include "camera/mobile_vision_input.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/render/camera.h"
#include "player_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace ph {
namespace {

// A camera on a rig 0.5 m behind the player (-z) and 0.1 m up, its collider watching the player.
CameraCollider* CameraBehind(Scene& scene, GameObject& player) {
    GameObject* cam = scene.NewObject("MainCamera");
    auto* rig = cam->AddComponent<FreeLookRig>();
    rig->follow = Ref<Transform>(&player.transform(), player.lifeToken());
    rig->orbits = {{0.1f, 0.5f}, {0.1f, 0.5f}, {0.1f, 0.5f}};
    auto* collider = cam->AddComponent<CameraCollider>();
    collider->player = Ref<Transform>(&player.transform(), player.lifeToken());
    collider->playerLift = 0.f;
    return collider;
}

TEST(CameraColliderRoom, AWallInBetweenMovesTheCameraOntoItAtOnceAndItEasesBackOut) {
    test::ResetWorld();
    Scene scene;
    test::AddBox(scene, "Floor", Vec3(0, -0.05f, 0), Vec3(4, 0.1f, 4));
    GameObject* player = scene.NewObject("Player");
    player->transform().SetPosition(Vec3(0, 0, 0));
    CameraCollider* collider = CameraBehind(scene, *player);
    GameObject* cam = &collider->gameObject();
    scene.Frame(1 / 60.f);
    const float full = std::sqrt(0.5f * 0.5f + 0.1f * 0.1f);
    EXPECT_NEAR(glm::distance(cam->transform().position(), Vec3(0, 0.1f, -0.5f)), 0.f, 1e-4f)
        << "at its offset";

    GameObject* wall = test::AddBox(scene, "Wall", Vec3(0, 0.5f, -0.3f), Vec3(2, 1, 0.02f));
    scene.Frame(1 / 60.f);
    const Vec3 at = cam->transform().position();
    EXPECT_GT(at.z, -0.29f) << "in front of the wall's near face in the same frame";
    EXPECT_NEAR(collider->distance(), 0.29f * full / 0.5f - collider->clearance, 0.01f);

    scene.Destroy(wall);
    scene.Frame(1 / 60.f);
    EXPECT_LT(collider->distance(), full * 0.8f) << "no jump back out";
    for (int i = 0; i < 180; ++i) scene.Frame(1 / 60.f);
    EXPECT_NEAR(collider->distance(), full, 0.01f) << "back at its offset";
    scene.Clear(false);
}

// With no room on the line (a wall right behind the creature), the camera looks from further out
// of the surface the creature stands on: the first way round with room enough, or the one with
// the most room.
TEST(CameraColliderRoom, PressedAgainstAWallItSwingsToTheFirstWayWithRoom) {
    struct Case {
        const char* what;
        float wallZ;  // the wall's face towards the creature (z < 0)
        float wallTop;
        float ceilingY;  // the underside of a board overhead
        bool ledges;     // two ledges at 0.12 m either side of the way up, 2 mm clear of it
        bool straightUp;
        float minRoom, maxRoom;  // the camera's distance from the creature
    };
    const Case cases[] = {
        {"a high wall a little behind: round over it", -0.02f, 2.f, 2.f, false, false, 0.04f, 0.06f},
        {"a low wall at its back under a board: straight up to the board", -0.004f, 0.03f, 0.3f, false, true,
         0.25f, 0.28f},
        // Only the fan's side rays meet them: the room is theirs, not the middle line's.
        {"the same with ledges beside the way up", -0.004f, 0.03f, 0.3f, true, true, 0.06f, 0.1f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::ResetWorld();
        Scene scene;
        test::AddBox(scene, "Floor", Vec3(0, -0.05f, 0), Vec3(4, 0.1f, 4));
        test::AddBox(scene, "Wall", Vec3(0, c.wallTop / 2, c.wallZ - 0.01f), Vec3(4, c.wallTop, 0.02f));
        test::AddBox(scene, "Board", Vec3(0, c.ceilingY + 0.01f, 0), Vec3(4, 0.02f, 4));
        if (c.ledges)
            for (float side : {-1.f, 1.f})
                test::AddBox(scene, "Ledge", Vec3(0.026f * side, 0.13f, 0), Vec3(0.048f, 0.02f, 0.1f));
        GameObject* player = scene.NewObject("Player");
        CameraCollider* collider = CameraBehind(scene, *player);
        GameObject* cam = &collider->gameObject();
        scene.Frame(1 / 60.f);
        const Vec3 at = cam->transform().position();
        SCOPED_TRACE(testing::Message() << "camera at " << at.x << ", " << at.y << ", " << at.z);
        EXPECT_GE(glm::length(at), c.minRoom);
        EXPECT_LE(glm::length(at), c.maxRoom);
        EXPECT_GT(at.z, c.wallZ) << "on the creature's side of the wall";
        if (c.straightUp)
            EXPECT_LT(glm::length(Vec2(at.x, at.z)), 0.002f);
        else
            EXPECT_LT(at.z, -0.002f) << "still looking from behind";
        PhysicsWorld* world = scene.GetSystem<PhysicsWorld>();
        EXPECT_FALSE(world->Raycast(Vec3(0.f), at, glm::length(at))) << "a clear view";
        EXPECT_TRUE(world->OverlapSphere(at, 0.01f, kAllLayers, false).empty()) << "not inside a solid";
        scene.Clear(false);
    }
}

class CameraInTheHouse : public testing::Test {
protected:
    void SetUp() override {
        test::ResetWorld();
        test::LoadHouse(scene, GameMode::Cockroach);
        roach = test::ScenePlayer(scene);
        test::RunFrames(scene, 2);
        Camera* cam = Camera::Main(scene);
        ASSERT_NE(cam, nullptr);
        camera = &cam->transform();
        rig = cam->GetComponent<FreeLookRig>();
        ASSERT_NE(rig, nullptr);
        collider = cam->GetComponent<CameraCollider>();
        ASSERT_NE(collider, nullptr);
        world = scene.GetSystem<PhysicsWorld>();
    }
    void TearDown() override { scene.Clear(false); }

    // Nothing solid around the lens, inside the house's walls, and a clear view of the creature.
    void ExpectGoodView(const char* where) {
        const Vec3 c = camera->position(), r = roach.position(), u = roach.transform().up();
        SCOPED_TRACE(testing::Message() << where << "; creature at " << r.x << ", " << r.y << ", " << r.z
                                        << " up " << u.x << ", " << u.y << ", " << u.z);
        // Within the outer walls' outer faces: a creature on a window pane sits in the wall's depth.
        EXPECT_TRUE(c.x > -6.2f && c.x < 6.2f && c.z > -4.2f && c.z < 4.2f && c.y > 0.f && c.y < 2.6f)
            << "outside the house at " << c.x << ", " << c.y << ", " << c.z;
        for (Collider* hit : world->OverlapSphere(c, 0.01f, kAllLayers, false))
            if (&hit->gameObject().root() != roach.root)
                ADD_FAILURE() << "inside " << hit->gameObject().name() << " at " << c.x << ", " << c.y << ", "
                              << c.z;
        // The line the collider keeps clear: to the creature's back.
        const Vec3 from = roach.position() + roach.transform().up() * collider->playerLift;
        for (const RaycastHit& h : world->RaycastAll(from, c - from, glm::distance(from, c)))
            if (&h.object->root() != roach.root) {
                ADD_FAILURE() << h.object->root().name() << "/" << h.object->name()
                              << " hides the creature; camera at " << c.x << ", " << c.y << ", " << c.z;
                break;
            }
    }

    Scene scene;
    test::Creature roach;
    Transform* camera = nullptr;
    FreeLookRig* rig = nullptr;
    CameraCollider* collider = nullptr;
    PhysicsWorld* world = nullptr;
};

TEST_F(CameraInTheHouse, NeverInsideASolidNorOutsideTheHouseWhereverTheCreatureIsAndTheViewTurns) {
    struct Room {
        const char* name;
        float x0, x1, z0, z1;
    } rooms[] = {{"living room", -6.f, -1.06f, -4.f, 0.44f},
                 {"bedroom", -6.f, -1.06f, 0.56f, 4.f},
                 {"kitchen", 1.06f, 6.f, -4.f, -0.06f},
                 {"girl's room", 1.06f, 6.f, 0.06f, 4.f},
                 {"hallway", -0.94f, 0.94f, -4.f, 4.f}};
    struct Pose {
        std::string where;
        Vec3 at;
        Quat rotation;
    };
    std::vector<Pose> poses;
    for (const Room& r : rooms) {
        const Vec3 mid((r.x0 + r.x1) / 2, 0.f, (r.z0 + r.z1) / 2);
        // Floor: the middle and near each wall, facing along the room and into the wall.
        const Vec3 toWalls[] = {{1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}};
        for (const Vec3& d : toWalls) {
            const float reach = std::abs(d.x) > 0 ? (r.x1 - r.x0) / 2 - 0.06f : (r.z1 - r.z0) / 2 - 0.06f;
            const float yaw = std::atan2(d.x, d.z) * kRad2Deg;
            poses.push_back(
                {std::string(r.name) + " floor by a wall", mid + d * reach, AngleAxis(yaw, Vec3(0, 1, 0))});
            poses.push_back(
                {std::string(r.name) + " floor", mid + d * 0.3f, AngleAxis(yaw + 45.f, Vec3(0, 1, 0))});
            // Walls: a metre up the first solid wall that way, heading up.
            RaycastHit hit;
            const Vec3 eye = mid + Vec3(0, 1.f, 0);
            if (world->Raycast(eye, d, hit, 6.f) && std::abs(hit.normal.y) < 0.1f)
                poses.push_back({std::string(r.name) + " wall (" + hit.object->name() + ")", hit.point,
                                 LookRotation(Vec3(0, 1, 0), hit.normal)});
            // Ceiling, upside down, heading towards the wall.
            poses.push_back({std::string(r.name) + " ceiling", mid + d * 0.5f + Vec3(0, 2.6f, 0),
                             LookRotation(d, Vec3(0, -1, 0))});
        }
    }
    ASSERT_GT(poses.size(), 50u);
    int tried = 0;
    for (const Pose& p : poses) {
        // Furniture may stand on the spot: a creature cannot be there.
        bool taken = false;
        for (Collider* c :
             world->OverlapSphere(p.at + p.rotation * Vec3(0, 0.008f, 0), 0.006f, kAllLayers, false))
            taken |= &c->gameObject().root() != roach.root;
        if (taken) continue;
        ++tried;
        roach.root->transform().SetPositionAndRotation(p.at, p.rotation);
        roach.body->SetVelocity(Vec3(0.f));
        // The whole orbit, high and low, a frame or two per step: the view may swing anywhere.
        for (int step = 0; step < 12; ++step) {
            rig->xAxisValue = 30.f * static_cast<float>(step);
            rig->yAxisValue = step % 3 == 0 ? 0.f : step % 3 == 1 ? 0.5f : 1.f;
            test::RunFrames(scene, 2);
            ExpectGoodView(p.where.c_str());
            if (HasFailure()) return;
        }
    }
    EXPECT_GT(tried, 50);
}

}  // namespace
}  // namespace ph
