// The real game scenes, loaded the way the game loads them: the named content the game looks up, a
// navmesh that reaches the front door from every room, furniture a cockroach can stand on, and
// doors that swing into the room they belong to.

#include "app/engine_registration.h"
#include "core/core_components.h"
#include "platform/anim/animator.h"
#include "platform/anim/animator_controller.h"
#include "platform/content/load_steps.h"
#include "platform/content/scene_loader.h"
#include "platform/nav/nav_area_volume.h"
#include "platform/nav/nav_mesh_system.h"
#include "platform/physics/physics.h"
#include "platform/render/image_io.h"
#include "platform/render/offscreen_context.h"
#include "platform/render/render.h"
#include "platform/render/renderer.h"
#include "platform/scene/scene.h"
#include "platform/scene/time.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace ph {
namespace {

constexpr float kDt = 1.f / 60.f;

const char* const kRoutes[] = {"ManPath",          "WomanPath",          "GirlPath",
                               "ExpertPath1",      "ExpertPath2",        "BedroomPath",
                               "MouseBedroomPath", "MouseChildroomPath", "MouseKitchenroomPath"};
const char* const kMarkers[] = {"ManBedPos",     "ManSleepPos", "WomanBedPos",
                                "WomanSleepPos", "GirlBedPos",  "GirlSleepPos"};
const char* const kViews[] = {"View_LivingRoom", "View_Kitchen",  "View_Bedroom",  "View_ChildRoom",
                              "View_Hallway",    "View_TableTop", "View_Cockroach"};
const char* const kDoors[] = {"Door_Front", "Door_Bedroom", "Door_Kitchen", "Door_ChildRoom"};

void Register() {
    static bool done = false;
    if (done) return;
    done = true;
    RegisterAllComponents(TypeRegistry::Global());
    // The scenes hold the game manager; registering twice is a no-op once the app does it itself.
    RegisterRenderComponents(TypeRegistry::Global());
    RegisterCoreComponents(TypeRegistry::Global());
    SetContentRoot(PESTHOUSE_CONTENT_DIR);
    LoadSteps::Clear();
    InstallCoreLoadSteps();
    InstallLoadSteps();
}

std::map<std::string, std::unique_ptr<Scene>>& Scenes() {
    static std::map<std::string, std::unique_ptr<Scene>> scenes;
    return scenes;
}

// The scenes go when the tests are done, while the audio mixer and the UI they use still exist.
class ReleaseScenes : public testing::Environment {
public:
    void TearDown() override { Scenes().clear(); }
};
[[maybe_unused]] testing::Environment* const kReleaseScenes =
    testing::AddGlobalTestEnvironment(new ReleaseScenes);

// Both scenes are loaded (and their navmeshes baked) once for the whole run.
Scene& LoadedScene(const std::string& name) {
    auto& slot = Scenes()[name];
    if (!slot) {
        Register();
        Time::Reset();
        slot = std::make_unique<Scene>();
        const Status r = SceneLoader::LoadAndSwitch(name, *slot);
        EXPECT_TRUE(r.ok()) << r.message();
        slot->Frame(kDt);  // starts run
    }
    return *slot;
}

// The transforms a route is built from: the container's active descendants, depth first.
std::vector<Transform*> RouteOf(GameObject& container) {
    std::vector<Transform*> out;
    container.transform().WalkActive([&](Transform& t) { out.push_back(&t); });
    out.erase(out.begin());
    return out;
}

class GameScene : public ::testing::TestWithParam<std::string> {
protected:
    Scene& scene() { return LoadedScene(GetParam()); }
    GameObject& Need(const std::string& name) {
        // A missing object ends the test with this message (gtest reports the exception).
        GameObject* o = scene().Find(name);
        if (!o) throw std::runtime_error(GetParam() + " has no active object named " + name);
        return *o;
    }
    bool Has(const std::string& name) { return scene().Find(name) != nullptr; }
    NavMesh& Mesh() {
        NavMesh* m = SceneNavMesh(scene());
        if (!m) throw std::runtime_error(GetParam() + " has no navmesh");
        return *m;
    }
};

TEST_P(GameScene, HoldsEveryNamedRouteMarkerSpawnPointAndView) {
    for (const char* name : kRoutes) {
        ASSERT_TRUE(Has(name)) << name;
        const std::vector<Transform*> route = RouteOf(Need(name));
        EXPECT_GE(route.size(), 3u) << name;
        // Waypoints are bare points: anything below them would join the route.
        for (Transform* wp : route) EXPECT_EQ(wp->childCount(), 0u) << name << "/" << wp->gameObject().name();
    }
    for (const char* tag : {"ToBedroomPath", "BedroomBed"}) {
        EXPECT_NE(scene().FindWithTag(tag), nullptr) << tag;
    }
    EXPECT_TRUE(Has("GoOutHousePath"));
    for (const char* name : kMarkers) EXPECT_TRUE(Has(name)) << name;
    for (const auto& [prefix, count] : std::vector<std::pair<std::string, int>>{
             {"FoodSpawn", 6}, {"PackSpawn", 4}, {"MouseSpawn", 3}, {"SpiderSpawn", 3}})
        for (int i = 1; i <= count; ++i) EXPECT_TRUE(Has(prefix + std::to_string(i))) << prefix << i;

    // Lights: a directional sun and the lamps the clock switches.
    Light* sun = Has("Sun") ? Need("Sun").GetComponent<Light>() : nullptr;
    ASSERT_NE(sun, nullptr);
    EXPECT_EQ(sun->type, LightType::Directional);
    ASSERT_TRUE(Has("HouseLights"));
    const auto lamps = Need("HouseLights").GetComponentsInChildren<Light>();
    EXPECT_GE(lamps.size(), 8u);
    for (Light* l : lamps) EXPECT_EQ(l->type, LightType::Point) << l->gameObject().name();

    // The sky starts on the day texture; all three exist.
    ASSERT_TRUE(RenderSettings::Of(scene()).skybox->HasTexture("_Tex"));
    for (const char* sky : {"generated/SkyDay", "generated/SkyDusk", "generated/SkyNight"})
        EXPECT_NE(Texture2D::Load(sky), nullptr) << sky;

    // Viewpoints wait disabled; one main camera plays.
    for (const char* name : kViews) {
        ASSERT_TRUE(Has(name)) << name;
        Camera* c = Need(name).GetComponent<Camera>();
        ASSERT_NE(c, nullptr) << name;
        EXPECT_FALSE(c->enabled()) << name;
    }
    EXPECT_NE(Camera::Main(scene()), nullptr);

    // The game finds these by name alone, so each must be the only object of its name.
    std::map<std::string, int> count;
    std::vector<Transform*> stack;
    for (GameObject* root : scene().roots()) stack.push_back(&root->transform());
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        ++count[t->gameObject().name()];
        for (Transform* c : t->children()) stack.push_back(c);
    }
    std::vector<std::string> unique(std::begin(kRoutes), std::end(kRoutes));
    unique.insert(unique.end(), std::begin(kMarkers), std::end(kMarkers));
    unique.insert(unique.end(), std::begin(kViews), std::end(kViews));
    unique.insert(unique.end(),
                  {"GoOutHousePath", "ToBedroomPath", "BedroomBed", "Sun", "HouseLights", "SpawnPoints",
                   "WalkableBedRoom", "WalkableChildRoom", "WalkableKitchenRoom"});
    for (const std::string& name : unique) EXPECT_EQ(count[name], 1) << name;
}

