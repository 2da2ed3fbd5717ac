// Blood feeding in the real house: the mosquito on the girl's skin, sucking, the heart rate that gives
// it away, the units it earns and the bumps they leave.
#include "core/game_event.h"
#include "core/game_manager.h"
#include "humans/human.h"
#include "humans/i_human.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/sphere_collider.h"
#include "platform/scene/time.h"
#include "player/bumps.h"
#include "player/human_skin.h"
#include "player_fixture.h"
#include "ui/game_play_ui_manager.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace ph {
namespace {

class FeedingTest : public testing::Test {
protected:
    void SetUp() override {
        test::ResetWorld();
        test::LoadHouse(scene, GameMode::Mosquito);
        mosquito = test::ScenePlayer(scene);
        gm = GameManager::instance;
        ASSERT_TRUE(gm && gm->girl && gm->woman);
        // The humans hold still and keep their own judgement out of it: the flags read here are the
        // feeding's doing. The HUD is off so the tips stay queued for us to read.
        for (GameObject* h : {gm->girl.get(), gm->woman.get(), gm->man.get()})
            if (auto* c = dynamic_cast<Component*>(h->GetComponent<IHuman>())) c->SetEnabled(false);
        if (GamePlayUIManager* m = GamePlayUIManager::instance) m->gamePlayUI->SetActive(false);
        test::RunFrames(scene, 2);
        Tips();
    }
    void TearDown() override { scene.Clear(false); }

    GameObject& GirlPart(const std::string& name) {
        GameObject* found = nullptr;
        gm->girl->transform().WalkActive([&](Transform& t) {
            if (!found && t.gameObject().name() == name) found = &t.gameObject();
        });
        EXPECT_TRUE(found) << name;
        return *found;
    }
    // Puts the mosquito's body against the top of a sphere collider or the front of a box.
    void Touch(GameObject& part) {
        Vec3 at = part.transform().position(), out(0.f, 1.f, 0.f);
        if (auto* s = part.GetComponent<SphereCollider>()) {
            at = part.transform().TransformPoint(s->center) +
                 out * (s->radius * part.transform().lossyScale().x);
        } else if (auto* b = part.GetComponent<BoxCollider>()) {
            // The human faces +z: the middle of the box's front.
            const Vec3 centre = part.transform().TransformPoint(b->center);
            at = part.transform().TransformPoint(b->center + Vec3(0.f, 0.f, b->size.z * 0.5f));
            out = glm::normalize(at - centre);
        }
        // Level first: the body's offset from the root turns with the creature.
        test::Place(mosquito, at, 0.f);
        const Vec3 bodyOffset = mosquito.root->transform().Find("Body")->position() - mosquito.position();
        test::Place(mosquito, at + out * 0.0055f - bodyOffset, 0.f);
        test::RunFrames(scene, 5);
    }
    std::vector<std::string> Tips() {
        std::vector<std::string> out;
        while (auto e = GameEvent::PopEvent()) out.push_back(e->context);
        return out;
    }
    static bool Has(const std::vector<std::string>& tips, const std::string& t) {
        return std::find(tips.begin(), tips.end(), t) != tips.end();
    }
    Human& HumanOf(const Ref<GameObject>& o) { return o->GetComponent<IHuman>()->human(); }
    // Frames until the heart rate reaches `rate` while sucking, at most `limit` seconds.
    bool SuckUntilHeartRate(int rate, float limit) {
        for (int f = 0; f < int(limit * 60.f) && pm().heartRate < rate; ++f) test::RunFrames(scene, 1);
        return pm().heartRate >= rate;
    }
    PlayerManager& pm() { return *mosquito.manager; }

