// The spider in the real "GameMode1": real physics on the house's walls, ceilings and furniture.
#include "creatures/spider.h"

#include "../player/player_fixture.h"
#include "core/game_event.h"
#include "core/game_manager.h"
#include "platform/nav/nav_mesh_system.h"
#include "platform/physics/physics.h"
#include "platform/scene/time.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace ph {
namespace {

class SpiderTest : public testing::Test {
protected:
    void SetUp() override {
        test::ResetWorld();
        test::LoadHouse(scene, GameMode::Cockroach);
        scene.Frame(1.f / 60.f);  // creation and start hooks
        player = test::ScenePlayer(scene);
    }

    Spider* Named(const std::string& name) {
        GameObject* o = scene.Find(name);
        return o ? o->GetComponent<Spider>() : nullptr;
    }

    Scene scene;
    test::Creature player;
};

TEST_F(SpiderTest, HoldsItsWallCeilingAndTableForMinutesWithoutSlidingOrFalling) {
    struct Case {
        const char* name;
        Vec3 up;  // the surface's outward normal
    };
    const Case cases[] = {{"Spider1", {0, -1, 0}}, {"Spider2", {1, 0, 0}}, {"Spider4", {0, -1, 0}}};
    Vec3 start[3];
    for (int i = 0; i < 3; ++i) {
        Spider* s = Named(cases[i].name);
        ASSERT_TRUE(s) << cases[i].name;
        start[i] = s->transform().position();
    }
    for (int second = 0; second < 180; ++second) {
        test::RunSeconds(scene, 1.f);
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(cases[i].name);
            Spider* s = Named(cases[i].name);
            ASSERT_TRUE(s);
            const Vec3 p = s->transform().position();
            ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z))
                << "second " << second;
            ASSERT_LT(glm::distance(p, start[i]), 0.01f) << "second " << second;
            ASSERT_TRUE(s->inGround) << "second " << second;
            EXPECT_GT(glm::dot(s->transform().up(), cases[i].up), 0.999f) << "second " << second;
        }
    }
}

}  // namespace
}  // namespace ph
