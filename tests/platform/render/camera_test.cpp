/*
 * Checks how a camera turns world points into viewport and screen points and back, how it casts
 * rays, and which camera a scene treats as its main one. Each test places cameras through the
 * fixture's helper in a fresh scene and compares the results with positions worked out by hand.
 * The expected pixels rest on a global screen size that the fixture sets before each test and puts
 * back afterwards.
 */
#include "platform/render/camera.h"

#include "platform/render/screen.h"
#include "platform/scene/scene.h"

#include <gtest/gtest.h>

namespace ph {
namespace {

class CameraMaths : public ::testing::Test {
protected:
    void SetUp() override { Screen::SetSize(1280, 720); }
    // The size is shared by the whole process, so leaving 1280 x 720 behind would change what
    // later tests see.
    void TearDown() override { Screen::SetSize(Screen::kDefaultWidth, Screen::kDefaultHeight); }

    // The position must be set before LookAt, because the direction to the target depends on where
    // the camera stands.
    Camera* MakeCamera(const Vec3& position, const Vec3& lookAt, const std::string& tag = "MainCamera") {
        GameObject* o = scene.NewObject("Camera");
        o->SetTag(tag);
        o->transform().SetPosition(position);
        o->transform().LookAt(lookAt);
        return o->AddComponent<Camera>();
    }
    Scene scene;
};

// Removes from d its part along the ray and measures the rest, which needs a direction of length
// 1. For a ray from the origin along +z and p = (3, 0, 5), the dot product is 5, (3, 0, 0) remains
// and the distance is 3. It measures to the endless line, so points behind the origin can score 0
// as well.
float DistanceToRay(const Ray& ray, const Vec3& p) {
    const Vec3 d = p - ray.origin;
    return glm::length(d - ray.direction * glm::dot(d, ray.direction));
}

TEST_F(CameraMaths, ScreenFrameHasItsOriginBottomLeftAndDistanceInZ) {
    Camera* cam = MakeCamera({0, 0, 0}, {0, 0, 1});  // looking along +z, right is +x, up is +y
    // A point on the axis lands at half of 1280 and half of 720, and z is its distance, 5.
    const Vec3 centre = cam->WorldToScreenPoint({0, 0, 5});
    EXPECT_NEAR(centre.x, 640.f, 1e-3f);
    EXPECT_NEAR(centre.y, 360.f, 1e-3f);
    EXPECT_NEAR(centre.z, 5.f, 1e-4f);

    const Vec3 upRight = cam->WorldToScreenPoint({1, 1, 5});
    EXPECT_GT(upRight.x, 640.f) << "world right is screen right";
    EXPECT_GT(upRight.y, 360.f) << "world up is screen up (origin at the bottom)";

    // The top edge of a 60-degree view at distance d sits d * tan(30) above the axis.
    const Vec3 top = cam->WorldToScreenPoint({0, 5 * std::tan(30 * kDeg2Rad), 5});
    EXPECT_NEAR(top.y, 720.f, 1e-2f);
    const Vec3 viewport = cam->WorldToViewportPoint({0, 5 * std::tan(30 * kDeg2Rad), 5});
    EXPECT_NEAR(viewport.y, 1.f, 1e-5f);
    EXPECT_NEAR(viewport.x, 0.5f, 1e-5f);

    EXPECT_LT(cam->WorldToScreenPoint({0, 0, -3}).z, 0.f) << "behind the camera";
}

TEST_F(CameraMaths, ScreenPointsRoundTripAndRaysPassThroughThem) {
    Camera* cam = MakeCamera({2, 3, -6}, {0, 0.5f, 1});
    cam->rect = {0.25f, 0.1f, 0.5f, 0.8f};  // a sub-rectangle of the screen exercises the offsets
    const Vec3 points[] = {{0, 0, 0}, {1.5f, 2, 3}, {-4, 0.2f, 8}, {2, 3, 10}};
    for (bool ortho : {false, true}) {
        cam->orthographic = ortho;
        for (const Vec3& p : points) {
            SCOPED_TRACE(testing::Message()
                         << "ortho " << ortho << " point " << p.x << "," << p.y << "," << p.z);
            const Vec3 s = cam->WorldToScreenPoint(p);
            const Vec3 back = cam->ScreenToWorldPoint(s);
            EXPECT_NEAR(glm::distance(back, p), 0.f, 1e-3f);

            const Vec3 v = cam->WorldToViewportPoint(p);
            // Compared in pixels, hence a wider tolerance than for the world positions around it.
            EXPECT_NEAR(glm::distance(cam->ViewportToScreenPoint(v), s), 0.f, 1e-2f);
            EXPECT_NEAR(glm::distance(cam->ViewportToWorldPoint(v), p), 0.f, 1e-3f);

            const Ray ray = cam->ScreenPointToRay(s);
            EXPECT_NEAR(glm::length(ray.direction), 1.f, 1e-5f);
            EXPECT_NEAR(DistanceToRay(ray, p), 0.f, 2e-3f);
            // Needed beside DistanceToRay, which would accept a ray pointing the opposite way.
            EXPECT_GT(glm::dot(p - ray.origin, ray.direction), 0.f) << "the ray points towards the point";
        }
    }
    // The ray through the middle of the camera's rectangle is its forward axis, from the near plane.
    cam->orthographic = false;
    // The rectangle is 640 x 576 pixels starting at (320, 72), so its middle is (640, 360).
    const Vec4 r = cam->pixelRect();
    const Ray mid = cam->ScreenPointToRay({r.x + r.z / 2, r.y + r.w / 2, 0});
    EXPECT_NEAR(glm::distance(mid.direction, cam->transform().forward()), 0.f, 1e-4f);
    // No near distance is set in these tests, so 0.3 is the one a new Camera starts with.
    EXPECT_NEAR(glm::distance(mid.origin, cam->transform().position() + cam->transform().forward() * 0.3f),
                0.f, 1e-4f);
}

TEST_F(CameraMaths, MainIsTheFirstLiveCameraTaggedMainCamera) {
    EXPECT_EQ(Camera::Main(scene), nullptr);
    // Made first, so a choice by order alone, without the tag, would pick it.
    MakeCamera({0, 0, 0}, {0, 0, 1}, "Untagged");
    Camera* first = MakeCamera({0, 0, 0}, {0, 0, 1});
    Camera* second = MakeCamera({0, 0, 0}, {0, 0, 1});
    EXPECT_EQ(Camera::Main(scene), first);
    first->SetEnabled(false);
    EXPECT_EQ(Camera::Main(scene), second);
    // second drops out through its inactive object, first through its disabled component; either
    // is enough to be passed over.
    second->gameObject().SetActive(false);
    EXPECT_EQ(Camera::Main(scene), nullptr);
    first->SetEnabled(true);
    EXPECT_EQ(Camera::Main(scene), first);
    // second is still inactive, so once first is gone there is no candidate left.
    scene.Destroy(&first->gameObject());
    scene.Frame(1 / 60.f);
    EXPECT_EQ(Camera::Main(scene), nullptr);
}

}  // namespace
}  // namespace ph
