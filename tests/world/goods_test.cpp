// Breakable goods and food packs from their real templates.
#include "platform/physics/physics.h"
#include "world/destructible_goods.h"
#include "world/foods.h"
#include "world/foods_pack.h"
#include "world_fixture.h"

namespace ph {
namespace {

// The floor's top face lies at y = 0 (-0.05 + 0.1 / 2), the height the fallen bread is measured
// against.
class GoodsTest : public testing::Test {
protected:
    void SetUp() override {
        test::ResetWorldObjects();
        GameObject* floor = scene.NewObject("Floor");
        floor->transform().SetPosition(Vec3(0, -0.05f, 0));
        floor->AddComponent<BoxCollider>()->SetSize(Vec3(4, 0.1f, 4));
    }
    // Changes asked for by BeAttack are checked after a frame has run, so each bite is followed by
    // at least one.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) scene.Frame(1.f / 60.f);
    }

    Scene scene;
};

TEST_F(GoodsTest, TurnDamagedAtHalfTheirHitPointsAndBreakAtNone) {
    struct Case {
        int hp;
        GoodsState authored;
        int startHp;       // after start
        int damagedBelow;  // the first hp shown damaged
    };
    // Integer halves: 7 turns damaged at 3; authored damaged, 9 starts at 4 (and a maximum of 9).
    for (const Case c : {Case{4, GoodsState::Intact, 4, 2}, Case{7, GoodsState::Intact, 7, 3},
                         Case{9, GoodsState::Bad, 4, 4}}) {
        SCOPED_TRACE(c.hp);
        GameObject* vase = test::SpawnTemplate(scene, "Goods/Vase", Vec3(0.f));
        // The Ref turns false once the vase is destroyed, whereas the raw pointer would dangle, so
        // the checks after the last bite go through it.
        const Ref<GameObject> alive = vase->ref();
        auto* goods = vase->GetComponent<DestructibleGoods>();
        ASSERT_TRUE(goods && goods->damagedPre);
        // Hit points and state must be set before the first frame, which works out the starting
        // values from them: authored Bad with 9 gives 9 / 2 = 4.
        goods->SetHp(c.hp);
        goods->goodsState = c.authored;
        Frames(1);
        EXPECT_EQ(goods->hp(), c.startHp);
        const Ref<GameObject> intactModel = vase->transform().Find("Model")->gameObject().ref();
        // Stops at 1 so that the killing bite is made apart. With 7 hit points the loop sees 7, 6,
        // 5 and 4 intact, then 3 and 2 damaged; authored Bad with 9 it sees 4, 3 and 2, damaged
        // throughout.
        while (goods->hp() > 1) {
            const bool damaged = goods->hp() <= c.damagedBelow;
            EXPECT_EQ(goods->goodsState == GoodsState::Bad, damaged) << "hp " << goods->hp();
            // The damaged model replaces the intact one; the goods themselves stay.
            EXPECT_EQ(intactModel->activeSelf(), !damaged);
            EXPECT_EQ(vase->transform().Find("VaseDamaged") != nullptr, damaged);
            goods->BeAttack(1);
            Frames(1);
        }
        // At 1 hit point each case is past its threshold, so the damaged model must exist for this
        // lookup to be dereferenced.
        const Ref<GameObject> damagedModel = vase->transform().Find("VaseDamaged")->gameObject().ref();
        goods->BeAttack(1);
        Frames(1);
        EXPECT_FALSE(alive) << "broken";
        EXPECT_FALSE(damagedModel) << "with its damaged model";
    }
}

TEST_F(GoodsTest, IntactGoodsBittenStraightToNothingBreakWithoutTurningDamaged) {
    const Ref<GameObject> cup = test::SpawnTemplate(scene, "Goods/Cup", Vec3(0.f))->ref();
    Frames(1);
    cup->GetComponent<DestructibleGoods>()->BeAttack(10);
    // Counted after the bite but before the frame that carries it out, so the drop shows what that
    // frame removes.
    const size_t before = scene.objectCount();
    Frames(1);
    EXPECT_FALSE(cup);
    EXPECT_LT(scene.objectCount(), before);
    EXPECT_EQ(scene.Find("CupDamaged"), nullptr);
}

TEST_F(GoodsTest, ABrokenPackReleasesItsFoodWhichFallsAndIsEdible) {
    const Ref<GameObject> pack = test::SpawnTemplate(scene, "Foods/Pack", Vec3(0, 0.3f, 0))->ref();
    Frames(1);
    auto* goods = pack->GetComponent<DestructibleGoods>();
    ASSERT_TRUE(goods && pack->GetComponent<FoodsPack>());
    ASSERT_EQ(pack->tag(), "FoodsPack");
    // Taken while the pack still stands: once it breaks, the bread can no longer be reached
    // through it.
    const Ref<GameObject> bread = pack->transform().Find("Bread")->gameObject().ref();
    GameObject* model = bread->transform().Find("Model")->gameObject().ref().get();
    EXPECT_EQ(model->tag(), "InPackFoods") << "not edible inside the pack";
    Frames(30);
    // Measured against the pack's own height, so the check does not depend on where the pack
    // itself has come to rest.
    const float inPack = model->transform().position().y;
    EXPECT_NEAR(inPack, pack->transform().position().y - 0.055f + 0.004f, 0.002f) << "held in the pack";

    goods->BeAttack(goods->hp());
    Frames(1);
    EXPECT_FALSE(pack);
    ASSERT_TRUE(bread) << "the food outlives its pack";
    EXPECT_EQ(bread->transform().parent(), nullptr);
    EXPECT_NEAR(bread->transform().lossyScale().x, 1.f, 1e-3f) << "the pack's scale is undone";
    EXPECT_EQ(model->tag(), "Foods");
    ASSERT_TRUE(model->GetComponent<RigidBody>());
    // A second and a half, ample for a drop of about 0.3 m, which takes roughly a quarter of a
    // second at normal gravity.
    Frames(90);
    EXPECT_LT(model->transform().position().y, inPack - 0.2f) << "it fell";
    EXPECT_NEAR(model->transform().position().y, 0.f, 0.01f) << "onto the floor";
    // Edible the way the eating step reaches it: the touched model's parent holds the food.
    Foods* food = model->transform().parent()->gameObject().GetComponent<Foods>();
    ASSERT_NE(food, nullptr);
    EXPECT_EQ(food->foodState, FoodState::Intact);
}

}  // namespace
}  // namespace ph