TEST_P(GameScene, DoorsHaveASolidLeafADoorwayTriggerAndAnOpenState) {
    for (const char* name : kDoors) {
        ASSERT_TRUE(Has(name)) << name;
        GameObject& door = Need(name);
        auto* trigger = door.GetComponent<BoxCollider>();
        ASSERT_NE(trigger, nullptr) << name;
        EXPECT_TRUE(trigger->isTrigger);
        EXPECT_EQ(trigger->layer, 12);
        auto* animator = door.GetComponent<Animator>();
        ASSERT_NE(animator, nullptr) << name;
        ASSERT_NE(animator->runtimeController(), nullptr) << name;
        EXPECT_GE(animator->runtimeController()->layers[0].FindState("Open"), 0);
        Transform* leaf = door.transform().Find("Hinge/Leaf");
        ASSERT_NE(leaf, nullptr) << name;
        auto* solid = leaf->gameObject().GetComponent<BoxCollider>();
        ASSERT_NE(solid, nullptr);
        EXPECT_FALSE(solid->isTrigger);
        auto* body = leaf->gameObject().GetComponent<RigidBody>();
        ASSERT_NE(body, nullptr);
        EXPECT_TRUE(body->isKinematic);
    }
}

TEST_P(GameScene, EveryRoomReachesTheFrontDoorExit) {
    NavMesh& mesh = Mesh();
    const Vec3 exit = Need("GoOutHousePath").transform().position();
    std::vector<Transform*> points;
    for (const char* name : kRoutes)
        for (Transform* t : RouteOf(Need(name))) points.push_back(t);
    for (const char* name : {"ManBedPos", "WomanBedPos", "GirlBedPos", "ToBedroomPath", "BedroomBed",
                             "MouseSpawn1", "MouseSpawn2", "MouseSpawn3"})
        points.push_back(&Need(name).transform());
    // The people and mice where the scene puts them (the expert waits inactive outside).
    for (const char* name : {"Man", "Woman", "Girl", "Expert", "Mouse1", "Mouse2"})
        if (GameObject* o = scene().FindIncludingInactive(name)) points.push_back(&o->transform());
    for (Transform* t : points) {
        NavPath path;
        EXPECT_TRUE(mesh.FindPath(t->position(), exit, &path))
            << t->gameObject().name() << " at " << t->position().x << ", " << t->position().z;
        // A waypoint must stand on the floor, not on a table or a bed beside it.
        if (!path.corners.empty()) {
            EXPECT_NEAR(path.corners.front().y, t->position().y, 0.05f) << t->gameObject().name();
        }
    }
}

