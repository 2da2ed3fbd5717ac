// Climbing that never stalls, in the real house: a wall met square on, the corner from a wall onto
// the ceiling and between two walls, a creature that lands on its back, and the head's reach for food.
#include "bot/player_bot.h"
#include "platform/input/input.h"
#include "platform/scene/time.h"
#include "player_fixture.h"
#include "world/foods.h"

#include <gtest/gtest.h>

#include <cmath>

namespace ph {
namespace {

class ClimbingTest : public testing::Test {
protected:
    void SetUp() override {
        test::ResetWorld();
        test::LoadHouse(scene, GameMode::Cockroach);
        // The house's mice and spiders would come at the cockroach and bite it mid-climb.
        for (GameObject* o : scene.FindAllWithTag("Biology"))
            if (!o->transform().parent()) o->SetActive(false);
        roach = test::ScenePlayer(scene);
        roach.controller->cameraRelative = false;  // up on the stick is straight ahead
        test::RunFrames(scene, 2);
    }
    void TearDown() override {
        test::Joystick(0.f, 0.f);
        Input::SetKey(Key::E, false);
        scene.Clear(false);
    }
    // Places the cockroach with a rotation and lets it settle on what is under it.
    void PlaceAt(const Vec3& at, const Quat& rotation, float settle = 0.5f) {
        roach.root->transform().SetPositionAndRotation(at, rotation);
        roach.body->SetVelocity(Vec3(0.f));
        test::RunSeconds(scene, settle);
    }
    std::string Surface() const { return PlayerBot::SurfaceName(roach.transform()); }

