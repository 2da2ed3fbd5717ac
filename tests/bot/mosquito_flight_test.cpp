// The mosquito bot's flight control on the real mosquito template with real physics: the stick and
// fly keys it chooses bring the mosquito to a point and hold it there, standing still or moving.
#include "../player/player_fixture.h"
#include "bot/player_bot.h"
#include "platform/input/input.h"
#include "platform/nav/nav_mesh_system.h"
#include "platform/render/camera.h"
#include "platform/scene/time.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace ph {
namespace {

using test::Creature;

class MosquitoFlightTest : public testing::Test {
protected:
    void SetUp() override {
        test::ResetWorld();
        test::AddBox(scene, "Floor", Vec3(0.f, -0.05f, 0.f), Vec3(40.f, 0.1f, 40.f));
        test::AddAudioManager(scene);
        // The camera looks along +x, the mosquito faces +z: the stick's "away" is not its nose.
        camera = test::AddCamera(scene, Vec3(-1.f, 1.5f, 0.f), 90.f);
        mosquito = test::SpawnPlayer(scene, "Creatures/Mosquito", Vec3(0.f, 1.f, 0.f), 0.f);
        test::RunFrames(scene, 2);
    }
    void TearDown() override {
        test::Joystick(0.f, 0.f);
        Input::Reset();
        scene.Clear(false);
    }

    // One frame flown towards `goal` (moving at goalVelocity) the way the bot flies: the command
    // from the creature's own speed and climb input, put through the stick and the fly keys.
    void FlyFrame(const Vec3& goal, const Vec3& goalVelocity) {
        const PlayerController& pc = *mosquito.controller;
        const float t = Time::fixedDeltaTime();
        const Transform& view = camera->transform();
        const PlayerBot::FlightCommand c = PlayerBot::FlightControl(
            goal - mosquito.position(), mosquito.body->velocity(), goalVelocity, pc.fly,
            pc.forwardSpeed * (1.f - t) / t, pc.flySpeed * (1.f - t) / t, view.forward(), view.right());
        test::Joystick(c.axes.x, c.axes.y);
        Input::SetKey(Key::Space, c.climb > 0);
        Input::SetKey(Key::LeftShift, c.climb < 0);
        test::RunFrames(scene, 1);
    }

    Scene scene;
    GameObject* camera = nullptr;
    Creature mosquito;
};

TEST_F(MosquitoFlightTest, ComesToRestAtAPointWithoutOvershootingIt) {
    struct Case {
        Vec3 offset;  // from the start
        const char* what;
    };
    const Case cases[] = {{{1.5f, 0.f, 0.f}, "ahead on the screen"},
                          {{0.f, 0.f, -1.2f}, "to the side, behind its own back"},
                          {{0.6f, 0.5f, 0.6f}, "up and across"},
                          {{-0.4f, -0.6f, 0.3f}, "down and back"}};
    for (const Case& c : cases) {
        test::Place(mosquito, Vec3(0.f, 1.f, 0.f), 0.f);
        test::RunFrames(scene, 2);
        const Vec3 start = mosquito.position(), goal = start + c.offset;
        const Vec3 along = glm::normalize(c.offset);
        float beyond = 0.f;  // furthest past the goal along the way in
        for (int frame = 0; frame < 60 * 8; ++frame) {
            FlyFrame(goal, Vec3(0.f));
            beyond = std::max(beyond, glm::dot(mosquito.position() - goal, along));
        }
        EXPECT_LT(glm::distance(mosquito.position(), goal), 0.03f) << c.what;
        EXPECT_LT(glm::length(mosquito.body->velocity()), 0.05f) << c.what << ": held still";
        EXPECT_LT(beyond, 0.08f) << c.what << ": overshot";
    }
}

TEST_F(MosquitoFlightTest, KeepsPaceWithAPointOnTheMove) {
    // A walker's head: half a metre a second across the room, the mosquito starting a metre off.
    const Vec3 velocity(0.f, 0.f, 0.5f);
    Vec3 goal = mosquito.position() + Vec3(1.f, 0.3f, 0.f);
    float worst = 0.f;
    for (int frame = 0; frame < 60 * 10; ++frame) {
        FlyFrame(goal, velocity);
        goal += velocity * (1.f / 60.f);
        if (frame > 60 * 6) worst = std::max(worst, glm::distance(mosquito.position(), goal));
    }
    EXPECT_LT(worst, 0.06f) << "once caught up, it stays on the point";
}

// The game's first morning: the man and the woman have just gone to bed. The mosquito flies its
// round from the living room, then round the wall into the bedroom and down onto a sleeper's head
// on its pillow, and sucks a unit there.
TEST(MosquitoBotFeeding, FindsItsWayIntoTheBedroomAndFeedsOnASleeperFirst) {
    test::ResetWorld();
    Scene scene;
    test::LoadHouse(scene, GameMode::Mosquito);
    ASSERT_TRUE(BakeFromScene(scene).ok());
    test::RunFrames(scene, 1);
    PlayerBot bot(scene);
    bot.FirstBloodOnly(true);
    for (int f = 0; f < 60 * 120 && !bot.finished(); ++f) {
        Input::BeginFrame();
        bot.BeforeFrame();
        scene.Frame(1.f / 60.f);
    }
    std::string log;
    float attachedY = 10.f;
    for (const std::string& e : bot.events()) {
        log += e + "\n";
        float x = 0.f, y = 0.f, z = 0.f;
        if (const size_t at = e.find("attached at ("); at != std::string::npos)
            std::sscanf(e.c_str() + at, "attached at (%f, %f, %f)", &x, &y, &z);
        if (y != 0.f) attachedY = y;
    }
    EXPECT_TRUE(bot.finished()) << log;
    EXPECT_NE(log.find("sucked a unit of blood"), std::string::npos) << log;
    // A head on a pillow, not one walking about at a grown-up's height.
    EXPECT_LT(attachedY, 1.f) << log;
    EXPECT_GT(attachedY, 0.5f) << log;
    scene.Clear(false);
}

}  // namespace
}  // namespace ph
