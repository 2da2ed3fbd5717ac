// Eating a food in stages.
#include "world/foods.h"

#include "platform/render/particle_system.h"
#include "world_fixture.h"

namespace ph {
namespace {

constexpr float kFrame = 0.25f;  // exact in binary, so the stage times fall on whole frames

class FoodsTest : public testing::Test {
protected:
    void SetUp() override {
        test::ResetWorldObjects();
        const Result<TemplateRef> made =
            TemplateLibrary::FromText("Half", R"({"name": "Half", "tag": "Foods"})");
        ASSERT_TRUE(made.ok()) << made.message();
        half = *made;
    }
    // A food with its model as child 0; not started yet.
    Foods* Food(FoodState state, float eatTime, int value, bool withHalf) {
        GameObject* o = scene.NewObject("Food");
        scene.NewObject("Model", &o->transform())->SetTag("Foods");
        auto* f = o->AddComponent<Foods>();
        f->foodState = state;
        f->eatTime = eatTime;
        f->responseVal = value;
        if (withHalf) f->beenEatenPre = half;
        return f;
    }
    // Eats for `seconds`, returning the health handed out in each whole second.
    std::vector<int> Eat(Foods* f, float seconds) {
        std::vector<int> perSecond(static_cast<size_t>(seconds), 0);
        const Ref<Foods> food = f->RefTo(f);
        for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) {
            scene.Frame(kFrame);
            if (!food) break;  // eaten up, model and all
            perSecond[static_cast<size_t>(static_cast<float>(i) * kFrame)] += food->BeenEat();
        }
        return perSecond;
    }

    Scene scene;
    TemplateRef half;
};

TEST_F(FoodsTest, PaysOutInStagesAtHalfTimeAndAtTheEnd) {
    struct Case {
        const char* what;
        FoodState authored;
        float eatTime;
        int value;
        bool withHalf;
        std::vector<int> perSecond;
    };
    // With a half-eaten model the cases also have a leftover one.
    const Case cases[] = {
        {"half-eaten model", FoodState::Intact, 4.f, 5, true, {0, 2, 0, 2, 0}},
        {"no half-eaten model", FoodState::Intact, 4.f, 5, false, {0, 0, 0, 5, 0}},
        // Authored half-eaten: value max(0.5, 1) = 1, one second to finish, 1 / 2 = 0 at the end.
        {"authored half-eaten", FoodState::BeenEaten, 6.f, 1, true, {0, 0}},
        {"authored finished", FoodState::Finish, 4.f, 5, true, {0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Foods* f = Food(c.authored, c.eatTime, c.value, c.withHalf);
        if (c.withHalf) f->finishPre = half;  // a leftover model; without one the food goes
        const Ref<GameObject> food = f->gameObject().ref();
        EXPECT_EQ(Eat(f, static_cast<float>(c.perSecond.size())), c.perSecond);
        if (c.authored == FoodState::BeenEaten) {
            EXPECT_EQ(f->responseVal, 1);
            EXPECT_EQ(f->eatTime, 1.f);
        }
        if (!c.withHalf) {
            EXPECT_FALSE(food) << "without a leftover model nothing is left";
            continue;
        }
        ASSERT_TRUE(food);
        EXPECT_EQ(f->foodState, FoodState::Finish);
    }
}

TEST_F(FoodsTest, TheHalfWayStageComesWithoutAModelTooAndTheEatMarkPlaysAtTheMouth) {
    Foods* f = Food(FoodState::Intact, 4.f, 5, false);
    GameObject* effect = scene.NewObject("Crumbs");
    auto* particles = effect->AddComponent<ParticleSystem>();
    particles->Stop(true);
    f->eatEffect = effect->ref();
    const Ref<GameObject> model = f->model();
    Eat(f, 2.f);
    EXPECT_EQ(f->foodState, FoodState::BeenEaten);
    EXPECT_EQ(f->model(), model.get()) << "the model stays";

    GameObject* mouth = scene.NewObject("Mouth");
    mouth->transform().SetPositionAndRotation(Vec3(1, 2, 3), AngleAxis(90.f, Vec3(0, 1, 0)));
    EXPECT_FALSE(particles->isPlaying());
    f->EatMark(mouth->transform());
    EXPECT_TRUE(particles->isPlaying());
    EXPECT_NEAR(glm::distance(effect->transform().position(), Vec3(1, 2, 3)), 0.f, 1e-5f);
    EXPECT_NEAR(glm::dot(effect->transform().forward(), Vec3(1, 0, 0)), 1.f, 1e-5f);
}

}  // namespace
}  // namespace ph