    Scene scene;
    test::Creature roach;
};

TEST_F(ClimbingTest, PressingSquareIntoAWallClimbsItAndCrossesOntoTheCeiling) {
    // The living room's west wall, exactly square ahead.
    PlaceAt(Vec3(-5.75f, 0.f, -2.7f), AngleAxis(-90.f, Vec3(0, 1, 0)));
    test::Joystick(0.f, 1.f);
    float onWall = -1.f, onCeiling = -1.f;
    const float start = Time::time();
    for (int f = 0; f < 60 * 30 && onCeiling < 0.f; ++f) {
        test::RunFrames(scene, 1);
        if (Surface() == "wall" && onWall < 0.f) onWall = Time::time() - start;
        if (Surface() == "ceiling" && roach.controller->inGround) onCeiling = Time::time() - start;
    }
    ASSERT_GT(onWall, 0.f) << "stalled at the foot of the wall";
    EXPECT_LT(onWall, 3.f);
    ASSERT_GT(onCeiling, 0.f) << "stalled at the corner under the ceiling";
    // 2.6 m up the wall at forwardSpeed, plus the two turns.
    EXPECT_LT(onCeiling, 2.6f / roach.controller->forwardSpeed + 4.f);
    test::RunSeconds(scene, 2.f);
    EXPECT_GT(roach.position().x, -5.7f) << "walks on out along the ceiling";
    EXPECT_GT(roach.position().y, 2.55f);
    EXPECT_LT(roach.transform().up().y, -0.9f);
}

TEST_F(ClimbingTest, HoldingUpOnTheStickSeenThroughTheCameraGoesUpTheWallAndOnAcrossTheCeiling) {
    // As a player does it: the view behind the creature, the stick held up, nothing else.
    roach.controller->cameraRelative = true;
    PlaceAt(Vec3(-5.6f, 0.f, -2.6f), AngleAxis(-90.f, Vec3(0, 1, 0)), 2.f);
    test::Joystick(0.f, 1.f);
    float onCeiling = -1.f;
    for (int f = 0; f < 60 * 30 && onCeiling < 0.f; ++f) {
        test::RunFrames(scene, 1);
        if (Surface() == "ceiling" && roach.controller->inGround) onCeiling = Time::time();
    }
    ASSERT_GT(onCeiling, 0.f) << "stuck at " << roach.position().x << ", " << roach.position().y;
    test::RunSeconds(scene, 3.f);
    EXPECT_GT(roach.position().x, -5.5f) << "turned back into the corner";
    EXPECT_GT(roach.position().y, 2.55f);
}

TEST_F(ClimbingTest, CrossesTheCornerBetweenTwoWalls) {
    // On the west wall, a metre up, heading south into the corner with the south wall.
    PlaceAt(Vec3(-5.9995f, 1.f, -3.6f), LookRotation(Vec3(0, 0, -1), Vec3(1, 0, 0)));
    ASSERT_TRUE(roach.controller->inGround && Surface() == "wall");
    test::Joystick(0.f, 1.f);
    bool crossed = false;
    for (int f = 0; f < 60 * 10 && !crossed; ++f) {
        test::RunFrames(scene, 1);
        crossed = roach.controller->inGround && roach.transform().up().z > 0.9f;
    }
    ASSERT_TRUE(crossed) << "stalled in the corner at " << roach.position().x << ", " << roach.position().z;
    test::RunSeconds(scene, 1.f);
    EXPECT_NEAR(roach.position().z, -4.f, 0.02f) << "on the south wall";
    EXPECT_GT(roach.position().x, -5.9f) << "and on along it";
    EXPECT_GT(roach.position().y, 0.5f) << "without sliding down";
}

TEST_F(ClimbingTest, WalkingIntoLowFurnitureItClimbsAndNeverSitsWedged) {
    struct Case {
        const char* what;
        Vec3 at;
        float yaw;  // facing the furniture
    } cases[] = {
        {"the pantry's bottom shelf", {2.4f, 0.f, -0.75f}, 0.f},
        {"the TV cabinet's plinth", {-1.75f, 0.f, -0.3f}, 90.f},
        {"the sofa's feet", {-4.85f, 0.f, -0.9f}, -90.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlaceAt(c.at, AngleAxis(c.yaw, Vec3(0, 1, 0)));
        test::Joystick(0.f, 1.f);
        float highest = 0.f;
        Vec3 windowStart = roach.position();
        for (int f = 1; f <= 60 * 8; ++f) {
            test::RunFrames(scene, 1);
            highest = std::max(highest, roach.position().y);
            // Every two seconds it has got somewhere: climbing, turning onto a face, or falling.
            if (f % 120 == 0) {
                EXPECT_GT(glm::distance(roach.position(), windowStart), 0.01f)
                    << "wedged at " << roach.position().x << ", " << roach.position().y << ", "
                    << roach.position().z;
                windowStart = roach.position();
            }
        }
        test::Joystick(0.f, 0.f);
        EXPECT_GT(highest, 0.04f) << "never climbed it";
    }
}

TEST_F(ClimbingTest, ACreatureDroppedOnItsBackOrSideIsOnItsFeetWithinASecond) {
    struct Case {
        const char* where;
        Vec3 at;
        float roll;
        float surfaceY;
    } cases[] = {
        {"floor, on its back", {-1.8f, 0.02f, -1.6f}, 180.f, 0.f},
        {"floor, on its side", {-1.8f, 0.02f, -1.2f}, 90.f, 0.f},
        {"floor, mostly on its back", {-2.2f, 0.02f, -1.2f}, -150.f, 0.f},
        {"dining table, on its back", {-3.7f, 0.77f, -2.6f}, 180.f, 0.75f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        PlaceAt(c.at, AngleAxis(-90.f, Vec3(0, 1, 0)) * AngleAxis(c.roll, Vec3(0, 0, 1)), 0.f);
        test::RunSeconds(scene, 1.f);
        EXPECT_GT(roach.transform().up().y, 0.95f);
        EXPECT_TRUE(roach.controller->inGround);
        EXPECT_NEAR(roach.position().y, c.surfaceY, 0.01f) << "on the surface it fell onto";
        // And it walks normally again.
        const Vec3 before = roach.position();
        test::Joystick(0.f, 1.f);
        test::RunSeconds(scene, 0.3f);
        test::Joystick(0.f, 0.f);
        EXPECT_GT(glm::distance(roach.position(), before), 0.05f);
        EXPECT_NEAR(roach.position().y, c.surfaceY, 0.01f);
    }
}

TEST_F(ClimbingTest, TheHeadSensesTheFoodItsHeadVisiblyTouches) {
    GameObject* banana = scene.Find("Banana1");
    ASSERT_NE(banana, nullptr);
    Foods* food = banana->GetComponentInChildren<Foods>();
    ASSERT_NE(food, nullptr);
    // The banana's collider: a box 0.19 x 0.036 x 0.06 m, its long side along its own x.
    const Transform& bt = banana->transform();
    const Vec3 centre = bt.TransformPoint(Vec3(0.f, 0.018f, 0.02f));
    const Vec3 side = SafeNormalize(bt.forward()), along = SafeNormalize(bt.right());
    // The jaws reach about 1.6 cm ahead of the creature's pivot at its grown-up size.
    constexpr float kJaws = 0.016f;
    struct Case {
        const char* how;
        Vec3 face, out;  // a point on the banana's surface and the way out of it
        float gap;       // from the jaws to the banana
        bool touches;
    } cases[] = {
        {"jaws on its side", centre + side * 0.03f, side, 0.f, true},
        {"jaws on its end", centre - along * 0.095f, -along, 0.f, true},
        {"jaws just short of its side", centre + side * 0.03f, side, 0.004f, true},
        {"two centimetres short", centre + side * 0.03f, side, 0.02f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        Vec3 at = c.face + c.out * (kJaws + c.gap);
        at.y = 0.76f;
        const Vec3 facing = -c.out;
        PlaceAt(at, AngleAxis(std::atan2(facing.x, facing.z) * kRad2Deg, Vec3(0, 1, 0)));
        roach.head->Check();
        test::RunSeconds(scene, 0.25f);
        const GameObject* look = roach.head->lookObject.get();
        EXPECT_EQ(look && Foods::OfModel(*look) == food, c.touches)
            << "looks at " << (look ? look->name() : std::string("nothing"));
        if (!c.touches) continue;
        // Eating it: the key held, the creature eats this food.
        Input::SetKey(Key::E, true);
        test::RunSeconds(scene, 0.5f);
        Input::SetKey(Key::E, false);
        EXPECT_TRUE(roach.manager->findFoods && Foods::OfModel(*roach.manager->findFoods) == food);
        roach.manager->findFoods.reset();
        test::RunFrames(scene, 2);
    }
}

}  // namespace
}  // namespace ph
