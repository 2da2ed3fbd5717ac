// The mosquito's flight with its real template and real physics: camera-relative steering, climbing
// and descending with the fly buttons, clinging to a contact point and taking off level.
#include "platform/input/input.h"
#include "platform/scene/time.h"
#include "player_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace ph {
namespace {

using test::Creature;

class FlightTest : public testing::Test {
protected:
    void SetUp() override {
        test::ResetWorld();
        test::AddBox(scene, "Floor", Vec3(0.f, -0.05f, 0.f), Vec3(20.f, 0.1f, 20.f));
        test::AddAudioManager(scene);
        // The camera looks along +x; the creature itself faces +z.
        test::AddCamera(scene, Vec3(-1.f, 1.5f, 0.f), 90.f);
        mosquito = test::SpawnPlayer(scene, "Creatures/Mosquito", Vec3(0.f, 1.5f, 0.f), 0.f);
        test::RunFrames(scene, 2);
    }
    void TearDown() override {
        test::Joystick(0.f, 0.f);
        Input::Reset();
        scene.Clear(false);
    }
    Vec3 Velocity() const { return mosquito.body->velocity(); }

    Scene scene;
    Creature mosquito;
};

TEST_F(FlightTest, SteersRelativeToTheCameraAndSettlesAtFortyNineTimesTheInputPerTick) {
    PlayerController& pc = *mosquito.controller;
    test::Joystick(0.f, 1.f);
    test::RunSeconds(scene, 4.f);
    // It turned to fly where the camera looks, and its speed settled at u (1 - t) / t.
    EXPECT_GT(mosquito.transform().forward().x, 0.99f);
    const float settled = pc.forwardSpeed * (1.f - Time::fixedDeltaTime()) / Time::fixedDeltaTime();
    EXPECT_NEAR(glm::length(Velocity()), settled, settled * 0.03f);
    EXPECT_NEAR(mosquito.position().y, 1.5f, 0.01f) << "level flight, no gravity";

    // Let go: the speed decays by (1 - t) per tick, a factor (1 - t)^(1 / t) a second.
    test::Joystick(0.f, 0.f);
    test::RunSeconds(scene, 1.f);
    const float after1 = glm::length(Velocity());
    test::RunSeconds(scene, 1.f);
    const float t = Time::fixedDeltaTime();
    EXPECT_NEAR(glm::length(Velocity()) / after1, std::pow(1.f - t, 1.f / t), 0.02f);
}

TEST_F(FlightTest, FlyButtonsClimbAndDescendAndTheInputRelaxesWhenReleased) {
    PlayerController& pc = *mosquito.controller;
    const float y0 = mosquito.position().y;
    Input::SetKey(Key::Space, true);  // fly up, held
    test::RunSeconds(scene, 2.f);
    EXPECT_GT(pc.fly, 0.8f);
    EXPECT_TRUE(pc.inFly);
    EXPECT_GT(mosquito.position().y, y0 + 0.3f);

    Input::SetKey(Key::Space, false);
    test::RunFrames(scene, 2);
    EXPECT_FALSE(pc.inFly);
    const float released = pc.fly;
    test::RunSeconds(scene, 1.f);
    EXPECT_LT(pc.fly, released * 0.5f);
    EXPECT_GT(pc.fly, 0.f);

    Input::SetKey(Key::LeftShift, true);  // fly down, held
    test::RunSeconds(scene, 2.f);
    EXPECT_LT(pc.fly, -0.8f);
    Input::SetKey(Key::LeftShift, false);
}

TEST_F(FlightTest, ClingsToTheContactPointWhateverTheJoystickAndTakesOffLevel) {
    PlayerController& pc = *mosquito.controller;
    PlayerManager& pm = *mosquito.manager;
    test::Joystick(0.f, 1.f);
    test::RunSeconds(scene, 1.f);
    ASSERT_GT(glm::length(Velocity()), 0.3f);

    // Landed on a human's side, a wall facing -x a little ahead: the feeding lets go of anything else.
    pm.hitPos = mosquito.position() + Vec3(0.05f, 0.f, 0.f);
    GameObject* side =
        test::AddBox(scene, "Wall", pm.hitPos + Vec3(0.05f, 0.f, 0.f), Vec3(0.1f, 1.f, 1.f), "Human");
    pm.findHuman = side->ref();
    pm.hitRotate = FromToRotation(Vec3(0.f, 1.f, 0.f), Vec3(-1.f, 0.f, 0.f));
    pm.inSkin = true;
    test::RunFrames(scene, 1);
    EXPECT_EQ(pc.playerMove, Vec3(0.f));
    EXPECT_LT(glm::length(Velocity()), 0.1f) << "landing drops the flight's speed";
    test::RunSeconds(scene, 1.f);
    EXPECT_TRUE(pm.inSkin) << "bouncing on the spot is not letting go";
    EXPECT_LT(glm::distance(mosquito.position(), pm.hitPos), 0.01f) << "the grip pulls it onto the point";
    EXPECT_NEAR(mosquito.transform().up().x, -1.f, 1e-3f) << "standing on the wall";
    EXPECT_FALSE(mosquito.body->freezeRotation);

    const float yaw = mosquito.transform().localEulerAngles().y;
    pm.inSkin = false;
    test::Joystick(0.f, 0.f);
    test::RunFrames(scene, 1);
    EXPECT_GT(mosquito.transform().up().y, 0.999f) << "pitch and roll levelled";
    EXPECT_NEAR(mosquito.transform().localEulerAngles().y, yaw, 0.5f) << "the yaw is kept";
    EXPECT_TRUE(mosquito.body->freezeRotation);
}

}  // namespace
}  // namespace ph
