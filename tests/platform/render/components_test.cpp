/*
 * Exercises the render components together with the scene that owns them: loading from JSON,
 * lights entering and leaving the render registry, the life of a particle system, and materials
 * and bounds of mesh renderers. Most tests add components directly and read their state back,
 * while the loading test goes through the type registry, a staging scene and one frame. The
 * fixture resets the global clock and registers the component types before each test, since the
 * loader looks up authored type names in that registry.
 */
#include "platform/content/scene_loader.h"
#include "platform/render/render.h"
#include "platform/render/render_registry.h"
#include "platform/scene/time.h"

#include <gtest/gtest.h>

namespace ph {
namespace {

class RenderComponents : public ::testing::Test {
protected:
    void SetUp() override {
        Time::Reset();
        RegisterRenderComponents(registry);
    }
    // Steps whole frames until the time is used up. The small margin keeps rounding in t from
    // adding a frame: 0.2 seconds at 0.02 is 10 frames, even if the sum ends just below 0.2.
    void Run(float seconds, float dt = 0.02f) {
        for (float t = 0; t < seconds - 1e-4f; t += dt) scene.Frame(dt);
    }
    TypeRegistry registry;
    Scene scene;
};

TEST_F(RenderComponents, LoadFromContentByTheirAuthoredNames) {
    const char* json = R"({ "name": "Room", "objects": [
        { "name": "Env",
          "components": [ { "type": "RenderEnvironment", "ambientColor": [0.1, 0.2, 0.3, 1] } ] },
        { "name": "Sun", "components": [ { "type": "Light", "lightType": 0, "intensity": 1.5 } ] },
        { "name": "Lamp", "position": [0, 2, 0],
          "components": [ { "type": "Light", "color": [1, 0.5, 0.2, 1], "range": 4 } ] },
        { "name": "Table", "components": [
            { "type": "MeshRenderer", "mesh": "cylinder", "color": [1, 0, 0, 0.5], "unlit": true } ] },
        { "name": "Guide", "components": [
            { "type": "LineRenderer", "positions": [[0, 0, 0], [1, 0, 0]], "width": 0.1 } ] },
        { "name": "Puff",
          "components": [ { "type": "ParticleSystem", "loop": false, "burst": 7, "rate": 0 } ] },
        { "name": "Eye", "tag": "MainCamera", "components": [
            { "type": "Camera", "fieldOfView": 50, "clearFlags": 1, "rect": [0, 0, 0.5, 1] },
            { "type": "FreeLookRig", "follow": "Table", "xAxisValue": 30, "orbits": [
                {"height": 1, "radius": 1}, {"height": 0.5, "radius": 2}, {"height": 0, "radius": 1} ] } ] }
    ] })";
    // Loading goes into a scene of its own, and the assertion stops the test before a failed load
    // could reach the real one.
    Scene staging;
    const Status loaded = SceneLoader(registry).LoadText(json, "room.json", staging);
    ASSERT_TRUE(loaded.ok()) << loaded.message();
    scene.Adopt(staging);
    // The rig takes its place during a frame, so its position can be checked only after one has
    // run.
    scene.Frame(1 / 60.f);

    EXPECT_EQ(RenderSettings::Of(scene).ambientLight, Vec4(0.1f, 0.2f, 0.3f, 1));
    auto& reg = RenderRegistry::Of(scene);
    // Sun and Lamp.
    EXPECT_EQ(reg.lights.size(), 2u);
    EXPECT_EQ(scene.Find("Sun")->GetComponent<Light>()->type, LightType::Directional);
    auto* table = scene.Find("Table")->GetComponent<MeshRenderer>();
    EXPECT_EQ(table->meshData()->name, "cylinder");
    EXPECT_TRUE(table->material()->unlit);
    EXPECT_EQ(table->material()->color, Vec4(1, 0, 0, 0.5f));
    EXPECT_EQ(scene.Find("Lamp")->GetComponent<Light>()->range, 4.f);
    EXPECT_EQ(scene.Find("Guide")->GetComponent<LineRenderer>()->positionCount(), 2);
    EXPECT_EQ(scene.Find("Puff")->GetComponent<ParticleSystem>()->particleCount(), 7);
    Camera* cam = Camera::Main(scene);
    ASSERT_NE(cam, nullptr);
    EXPECT_EQ(cam->fieldOfView, 50.f);
    EXPECT_EQ(cam->clearFlags, CameraClearFlags::SolidColor);
    EXPECT_EQ(cam->pixelWidth(), Screen::width() / 2);
    auto* rig = scene.Find("Eye")->GetComponent<FreeLookRig>();
    ASSERT_EQ(rig->orbits.size(), 3u);
    EXPECT_EQ(rig->orbits[1].radius, 2.f);
    EXPECT_TRUE(rig->follow);
    // Table has no authored position and stands at the origin. The middle orbit has height 0.5 and
    // radius 2, and 30 degrees puts the rig at (-2 sin 30, 0.5, -2 cos 30) = (-1, 0.5, -1.732).
    // The JSON sets no vertical axis, so the middle orbit is where a rig starts.
    EXPECT_NEAR(glm::distance(rig->transform().position(), Vec3(-1, 0.5f, -1.7320508f)), 0.f, 1e-4f);
}