TEST_P(GameScene, RoomAreasClaimTheirRoutesAndTheWayToBed) {
    NavMesh& mesh = Mesh();
    const std::pair<const char*, const char*> claims[] = {{"MouseBedroomPath", "WalkableBedRoom"},
                                                          {"BedroomPath", "WalkableBedRoom"},
                                                          {"MouseChildroomPath", "WalkableChildRoom"},
                                                          {"MouseKitchenroomPath", "WalkableKitchenRoom"}};
    for (const auto& [route, area] : claims)
        for (Transform* t : RouteOf(Need(route)))
            EXPECT_EQ(mesh.AreaAt(t->position()), NavAreaIndex(area))
                << route << "/" << t->gameObject().name();
    const std::pair<const char*, const char*> spawns[] = {{"MouseSpawn1", "WalkableKitchenRoom"},
                                                          {"MouseSpawn2", "WalkableBedRoom"},
                                                          {"MouseSpawn3", "WalkableChildRoom"}};
    for (const auto& [spawn, area] : spawns)
        EXPECT_EQ(mesh.AreaAt(Need(spawn).transform().position()), NavAreaIndex(area)) << spawn;
    // The woman fleeing to the bedroom counts as arrived once she is within 0.8 m of its area.
    Vec3 near;
    EXPECT_TRUE(mesh.SamplePosition(scene().FindWithTag("ToBedroomPath")->transform().position(), 0.8f,
                                    "WalkableBedRoom", &near));
    // The hallway and living room belong to no room area (the mouse takes the kitchen route there).
    for (const char* name : {"ManPath_1", "ManPath_3"})
        EXPECT_EQ(mesh.AreaAt(Need(name).transform().position()), kNavAreaWalkable) << name;
}

