// Blob shadows find the surface under their object, skip the object's own colliders and fade out.

#include "app/blob_shadow_placement.h"

#include "platform/physics/physics.h"
#include "platform/render/blob_shadow.h"
#include "platform/scene/scene.h"
#include "platform/scene/time.h"

#include <gtest/gtest.h>

namespace ph {
namespace {

class BlobShadowPlacement : public ::testing::Test {
protected:
    void SetUp() override {
        Time::Reset();
        scene.EnsureSystem<PhysicsWorld>();
        Solid("Floor", Vec3(0, -0.05f, 0), Vec3(4, 0.1f, 4));
        Solid("Wall", Vec3(-1.05f, 1, 0), Vec3(0.1f, 2, 4));
    }
    void Solid(const std::string& name, const Vec3& centre, const Vec3& size) {
        GameObject* o = scene.NewObject(name);
        o->transform().SetPosition(centre);
        o->AddComponent<BoxCollider>()->size = size;
    }
    // A 1 cm bug: its shadow cast from 5 mm above its origin, fading out 10 cm below it.
    BlobShadow* Bug(const Vec3& position, const Quat& rotation, bool alongBody) {
        GameObject* o = scene.NewObject("Bug");
        o->transform().SetPosition(position);
        o->transform().SetRotation(rotation);
        o->AddComponent<SphereCollider>()->radius = 0.004f;
        // Its own foot, between the cast point and the floor: the shadow must look past it.
        GameObject* foot = scene.NewObject("Foot", &o->transform());
        foot->transform().SetLocalPosition(Vec3(0, 0.001f, 0));
        foot->AddComponent<BoxCollider>()->size = Vec3(0.006f, 0.001f, 0.006f);
        auto* s = o->AddComponent<BlobShadow>();
        s->radius = 0.02f;
        s->reach = 0.1f;
        s->opacity = 0.5f;
        s->alongBody = alongBody;
        s->offset = Vec3(0, 0.005f, 0);
        return s;
    }
    Scene scene;
};

TEST_F(BlobShadowPlacement, LiesOnTheSurfaceBelowAndFadesWithTheHeight) {
    struct Case {
        const char* what;
        Vec3 position;
        Quat rotation;
        bool alongBody;
        bool placed;
        Vec3 normal;
        float strength;  // 0.5 * (1 - height / reach)^2
    };
    const Case cases[] = {
        {"on the floor", {0, 0, 0}, IdentityQuat(), false, true, {0, 1, 0}, 0.5f},
        {"5 cm up", {0.3f, 0.05f, 0}, IdentityQuat(), false, true, {0, 1, 0}, 0.125f},
        {"past its reach", {0.6f, 0.2f, 0}, IdentityQuat(), false, false, {0, 0, 0}, 0.f},
        // On the wall, its feet towards it: along its own down it lies on the wall; straight down it
        // finds the floor a metre away, out of reach.
        {"on the wall", {-1.f, 1.f, 0}, AngleAxis(-90, {0, 0, 1}), true, true, {1, 0, 0}, 0.5f},
        {"on the wall, cast straight down",
         {-1.f, 1.f, 0.5f},
         AngleAxis(-90, {0, 0, 1}),
         false,
         false,
         {0, 0, 0},
         0.f},
    };
    std::vector<BlobShadow*> shadows;
    for (const Case& c : cases) shadows.push_back(Bug(c.position, c.rotation, c.alongBody));
    scene.Frame(Time::fixedDeltaTime());
    PlaceBlobShadows(scene);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        const BlobShadow& s = *shadows[i];
        ASSERT_EQ(s.placed(), c.placed);
        EXPECT_NEAR(s.strength(), c.strength, 0.01f);
        if (!c.placed) continue;
        const glm::mat4& m = s.discMatrix();
        const Vec3 centre(m[3]);
        // On the surface (lifted a couple of millimetres), not on the foot a millimetre above it.
        const Vec3 surface = c.alongBody ? Vec3(-1.f, centre.y, centre.z) : Vec3(centre.x, 0.f, centre.z);
        EXPECT_NEAR(glm::dot(centre - surface, c.normal), 0.002f, 0.0005f);
        // The quad's front (-z) faces away from the surface.
        EXPECT_NEAR(glm::dot(glm::normalize(Vec3(m * Vec4(0, 0, -1, 0))), c.normal), 1.f, 1e-4f);
    }
}

TEST_F(BlobShadowPlacement, GrowsWithTheObjectAndGoesWhenTheSurfaceDoes) {
    BlobShadow* s = Bug({0, 0, 0}, IdentityQuat(), false);
    scene.Frame(Time::fixedDeltaTime());
    PlaceBlobShadows(scene);
    ASSERT_TRUE(s->placed());
    const float small = glm::length(Vec3(s->discMatrix()[0]));
    EXPECT_NEAR(small, 0.04f, 1e-4f);  // the disc's diameter

    s->transform().SetLocalScale(Vec3(3.f));  // grown: its reach grows too, so 15 cm up still shows
    s->transform().SetPosition({0, 0.15f, 0});
    PlaceBlobShadows(scene);
    ASSERT_TRUE(s->placed());
    EXPECT_GT(glm::length(Vec3(s->discMatrix()[0])), 3.f * small);

    scene.Destroy(scene.Find("Floor"));
    scene.Frame(Time::fixedDeltaTime());
    PlaceBlobShadows(scene);
    EXPECT_FALSE(s->placed());
}

}  // namespace
}  // namespace ph
