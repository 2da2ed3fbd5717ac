// Meals in the real house, through the eating path (head on the food, the eat key held): eaten food
// leaves its spawn point empty so the point fills again, which keeps the cockroach fed over a long
// game, and the mouldy loaf hurts a new cockroach without killing it.
#include "core/game_manager.h"
#include "platform/input/input.h"
#include "platform/physics/collider.h"
#include "platform/scene/time.h"
#include "player_fixture.h"
#include "world/foods.h"
#include "world/toxic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace ph {
namespace {

using test::Creature;

class HouseMealsTest : public testing::Test {
protected:
    void SetUp() override {
        test::ResetWorld();
        test::LoadHouse(scene, GameMode::Cockroach);
        roach = test::ScenePlayer(scene);
        gm = GameManager::instance;
        ASSERT_TRUE(gm);
        ASSERT_FALSE(gm->foodRebirths.empty());
        test::RunSeconds(scene, 0.5f);
    }
    void TearDown() override {
        Input::Reset();
        scene.Clear(false);
    }
    // Sets the cockroach down beside the food's model, trying sides and distances until its head
    // touches it (a round fruit touches the floor-level head only near its foot).
    bool PutHeadOn(Foods& food) {
        GameObject* model = food.model().get();
        if (!model) return false;
        const Bounds b = model->GetComponent<Collider>()->bounds();
        const float y = food.transform().position().y;
        const float far = 0.5f * std::max(b.size().x, b.size().z) + 0.015f;
        for (float reach = far; reach > 0.01f; reach -= 0.01f) {
            for (int side = 0; side < 8; ++side) {
                const float yaw = 45.f * static_cast<float>(side);
                const Vec3 ahead = AngleAxis(yaw, Vec3(0, 1, 0)) * Vec3(0, 0, 1);
                test::Place(roach,
                            Vec3(b.center().x - ahead.x * reach, y + 0.004f, b.center().z - ahead.z * reach),
                            yaw);
                test::RunSeconds(scene, 0.2f);  // settled, and past the head's next check
                if (roach.head->lookObject.get() == model && std::abs(roach.position().y - y) < 0.03f)
                    return true;
            }
        }
        return false;
    }
    // Holds the eat key until the food is finished, following it when a stage change moves its model
    // away from the head, for at most `limit` seconds of eating.
    bool EatUp(const Ref<Foods>& food, float limit) {
        int frames = static_cast<int>(limit * 60.f);
        while (food && frames > 0) {
            if (roach.head->lookObject.get() != food->model().get()) {
                Input::SetKey(Key::E, false);
                if (!PutHeadOn(*food)) return false;
            }
            Input::SetKey(Key::E, true);
            test::RunFrames(scene, 1);
            lowestHp = std::min(lowestHp, roach.manager->hp());
            --frames;
        }
        Input::SetKey(Key::E, false);
        test::RunFrames(scene, 1);
        return !food;
    }

    Scene scene;
    Creature roach;
    GameManager* gm = nullptr;
    int lowestHp = 1 << 30;  // the least hp seen while eating
};

TEST_F(HouseMealsTest, EatenFoodEmptiesItsSpawnPointAndTheHouseServesItAgain) {
    std::vector<GameManager::FoodsPos>& points = gm->foodRebirths.front().foodsPos;
    ASSERT_GE(points.size(), 4u);
    std::vector<std::string> refills, stays;
    for (GameManager::FoodsPos& point : points) {
        ASSERT_TRUE(point.foods);
        Foods* food = point.foods->GetComponent<Foods>();
        ASSERT_TRUE(food) << point.foods->name();
        SCOPED_TRACE(point.foods->name());
        roach.manager->SetHp(roach.manager->maxHp = 50);  // every meal, mouldy or not, is survived
        ASSERT_TRUE(PutHeadOn(*food));
        const int maxBefore = roach.manager->maxHp;
        const Ref<Foods> eating = food->RefTo(food);
        const bool leavesSomething = static_cast<bool>(food->finishPre);
        const bool poisoned = food->GetComponent<Toxic>() != nullptr;
        ASSERT_TRUE(EatUp(eating, 2.f * food->eatTime)) << "eaten up";
        if (!poisoned) {
            EXPECT_GT(roach.manager->maxHp, maxBefore) << "a meal adds to the maximum";
        }
        (leavesSomething ? stays : refills).push_back(point.foods ? point.foods->name() : "");
        EXPECT_EQ(static_cast<bool>(point.foods), leavesSomething) << "only a leftover holds the point";
    }
    EXPECT_GT(refills.size(), stays.size()) << "most of the house's food comes back";

    // Every emptied point is served again once its time has passed, and the new food is eaten too.
    float longest = 0.f;
    for (const GameManager::FoodsPos& point : points) longest = std::max(longest, point.time);
    test::RunSeconds(scene, longest + 1.5f);
    GameManager::FoodsPos* again = nullptr;
    for (GameManager::FoodsPos& point : points) {
        ASSERT_TRUE(point.foods);
        if (!again && point.foods->GetComponent<Foods>()) again = &point;
    }
    ASSERT_TRUE(again);
    Foods* food = again->foods->GetComponent<Foods>();
    EXPECT_LT(glm::distance(again->foods->transform().position(), again->transform->position()), 1e-3f);
    ASSERT_TRUE(PutHeadOn(*food));
    const int hpBefore = roach.manager->hp();
    roach.manager->SetHp(hpBefore - 5);
    const Ref<Foods> eating = food->RefTo(food);
    EXPECT_TRUE(EatUp(eating, 2.f * food->eatTime));
    EXPECT_GT(roach.manager->hp(), hpBefore - 5) << "the second serving feeds as well";
}

TEST_F(HouseMealsTest, ANewCockroachSurvivesTheMouldyLoafButComesOutWorse) {
    Foods* loaf = nullptr;
    for (GameManager::FoodsPos& point : gm->foodRebirths.front().foodsPos)
        if (point.foods && point.foods->GetComponent<Toxic>()) loaf = point.foods->GetComponent<Foods>();
    ASSERT_TRUE(loaf) << "the house has a poisoned loaf";
    const int hp0 = roach.manager->hp(), max0 = roach.manager->maxHp;
    ASSERT_EQ(hp0, max0) << "a new cockroach is whole";
    ASSERT_TRUE(PutHeadOn(*loaf));
    const Ref<Foods> eating = loaf->RefTo(loaf);
    const float poisoned = loaf->GetComponent<Toxic>()->toxicTime;
    ASSERT_TRUE(EatUp(eating, 2.f * loaf->eatTime));
    for (int frame = 0; frame < static_cast<int>((poisoned + 2.f) * 60.f); ++frame) {
        test::RunFrames(scene, 1);
        lowestHp = std::min(lowestHp, roach.manager->hp());
    }
    EXPECT_GT(lowestHp, 0);
    EXPECT_FALSE(roach.manager->isDead());
    EXPECT_LT(roach.manager->maxHp, max0) << "the poison takes more than the loaf gives";
    EXPECT_LT(roach.manager->hp(), hp0);
}

}  // namespace
}  // namespace ph
