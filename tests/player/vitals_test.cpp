// The creature's vitals with its real templates and real physics on a small floor: the bite and what
// it hits, eating in stages with poison and growth, being noticed, being hurt and dying, mosquito
// regeneration and its evolution models.
#include "core/game_event.h"
#include "platform/content/scene_loader.h"
#include "platform/input/input.h"
#include "platform/scene/time.h"
#include "player_fixture.h"
#include "world/destructible_goods.h"
#include "world/foods.h"
#include "world/toxic.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace ph {
namespace {

using test::Creature;

// Where the cockroach's head reaches, standing at the origin facing +z.
const Vec3 kAtHead(0.f, 0.006f, 0.02f);

class VitalsTest : public testing::Test {
protected:
    void SetUp() override {
        test::ResetWorld();
        test::AddBox(scene, "Floor", Vec3(0.f, -0.05f, 0.f), Vec3(4.f, 0.1f, 4.f));
        test::AddAudioManager(scene);
    }
    void TearDown() override {
        test::Joystick(0.f, 0.f);
        Input::Reset();
        scene.Clear(false);
    }
    void SpawnRoach() {
        roach = test::SpawnPlayer(scene, "Creatures/Cockroach", Vec3(0.f), 0.f);
        test::RunSeconds(scene, 0.5f);
    }
    // Something breakable right at the head: the object touched, with the hit points on `owner`.
    DestructibleGoods* Breakable(const std::string& tag, int hp, bool partOfABody) {
        GameObject* owner = scene.NewObject(tag + "Owner");
        GameObject* touched = owner;
        if (partOfABody) touched = scene.NewObject("Arm", &owner->transform());
        touched->SetTag(tag);
        touched->transform().SetPosition(kAtHead);
        touched->AddComponent<BoxCollider>()->SetSize(Vec3(0.01f));
        auto* goods = owner->AddComponent<DestructibleGoods>();
        goods->SetHp(hp);
        return goods;
    }
    // Holds the eat key (the HUD's eat button) for `seconds`.
    void Eat(float seconds) {
        Input::SetKey(Key::E, true);
        test::RunSeconds(scene, seconds);
        Input::SetKey(Key::E, false);
        test::RunFrames(scene, 1);
    }
    // How often a tip has been queued so far (the HUD takes them off the queue).
    int Tips(const std::string& text) {
        while (auto e = GameEvent::PopEvent()) tips.push_back(e->context);
        return static_cast<int>(std::count(tips.begin(), tips.end(), text));
    }

