// What the camera looks at: the ray through the middle of the screen, the accepted tags, and the flag
// that marks the last accepted hit.
#include "camera/look_target_by_tag.h"

#include "../world/world_fixture.h"
#include "platform/content/scene_loader.h"
#include "platform/physics/box_collider.h"
#include "platform/render/screen.h"

#include <gtest/gtest.h>

namespace ph {
namespace {

class LookTargetByTagTest : public testing::Test {
protected:
    void SetUp() override {
        test::ResetWorldObjects();
        Screen::SetSize(1281, 721);  // odd sizes: the middle is whole pixels, rounded down
        const Result<TemplateRef> made = TemplateLibrary::FromText("Flag", R"({"name": "Flag"})");
        ASSERT_TRUE(made.ok()) << made.message();
        TemplateRef flagPre = *made;
        GameObject* cam = scene.NewObject("Camera");
        camera = cam->AddComponent<Camera>();
        look = cam->AddComponent<LookTargetByTag>();
        look->lookCamera = camera->RefTo(camera);
        look->targetDis = 5.f;
        look->targetTag = {"Foods", "Human"};
        look->flagPre = flagPre;
        scene.Frame(1.f / 60.f);
    }
    void TearDown() override {
        Screen::SetSize(Screen::kDefaultWidth, Screen::kDefaultHeight);
        scene.Clear(false);
    }
    GameObject* Box(const std::string& tag, const Vec3& at) {
        GameObject* o = scene.NewObject(tag + "Box");
        o->SetTag(tag);
        o->transform().SetPosition(at);
        o->AddComponent<BoxCollider>()->SetSize(Vec3(0.5f));
        return o;
    }
    void Face(float yaw) {
        camera->transform().SetRotation(AngleAxis(yaw, Vec3(0, 1, 0)));
        scene.Frame(1.f / 60.f);
        look->TryFindTarget();
    }

    Scene scene;
    Camera* camera = nullptr;
    LookTargetByTag* look = nullptr;
};

TEST_F(LookTargetByTagTest, AcceptedHitsPlantTheFlagMissesKeepItAndOtherTagsTakeItAway) {
    EXPECT_EQ(LookTargetByTag::instance, look);
    ASSERT_TRUE(look->flag);
    EXPECT_FALSE(look->flag->activeSelf()) << "the flag waits hidden until something is found";
    GameObject* food = Box("Foods", Vec3(0.f, 0.f, 3.f));
    Box("Wall", Vec3(3.f, 0.f, 0.f));    // to the right (yaw 90)
    Box("Human", Vec3(0.f, 0.f, -6.f));  // behind, beyond the ray's reach

    Face(0.f);
    EXPECT_EQ(look->lookObject.get(), food);
    EXPECT_TRUE(look->flag->activeSelf());
    // Through pixel (640, 360), half a pixel off the exact middle of the 1281 x 721 screen, onto the
    // box's near face.
    const Ray ray = camera->ScreenPointToRay(Vec3(640.f, 360.f, 0.f));
    const Vec3 planted = ray.GetPoint((2.75f - ray.origin.z) / ray.direction.z);
    EXPECT_GT(glm::distance(planted, Vec3(0.f, 0.f, 2.75f)), 1e-3f);
    EXPECT_NEAR(glm::distance(look->flag->transform().position(), planted), 0.f, 1e-4f);
    EXPECT_NEAR(glm::distance(look->hit.point, planted), 0.f, 1e-4f);
    EXPECT_EQ(look->hit.tag, "Foods");

    Face(180.f);  // an accepted tag, but out of reach: nothing is hit, nothing changes
    EXPECT_EQ(look->lookObject.get(), food);
    EXPECT_TRUE(look->flag->activeSelf());
    EXPECT_NEAR(glm::distance(look->flag->transform().position(), planted), 0.f, 1e-4f);

    Face(90.f);  // a tag that is not accepted: the flag goes, the object is forgotten, the hit stays
    EXPECT_FALSE(look->lookObject);
    EXPECT_FALSE(look->flag->activeSelf());
    EXPECT_NEAR(glm::distance(look->hit.point, planted), 0.f, 1e-4f);

    Face(0.f);
    look->targetTag.clear();  // nothing accepted: nothing ever changes
    Face(90.f);
    EXPECT_EQ(look->lookObject.get(), food);
    EXPECT_TRUE(look->flag->activeSelf());
}

}  // namespace
}  // namespace ph