    Scene scene;
    test::Creature mosquito;
    GameManager* gm = nullptr;
};

TEST_F(FeedingTest, AttachesOnlyToATouchedHumanAndSucksOnlyThroughSkin) {
    pm().AdsorbentSkin();
    pm().Smoking();
    EXPECT_FALSE(pm().inSkin || pm().inSmoking);
    // Pressed again and again, each answer waits once.
    for (int i = 0; i < 20; ++i) {
        pm().AdsorbentSkin();
        pm().Smoking();
    }
    std::vector<std::string> tips = Tips();
    for (const char* t : {"周围没有人类可吸附", "你需要吸附在人身上才能吸血"})
        EXPECT_EQ(std::count(tips.begin(), tips.end(), t), 1) << t;

    // Her clothed chest: she can be clung to but not sucked.
    Touch(GirlPart("ClothChest"));
    ASSERT_EQ(pm().findHuman.get(), &GirlPart("ClothChest"));
    EXPECT_FALSE(GirlPart("ClothChest").GetComponent<HumanSkin>());
    pm().AdsorbentSkin();
    EXPECT_TRUE(pm().inSkin);
    pm().Smoking();
    test::RunFrames(scene, 1);
    EXPECT_FALSE(pm().inSmoking);
    EXPECT_TRUE(Has(Tips(), "这里没有皮肤"));
    pm().AdsorbentSkin();
    EXPECT_FALSE(pm().inSkin);

    // Her head is bare, and sucking it needs the mosquito attached first.
    Touch(GirlPart("SkinHead"));
    ASSERT_EQ(pm().findHuman.get(), &GirlPart("SkinHead"));
    EXPECT_EQ(GirlPart("SkinHead").GetComponent<HumanSkin>()->bloodType, BloodType::Girl);
    pm().Smoking();
    test::RunFrames(scene, 1);
    EXPECT_FALSE(pm().inSmoking);
    EXPECT_TRUE(Has(Tips(), "你需要吸附在人身上才能吸血"));
    pm().AdsorbentSkin();
    pm().Smoking();
    test::RunSeconds(scene, 1.f);
    EXPECT_TRUE(pm().inSkin && pm().inSmoking) << "clinging to her head, sucking";
    EXPECT_NEAR(pm().staSmokingTime[0], 1.f, 0.05f);
    EXPECT_EQ(pm().lastBloodType, BloodType::Girl);
}

TEST_F(FeedingTest, ProgressGrowsOnlyWhileSuckingAndPaysOneUnitPerSmokingTimeWithATipAndABump) {
    pm().smokingTime = 2.f;
    Touch(GirlPart("SkinHead"));
    pm().AdsorbentSkin();
    pm().Smoking();
    test::RunSeconds(scene, 1.f);
    const float bout = pm().staSmokingTime[0];
    EXPECT_NEAR(bout, 1.f, 0.05f);

    // Stopping keeps the progress; it does not grow meanwhile, and resumes where it was.
    pm().Smoking();
    test::RunSeconds(scene, 1.f);
    EXPECT_FLOAT_EQ(pm().staSmokingTime[0], bout);
    EXPECT_TRUE(pm().inSkin) << "stopping sucking does not let go";
    pm().Smoking();
    int frames = 0;
    while (pm().smokingGirlCount == 0 && frames < 200) {
        test::RunFrames(scene, 1);
        ++frames;
    }
    ASSERT_EQ(pm().smokingGirlCount, 1);
    EXPECT_NEAR((frames - 1) / 60.f, 2.f - bout, 0.05f) << "the unit comes once 2 s of sucking are past";
    EXPECT_EQ(pm().staSmokingTime[0], 0.f);
    EXPECT_FALSE(pm().inSmoking) << "a unit stops the sucking";
    EXPECT_FALSE(pm().findHuman);
    EXPECT_TRUE(Has(Tips(), "获得AB型血液"));
    EXPECT_EQ(pm().smokingWomanCount + pm().smokingManCount + pm().smokingExpertCount, 0);

    // The bump hangs from the skin and swells to its full size, then stops.
    Bumps* bump = GirlPart("SkinHead").GetComponentInChildren<Bumps>();
    ASSERT_TRUE(bump);
    const float first = bump->transform().localScale().x;
    EXPECT_LT(first, bump->minLocalScale + 3.f * bump->step) << "a pinprick at first";
    test::RunFrames(scene, 40);
    EXPECT_TRUE(bump->grown());
    const float full = bump->transform().localScale().x;
    EXPECT_GE(full, bump->maxLocalScale - bump->step * 0.01f);
    test::RunFrames(scene, 10);
    EXPECT_EQ(bump->transform().localScale().x, full);

    // Nothing touched any more: the next frame also lets go.
    EXPECT_FALSE(pm().inSkin);
    test::RunSeconds(scene, 1.f);
    EXPECT_EQ(pm().smokingGirlCount, 1) << "the suck button must be pressed again";
}

TEST_F(FeedingTest, AClingingMosquitoGoesWithTheHumanItSucks) {
    Touch(GirlPart("SkinHead"));
    pm().AdsorbentSkin();
    pm().Smoking();
    test::RunSeconds(scene, 0.5f);
    ASSERT_TRUE(pm().inSkin);
    // She walks off at a stroll: the spot goes with her head, and so does the mosquito.
    Transform& girl = gm->girl->transform();
    const Vec3 headStart = GirlPart("SkinHead").transform().position();
    for (int f = 0; f < 120; ++f) {
        girl.SetPosition(girl.position() + Vec3(0.5f / 60.f, 0.f, 0.f));
        test::RunFrames(scene, 1);
    }
    const Vec3 head = GirlPart("SkinHead").transform().position();
    EXPECT_NEAR(head.x - headStart.x, 1.f, 0.01f);
    EXPECT_TRUE(pm().inSkin && pm().inSmoking);
    EXPECT_LT(glm::distance(mosquito.position(), head), 0.2f);
    EXPECT_NEAR(pm().staSmokingTime[0], 2.5f, 0.1f);
}

TEST_F(FeedingTest, TheSecondHeartRateStepAlertsTheHumanTheSkinsBloodNames) {
    // The woman's blood on the girl's head: the woman is the one who notices. A unit would end the
    // sucking before the steps come (the mosquito's authored time is a few seconds): make it long.
    pm().smokingTime = 1000.f;
    GirlPart("SkinHead").GetComponent<HumanSkin>()->bloodType = BloodType::Woman;
    Touch(GirlPart("SkinHead"));
    pm().AdsorbentSkin();
    pm().Smoking();
    ASSERT_TRUE(SuckUntilHeartRate(1, 11.f));
    EXPECT_EQ(pm().beFindValue, 0.f) << "the first step only shows on the HUD";
    EXPECT_FALSE(HumanOf(gm->woman).findPlayer);

    ASSERT_TRUE(SuckUntilHeartRate(2, 11.f));
    EXPECT_EQ(pm().beFindValue, 1.f);
    EXPECT_TRUE(pm().beFind);
    const Human& woman = HumanOf(gm->woman);
    EXPECT_TRUE(woman.findPlayer && woman.lookPlayer);
    EXPECT_FALSE(woman.lastFindPlayer);
    EXPECT_FALSE(HumanOf(gm->girl).findPlayer) << "the girl's skin, the woman's blood";
    EXPECT_GT(pm().staSmokingTime[static_cast<size_t>(BloodType::Woman)], 0.f);
    EXPECT_EQ(pm().staSmokingTime[0], 0.f);
    EXPECT_GE(pm().changeHeartInterval(), 0.f);
    EXPECT_LE(pm().changeHeartInterval(), 10.f);

    // Letting go stops everything: no more progress, and the heart calms once the touch is gone.
    pm().AdsorbentSkin();
    const float progress = pm().staSmokingTime[1];
    test::Place(mosquito, mosquito.position() + Vec3(0.f, 0.3f, 0.f), 0.f);
    test::RunSeconds(scene, 1.f);
    EXPECT_FALSE(pm().inSkin || pm().inSmoking);
    EXPECT_EQ(pm().staSmokingTime[1], progress);
    EXPECT_EQ(pm().heartRate, 0);
}

}  // namespace
}  // namespace ph