    Scene scene;
    Creature roach;
    std::vector<std::string> tips;
};

TEST_F(VitalsTest, TheBiteNeedsStillnessAndItsCooldownAndHitsThePackItselfOrTheWholeBody) {
    SpawnRoach();
    DestructibleGoods* pack = Breakable("FoodsPack", 6, false);
    test::RunSeconds(scene, 1.f);  // past the first cooldown; the head has found the pack

    // Walking: no bite, and the cooldown is not spent.
    test::Joystick(0.f, 1.f);
    test::RunFrames(scene, 3);
    ASSERT_NE(roach.controller->playerMove, Vec3(0.f));
    roach.manager->Attack();
    EXPECT_EQ(pack->hp(), 6);
    test::Joystick(0.f, 0.f);
    test::RunFrames(scene, 3);
    roach.manager->Attack();
    EXPECT_EQ(pack->hp(), 6 - roach.manager->attack) << "standing still it bites at once";
    EXPECT_TRUE(roach.animator()->GetCurrentState(0).IsName("Attack"));

    test::RunSeconds(scene, 0.5f);
    roach.manager->Attack();
    EXPECT_EQ(pack->hp(), 5) << "half a cooldown later nothing happens";
    test::RunSeconds(scene, 0.6f);
    roach.manager->Attack();
    EXPECT_EQ(pack->hp(), 4);

    // A human's arm passes the bite to the human's root object.
    scene.Destroy(&pack->gameObject());
    DestructibleGoods* human = Breakable("Human", 10, true);
    test::RunSeconds(scene, 1.1f);
    roach.manager->Attack();
    EXPECT_EQ(human->hp(), 9);
    EXPECT_EQ(human->transform().GetChild(0)->gameObject().tag(), "Human");
}

TEST_F(VitalsTest, EatingAnAppleHeldPaysOutInStagesPoisonsAndGrowsTheCreature) {
    SpawnRoach();
    roach.manager->SetHp(5);
    const int maxHp = roach.manager->maxHp;
    const float scale = roach.transform().localScale().x;
    const Result<TemplateRef> appleTemplate = TemplateLibrary::Global().Get("Foods/Apple");
    ASSERT_TRUE(appleTemplate.ok()) << appleTemplate.message();
    GameObject* apple =
        scene.Instantiate(*appleTemplate, kAtHead + Vec3(0.f, -0.006f, 0.02f), IdentityQuat());
    ASSERT_TRUE(apple);
    Foods* food = apple->GetComponent<Foods>();
    Toxic* toxic = apple->AddComponent<Toxic>();
    toxic->toxicTime = 2.5f;
    const Ref<Foods> eaten = food->RefTo(food);
    test::RunSeconds(scene, 0.3f);

    // Half of the apple's eating time hands out half of its health, poisoned.
    Eat(food->eatTime / 2.f + 0.05f);
    EXPECT_EQ(food->foodState, FoodState::BeenEaten);
    EXPECT_EQ(roach.manager->hp(), 5 + 2);
    EXPECT_EQ(Tips("食物有毒！你中毒了！"), 1);
    EXPECT_GT(roach.animator()->GetFloat("Eat"), 0.5f);

    // Let go: the eating blend fades by 0.1 a frame.
    test::RunFrames(scene, 10);
    EXPECT_EQ(roach.animator()->GetFloat("Eat"), 0.f);

    // The rest: the second half, the maximum-health bonus, a growth step; then the poison ticks.
    Eat(food->eatTime / 2.f + 0.2f);
    EXPECT_FALSE(eaten) << "a finished food is no longer one";
    EXPECT_EQ(Tips("食物有毒！你中毒了！"), 2);
    EXPECT_NEAR(roach.transform().localScale().x, scale * 1.01f, 1e-6f);
    EXPECT_FLOAT_EQ(roach.manager->bodySize, 1.01f);
    const int hpFed = roach.manager->hp(), maxFed = roach.manager->maxHp;
    EXPECT_LE(maxFed, maxHp + 1);
    test::RunSeconds(scene, 5.f);
    // Two poisonings of 1/1 add up to 2/2 a second: two ticks in the 2.5 seconds of the last one.
    EXPECT_EQ(roach.manager->hp(), hpFed - 4);
    EXPECT_EQ(roach.manager->maxHp, maxFed - 4);
}

TEST_F(VitalsTest, BeingNoticedDecaysAfterTheFleeTimeAndTheFoundTipComesOnce) {
    SpawnRoach();
    PlayerManager& pm = *roach.manager;
    pm.BeenFind(0.5f);
    pm.BeenFind(0.5f);
    EXPECT_EQ(pm.beFindValue, 1.f);
    EXPECT_TRUE(pm.beFind);
    test::RunSeconds(scene, 2.9f);
    EXPECT_EQ(pm.beFindValue, 1.f) << "nothing falls before the flee time";
    test::RunSeconds(scene, 1.f);
    EXPECT_LT(pm.beFindValue, 1.f);
    EXPECT_TRUE(pm.beFind) << "found until the value is back at 0";
    test::RunSeconds(scene, 6.f);
    EXPECT_EQ(pm.beFindValue, 0.f);
    EXPECT_FALSE(pm.beFind);
    EXPECT_EQ(Tips("你被发现了！躲起来！"), 1);

    pm.Found();
    pm.Fill();
    EXPECT_EQ(pm.beFindValue, 0.f);
    EXPECT_FALSE(pm.beFind);
}

TEST_F(VitalsTest, HurtItFlinchesAtEveryHitAndAtNoHealthDiesOnceTheDeathHasPlayed) {
    SpawnRoach();
    PlayerManager& pm = *roach.manager;
    pm.SetHp(2);
    pm.BeAttack(1);
    EXPECT_EQ(pm.hp(), 1);
    test::RunFrames(scene, 1);
    EXPECT_TRUE(roach.animator()->GetCurrentState(0).IsName("BeAttack"));

    // While it flinches the joystick does nothing.
    const Vec3 at = roach.position();
    test::Joystick(0.f, 1.f);
    test::RunFrames(scene, 5);
    EXPECT_LT(glm::distance(roach.position(), at), 1e-4f);
    test::Joystick(0.f, 0.f);

    pm.BeAttack(1);
    EXPECT_TRUE(pm.isDead());
    pm.BeAttack(5);
    EXPECT_EQ(pm.hp(), 0) << "damage after death is ignored";
    const Ref<PlayerController> controller = roach.controller->RefTo(roach.controller);
    test::RunFrames(scene, 2);
    EXPECT_TRUE(roach.animator()->GetCurrentState(0).IsName("Dead"));
    EXPECT_TRUE(controller);
    test::RunSeconds(scene, 5.f);
    EXPECT_FALSE(controller) << "the controller goes once the death has played";
    EXPECT_FALSE(pm.enabled());
    EXPECT_TRUE(roach.body->useGravity);
}

TEST_F(VitalsTest, TheMosquitoRegainsHealthUpToItsMaximumAndSwapsModelsPerLevel) {
    test::AddCamera(scene, Vec3(0.f, 0.5f, -1.f), 0.f);
    Creature mosquito = test::SpawnPlayer(scene, "Creatures/Mosquito", Vec3(0.f, 1.f, 0.f), 0.f);
    test::RunFrames(scene, 2);
    PlayerManager& pm = *mosquito.manager;
    pm.maxHp = 10;
    pm.SetHp(9);
    test::RunSeconds(scene, 1.05f);
    EXPECT_EQ(pm.hp(), 10);
    test::RunSeconds(scene, 2.f);
    EXPECT_EQ(pm.hp(), 10);

    pm.ChangeFBX(3);
    EXPECT_EQ(pm.level, 3);
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(mosquito.transform().GetChild(i)->gameObject().activeSelf(), i == 3) << "model " << i;
    EXPECT_EQ(mosquito.animator(), mosquito.transform().GetChild(3)->gameObject().GetComponent<Animator>());
    pm.ChangeFBX(7);
    EXPECT_EQ(pm.level, 3) << "a level without a model is ignored";
}

}  // namespace
}  // namespace ph