// Every spawn point touches the house below its feet: foods on tops, mice on floors, spiders on a
// ceiling, a wall or under a table top (their up points away from the surface).
TEST_P(GameScene, SpawnPointsSitOnTheHouse) {
    PhysicsWorld& world = scene().EnsureSystem<PhysicsWorld>();
    world.SyncTransforms();
    int checked = 0;
    for (Transform* t : Need("SpawnPoints").transform().children()) {
        const Vec3 p = t->position(), up = t->up();
        float gap = -1.f;
        for (const RaycastHit& hit : world.RaycastAll(p + up * 0.05f, -up, 0.2f)) {
            if (hit.object->transform().root().gameObject().name() != "House") continue;
            gap = hit.distance - 0.05f;
            break;
        }
        EXPECT_GE(gap, -0.002f) << t->gameObject().name() << " is inside the house";
        EXPECT_LE(gap, 0.012f) << t->gameObject().name() << " floats";
        ++checked;
    }
    EXPECT_EQ(checked, 18);
}

// Surfaces named "...Top" are what things stand on; a 2 cm box dropped on each must settle there.
TEST_P(GameScene, ACockroachSizedBoxRestsOnEveryFurnitureTop) {
    Scene& s = scene();
    PhysicsWorld& world = s.EnsureSystem<PhysicsWorld>();
    world.SyncTransforms();
    struct Drop {
        std::string top;
        float surface;
        Vec3 start;
        RigidBody* body;
    };
    std::vector<Drop> drops;
    std::vector<std::string> noRoom;
    Need("House").transform().WalkActive([&](Transform& t) {
        const std::string& n = t.gameObject().name();
        if (n.size() < 3 || n.compare(n.size() - 3, 3, "Top") != 0) return;
        auto* box = t.gameObject().GetComponent<BoxCollider>();
        if (!box) return;
        const Bounds b = box->bounds();
        // A clear spot on the top: nothing within a few centimetres above it.
        const float fractions[] = {0.5f,  0.45f, 0.55f, 0.4f, 0.6f,  0.35f, 0.65f, 0.3f, 0.7f,
                                   0.25f, 0.75f, 0.2f,  0.8f, 0.15f, 0.85f, 0.1f,  0.9f};
        for (float fx : fractions) {
            for (float fz : fractions) {
                const Vec3 p(glm::mix(b.min.x, b.max.x, fx), b.max.y, glm::mix(b.min.z, b.max.z, fz));
                if (!world.OverlapSphere(p + Vec3(0, 0.04f, 0), 0.034f).empty()) continue;
                GameObject* o = s.NewObject("Crumb_" + n);
                o->transform().SetPosition(p + Vec3(0, 0.02f, 0));
                o->AddComponent<BoxCollider>()->SetSize(Vec3(0.02f));
                RigidBody* rb = o->AddComponent<RigidBody>();
                rb->mass = 0.005f;
                drops.push_back({n, b.max.y, o->transform().position(), rb});
                return;
            }
        }
        noRoom.push_back(n);
    });
    for (const std::string& n : noRoom) ADD_FAILURE() << "no clear spot on " << n;
    EXPECT_GE(drops.size(), 40u);
    for (const char* must : {"TableTop", "BedMattressTop", "ChildDuvetTop", "CounterEastTop",
                             "WallCupboardTop", "PantryTop", "SofaSeatTop", "SeatTop", "SillTop"}) {
        bool found = false;
        for (const Drop& d : drops) found = found || d.top == must;
        EXPECT_TRUE(found) << must;
    }
    for (int i = 0; i < 120; ++i) s.Frame(kDt);
    for (const Drop& d : drops) {
        const Vec3 p = d.body->transform().position();
        EXPECT_NEAR(p.y, d.surface + 0.01f, 0.004f) << d.top;
        EXPECT_LT(glm::length(Vec2(p.x - d.start.x, p.z - d.start.z)), 0.01f) << d.top;
        EXPECT_LT(glm::length(d.body->velocity()), 0.01f) << d.top;
        s.DestroyImmediate(&d.body->gameObject());
    }
}