TEST_F(RenderComponents, LightsSwitchByTheirEnabledFlag) {
    auto* sun = scene.NewObject("Sun")->AddComponent<Light>();
    auto& reg = RenderRegistry::Of(scene);
    EXPECT_TRUE(sun->isOn());
    // Both switches are tried, the component's flag and the object's activity. Each takes the
    // light out of the registry, and switching it back on must add it once, not twice.
    sun->SetEnabled(false);
    EXPECT_FALSE(sun->isOn());
    EXPECT_TRUE(reg.lights.empty()) << "a switched-off light is not drawn";
    sun->SetEnabled(true);
    sun->gameObject().SetActive(false);
    EXPECT_TRUE(reg.lights.empty());
    sun->gameObject().SetActive(true);
    EXPECT_EQ(reg.lights.size(), 1u);
}

TEST_F(RenderComponents, NonLoopingParticlesPlayForTheirDurationAndLastParticles) {
    GameObject* o = scene.NewObject("Eat");
    auto* ps = o->AddComponent<ParticleSystem>();
    // Leaves the system idle and empty before it is configured, so the counts below come from Play
    // alone.
    ps->Stop(true);
    ps->loop = false;
    ps->duration = 0.5f;
    ps->lifetime = 0.3f;
    ps->rate = 20.f;
    ps->burst = 3;
    ps->speed = 2.f;
    EXPECT_FALSE(ps->isPlaying());
    ps->Play();
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_EQ(ps->particleCount(), 3);
    Run(0.2f);
    EXPECT_TRUE(ps->isEmitting());
    // 0.2 seconds at 20 per second is about 4 particles on top of the burst of 3. The bound of 6
    // leaves room for one not yet due, and with a lifetime of 0.3 none has died.
    EXPECT_GE(ps->particleCount(), 3 + 3);
    for (const Particle& p : ps->particles()) EXPECT_NEAR(glm::length(p.velocity), 2.f, 1e-4f);
    // 0.6 seconds in, emission has stopped at 0.5, but particles born near the end live until
    // about 0.8. The next run reaches 1.0, when all are gone.
    Run(0.4f);
    EXPECT_FALSE(ps->isEmitting()) << "the cycle is over";
    EXPECT_TRUE(ps->isPlaying()) << "its last particles still live";
    Run(0.4f);
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_EQ(ps->particleCount(), 0);

    ps->loop = true;
    ps->Play();
    Run(2.f);
    EXPECT_TRUE(ps->isPlaying()) << "a loop keeps going";
    ps->Stop();
    // After Stop, isPlaying is false at once even with particles alive, unlike a cycle that ran
    // out by itself, which counts as playing until its last particle dies.
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_GT(ps->particleCount(), 0) << "stopping lets live particles finish";
    o->SetActive(false);
    EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(RenderComponents, MaterialComesFromTheAuthoredFieldsOnceAndCanBeShared) {
    auto* a = scene.NewObject("A")->AddComponent<MeshRenderer>();
    a->color = {0, 1, 0, 1};
    a->texture = "NoSuchTexture";
    const MaterialPtr mat = a->material();
    EXPECT_EQ(mat->color, Vec4(0, 1, 0, 1));
    EXPECT_EQ(mat->mainTexture(), nullptr) << "a missing texture draws untextured";
    a->color = {1, 0, 0, 1};
    // The authored colour is read only when the material is first built; later changes to the
    // field do not reach it.
    EXPECT_EQ(a->material(), mat) << "built once";

    auto* b = scene.NewObject("B")->AddComponent<MeshRenderer>();
    b->SetMaterial(mat);
    // Set through mat and read through b, which shows that the renderer shares the object and
    // holds no copy.
    mat->SetTexture("_Tex", Texture2D::Create(1, 1));
    EXPECT_NE(b->material()->GetTexture("_Tex"), nullptr);
    EXPECT_TRUE(mat->HasTexture("_Tex"));
    mat->SetTexture("_Tex", nullptr);
    EXPECT_FALSE(mat->HasTexture("_Tex"));

    b->gameObject().transform().SetPosition({10, 0, 0});
    b->gameObject().transform().SetLocalScale({2, 4, 2});
    Vec3 lo, hi;
    b->GetWorldBounds(lo, hi);
    // Half extents of 1, 2 and 1 around x = 10: the scale (2, 4, 2) applied to a mesh reaching 0.5
    // each way.
    EXPECT_NEAR(glm::distance(lo, Vec3(9, -2, -1)), 0.f, 1e-5f);
    EXPECT_NEAR(glm::distance(hi, Vec3(11, 2, 1)), 0.f, 1e-5f);
    b->mesh = "plane";
    b->GetWorldBounds(lo, hi);
    // 20 is the position 10 plus scale 2 times 5, the plane mesh's reach along x.
    EXPECT_NEAR(hi.x, 20.f, 1e-4f) << "bounds follow a mesh change";
}

}  // namespace
}  // namespace ph