// Played through, the shared door animation swings each leaf a quarter turn into its own room.
TEST_P(GameScene, DoorsSwingIntoTheRoomTheyOpen) {
    const std::pair<const char*, Vec3> into[] = {{"Door_Front", {0, 0, 1}},
                                                 {"Door_Bedroom", {-1, 0, 0}},
                                                 {"Door_Kitchen", {1, 0, 0}},
                                                 {"Door_ChildRoom", {1, 0, 0}}};
    for (const auto& [name, dir] : into) {
        GameObject& door = Need(name);
        Transform* leaf = door.transform().Find("Hinge/Leaf");
        ASSERT_NE(leaf, nullptr);
        const Vec3 closed = leaf->position();
        auto* animator = door.GetComponent<Animator>();
        animator->speed = 1.f;  // the door logic holds it at 0 between swings
        animator->Play("Open", 0, 0.f);
        animator->Advance(1.2f);
        const Vec3 moved = leaf->position() - closed;
        EXPECT_GT(glm::dot(moved, dir), 0.35f) << name;
        // A quarter turn: the open leaf lies across the wall, along the way into the room.
        EXPECT_GT(std::fabs(glm::dot(leaf->right(), dir)), 0.98f) << name;
        animator->Play("Open", 0, 0.f);
        animator->Advance(0.001f);
        EXPECT_LT(glm::length(leaf->position() - closed), 2e-3f) << name;
    }
}

// Each viewpoint rendered off-screen (kept as PNGs beside the test for people to look at) shows a lit,
// detailed room: neither a blank wall nor darkness.
TEST_P(GameScene, EveryViewpointShowsALitFurnishedRoom) {
    constexpr int kW = 480, kH = 270;
    auto made = OffscreenContext::Create(kW, kH, 4);
    if (!made.ok()) GTEST_SKIP() << "off-screen GL is not available here: " << made.message();
    std::unique_ptr<OffscreenContext> context = std::move(*made);
    auto started = Renderer::Create();
    if (!started.ok()) GTEST_SKIP() << "off-screen GL is not available here: " << started.message();
    std::unique_ptr<Renderer> renderer = std::move(*started);
    const std::filesystem::path dir = std::filesystem::path(PESTHOUSE_TEST_BIN_DIR) / "house_views";
    std::filesystem::create_directories(dir);
    Camera* main = Camera::Main(scene());
    ASSERT_NE(main, nullptr);
    main->SetEnabled(false);
    for (const char* name : kViews) {
        Camera* view = Need(name).GetComponent<Camera>();
        view->SetEnabled(true);
        context->Bind();
        renderer->Render(scene(), kW, kH);
        const Image img = context->ReadPixels();
        view->SetEnabled(false);
        WritePng((dir / (GetParam() + "_" + name + ".png")).string(), img).ok();  // for people to look at
        double lum = 0, lum2 = 0;
        const size_t n = static_cast<size_t>(img.width) * img.height;
        for (size_t i = 0; i < n; ++i) {
            const uint8_t* p = &img.rgba[i * 4];
            const double l = (0.2126 * p[0] + 0.7152 * p[1] + 0.0722 * p[2]) / 255.0;
            lum += l;
            lum2 += l * l;
        }
        lum /= n;
        const double variance = lum2 / n - lum * lum;
        EXPECT_GT(lum, 0.15) << name;
        EXPECT_LT(lum, 0.9) << name;
        EXPECT_GT(variance, 0.004) << name;
    }
    main->SetEnabled(true);
    renderer.reset();
}

INSTANTIATE_TEST_SUITE_P(House, GameScene, ::testing::Values("GameMode1", "GameMode2"));

}  // namespace
}  // namespace ph
