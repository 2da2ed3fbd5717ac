// The humans' weapons from their real templates against the real cockroach, with real physics: hit
// volumes that hurt once per entry while in use, the spray can's rhythm, its swelling puffs, and the
// weapon bag.
#include "../player/player_fixture.h"
#include "camera/look_target.h"
#include "humans/bag.h"
#include "humans/human_weapon.h"
#include "humans/insecticide.h"
#include "humans/spray.h"
#include "platform/content/scene_loader.h"
#include "platform/input/input.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/time.h"
#include "world/destructible_goods.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ph {
namespace {

constexpr int kPlenty = 100;  // hit points that outlast every case, so hits are counted, not deaths

// Each test gets its own scene with the cockroach already on the floor at kPlenty hit points.
// Damage is read back through Lost(), so a test with several cases has to refill the hit points
// before each one.
class WeaponsTest : public testing::Test {
protected:
    void SetUp() override {
        test::ResetWorld();
        // The box is 0.1 thick and centred at -0.05, which puts its top at y = 0, the height at
        // which the cockroach is spawned.
        test::AddBox(scene, "Floor", Vec3(0.f, -0.05f, 0.f), Vec3(4.f, 0.1f, 4.f));
        test::AddAudioManager(scene);
        roach = test::SpawnPlayer(scene, "Creatures/Cockroach", Vec3(0.f), 0.f);
        test::RunSeconds(scene, 0.5f);
        // Set after the half second of simulation, so nothing that start-up does to the hit points
        // can disturb the count.
        roach.manager->SetHp(kPlenty);
    }
    void TearDown() override {
        // Input is static and outlives the scene, so state left in it would carry over into the
        // next test.
        Input::Reset();
        scene.Clear(false);
    }
    // A template that cannot be loaded marks the test as failed but does not stop it, and null
    // comes back. The caller has to stop with ASSERT_TRUE before using the pointer.
    GameObject* Spawn(const std::string& name, const Vec3& at) {
        const Result<TemplateRef> t = TemplateLibrary::Global().Get(name);
        EXPECT_TRUE(t.ok()) << t.message();
        return t.ok() ? scene.Instantiate(*t, at, IdentityQuat()) : nullptr;
    }
    // Correct only while the hit points were last set to kPlenty. Hits add up here until someone
    // refills them.
    int Lost() const { return kPlenty - roach.manager->hp(); }
    // The live puffs in the scene.
    std::vector<GameObject*> Puffs() const {
        std::vector<GameObject*> out;
        // Puffs are looked for among the scene's roots, so one parented to the can would not be
        // counted. One already marked for destruction is left out too.
        for (GameObject* o : scene.roots())
            if (o->name() == "Spray" && !o->isPendingDestroy()) out.push_back(o);
        return out;
    }

    Scene scene;
    test::Creature roach;
};

TEST_F(WeaponsTest, AHitVolumeHurtsOncePerEntryAndOnlyWhileInUse) {
    // The slipper's box reaches 0.12 m ahead of its heel: with the heel here it covers the cockroach.
    const Vec3 kOver(0.f, 0.02f, -0.12f), kAway(1.f, 0.02f, 0.f);
    struct Case {
        const char* what;
        const char* steps;  // U/u use on/off, I/O move over/away, H/S hide/show; 0.25 s after each
        int hits;
    };
    const Case cases[] = {
        {"staying inside is one hit", "UIIII", 1},
        {"leaving and coming back is another", "UIOIOI", 3},
        {"not in use on the way in: switching on inside does not hit", "IUI", 0},
        {"switched on inside, the next entry hits", "IUIOI", 1},
        {"switched off before the next entry", "UIOuI", 1},
        {"hidden in the bag it hurts nobody", "UHIOI", 0},
        {"taken out over the player it comes in and hits", "UHIS", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* slipper = Spawn("Weapons/Slipper", kAway);
        ASSERT_TRUE(slipper);
        auto* weapon = slipper->GetComponent<HumanWeapon>();
        ASSERT_TRUE(weapon);
        EXPECT_FALSE(weapon->use()) << "a weapon is harmless until a human strikes with it";
        // Refilled for each case, because the damage of the case before would otherwise show up in
        // Lost().
        roach.manager->SetHp(kPlenty);
        test::RunSeconds(scene, 0.25f);
        for (const char* s = c.steps; *s; ++s) {
            if (*s == 'U' || *s == 'u') weapon->SetUse(*s == 'U');
            if (*s == 'I' || *s == 'O') slipper->transform().SetPosition(*s == 'I' ? kOver : kAway);
            if (*s == 'H' || *s == 'S') slipper->SetActive(*s == 'S');
            // Physics has to run between steps to notice them. Moving away and back with no
            // simulation in between would leave no exit and no second entry to detect.
            test::RunSeconds(scene, 0.25f);
        }
        EXPECT_EQ(Lost(), c.hits * weapon->attack);
        scene.Destroy(slipper);
        // Lets the destruction take effect before the next case spawns its own slipper.
        test::RunFrames(scene, 1);
    }

    // Only the player counts: breakable goods in the way take nothing.
    GameObject* slipper = Spawn("Weapons/Slipper", kAway);
    slipper->GetComponent<HumanWeapon>()->SetUse(true);
    GameObject* cup = test::AddBox(scene, "Cup", Vec3(2.f, 0.05f, 0.f), Vec3(0.1f), "FoodsPack");
    auto* goods = cup->AddComponent<DestructibleGoods>();
    goods->SetHp(4);
    test::RunFrames(scene, 2);
    // The same 0.12 m offset as kOver, this time around the cup at x = 2, so the slipper's box
    // covers the cup with its use switched on.
    slipper->transform().SetPosition(Vec3(2.f, 0.05f, -0.12f));
    test::RunSeconds(scene, 0.25f);
    EXPECT_EQ(goods->hp(), 4);
}

TEST_F(WeaponsTest, TheCanWaitsOneIntervalAfterItIsShownAndNeverFiresFasterThanItsRhythm) {
    GameObject* can = Spawn("Weapons/Insecticide", Vec3(0.f, 0.3f, -0.8f));
    ASSERT_TRUE(can);
    can->SetActive(false);  // in the bag
    // Time spent hidden must not count towards the interval. If it did, the can could fire as soon
    // as it is shown and the check on the first puff would fail.
    test::RunSeconds(scene, 2.f);
    auto* spray = can->GetComponent<Insecticide>();
    ASSERT_TRUE(spray && spray->sprayPre && spray->spoutPos);
    spray->SetUse(true);
    can->SetActive(true);  // taken out: its start comes now
    const float shown = Time::time();
    std::vector<float> fired;
    size_t seen = 0;
    for (int frame = 0; frame < 5 * 60; ++frame) {
        // A human at the edge of strike distance: on, off, on, ...
        spray->SetUse(frame % 2 == 0);
        test::RunFrames(scene, 1);
        const std::vector<GameObject*> puffs = Puffs();
        // A rise in the number of live puffs is taken as a shot. The count is stored each frame,
        // so it also follows puffs that expire.
        if (puffs.size() > seen) fired.push_back(Time::time());
        seen = puffs.size();
    }
    ASSERT_GE(fired.size(), 3u);
    EXPECT_GE(fired[0] - shown, spray->attackTime - 1e-4f) << "no puff at once";
    // The can is in use on alternate frames, so a puff that falls due on an off frame has to wait
    // for the next one. Three frames leave room for that.
    EXPECT_LT(fired[0] - shown, spray->attackTime + 3.f / 60.f);
    for (size_t i = 1; i < fired.size(); ++i) EXPECT_GE(fired[i] - fired[i - 1], spray->attackTime - 1e-4f);
    EXPECT_LE(fired.size(), 5u);
}

TEST_F(WeaponsTest, APuffFliesAlongTheSpoutSwellsHurtsAfterTheCanStopsAndIsGoneAfterItsLifetime) {
    GameObject* can = Spawn("Weapons/Insecticide", Vec3(0.f, 0.3f, -0.8f));
    ASSERT_TRUE(can);
    auto* spray = can->GetComponent<Insecticide>();
    ASSERT_TRUE(spray && spray->spoutPos);
    // The spout's look-at keeps it on the cockroach, as the humans aim it.
    auto* aim = spray->spoutPos->gameObject().GetComponent<LookTarget>();
    ASSERT_TRUE(aim);
    aim->target = Ref<Transform>(&roach.transform(), roach.root->lifeToken());
    spray->SetUse(true);
    GameObject* puff = nullptr;
    for (int frame = 0; frame < 2 * 60 && !puff; ++frame) {
        test::RunFrames(scene, 1);
        if (!Puffs().empty()) puff = Puffs().front();
    }
    ASSERT_TRUE(puff);
    const float born = Time::time();
    spray->SetUse(false);  // the human stops striking: the puff flies on and still hurts
    // The raw pointer dangles once the puff is destroyed, while this reference turns false. The
    // waiting loop below depends on that to end.
    const Ref<GameObject> alive = puff->ref();
    ASSERT_TRUE(puff->GetComponent<HumanWeapon>());
    // Copied now, because the puff is gone by the time the damage is compared with it.
    const int attack = puff->GetComponent<HumanWeapon>()->attack;
    EXPECT_TRUE(puff->GetComponent<HumanWeapon>()->use());
    auto* swell = puff->GetComponent<Spray>();
    ASSERT_TRUE(swell);
    const Vec3 start = puff->transform().position();
    const Vec3 towards = glm::normalize(roach.position() - start);
    EXPECT_GT(glm::dot(spray->spoutPos->forward(), towards), 0.99f) << "the spout points at the cockroach";
    const float scale0 = puff->transform().localScale().x;

    test::RunFrames(scene, 30);
    ASSERT_TRUE(alive);
    EXPECT_NEAR(puff->transform().localScale().x, scale0 + 30 * swell->diffusionVelocity, 1e-4f)
        << "per frame";
    const Vec3 flown = puff->transform().position() - start;
    // Thirty frames at 60 per second are half a second, hence half of spraySpeed. The swelling
    // above is counted in frames instead.
    EXPECT_NEAR(glm::length(flown), spray->spraySpeed * 0.5f, 0.05f);
    EXPECT_GT(glm::dot(glm::normalize(flown), towards), 0.99f);

    int lostAt = -1;
    // The extra second bounds the wait: a puff that never disappears ends the loop and then fails
    // the checks below.
    while (alive && Time::time() < born + spray->desTime + 1.f) {
        test::RunFrames(scene, 1);
        if (lostAt < 0 && Lost() > 0) lostAt = static_cast<int>(Time::frameCount());
    }
    EXPECT_EQ(Lost(), attack) << "one puff, one hit, with the can switched off";
    EXPECT_GT(lostAt, 0);
    EXPECT_FALSE(alive);
    EXPECT_NEAR(Time::time() - born, spray->desTime, 2.f / 60.f)
        << "a puff lives its lifetime, whatever it touched";
}

TEST_F(WeaponsTest, TheBagKeepsHiddenCopiesInBagOrderGivesBackTheSameCopyAndItsWeaponsHitFromAHand) {
    // A human as the physics sees one: a kinematic body, a grip point low in its hand.
    GameObject* man = scene.NewObject("Man");
    man->transform().SetPosition(Vec3(0.f, 0.f, -1.f));
    man->AddComponent<RigidBody>()->isKinematic = true;
    GameObject* grip = scene.NewObject("WeaponGrip", &man->transform());
    grip->transform().SetLocalPosition(Vec3(0.f, 0.02f, 0.f));
    auto* bag = man->AddComponent<Bag>();
    std::vector<TemplateRef> weapons;
    for (const char* name : {"Weapons/Newspaper", "Weapons/Insecticide", "Weapons/Slipper"}) {
        const Result<TemplateRef> t = TemplateLibrary::Global().Get(name);
        ASSERT_TRUE(t.ok()) << t.message();
        weapons.push_back(*t);
    }
    bag->SetPlacements(weapons);
    test::RunFrames(scene, 1);
    ASSERT_EQ(bag->obj.size(), 3u);
    GameObject* holder = scene.Find("ManBag");
    ASSERT_TRUE(holder) << "the copies wait under a holder named after the human";
    for (const Ref<GameObject>& copy : bag->obj) {
        ASSERT_TRUE(copy);
        EXPECT_FALSE(copy->activeSelf());
        EXPECT_EQ(copy->transform().parent(), &holder->transform());
    }
    EXPECT_TRUE(bag->obj[1]->GetComponent<Insecticide>());

    GameObject* can = bag->GetItem(1);
    ASSERT_EQ(can, bag->obj[1].get());
    EXPECT_TRUE(can->activeInHierarchy());
    // Moved to the hand first, as when a human holds it, so the parent check after SetItem shows
    // that the bag really moved it back.
    can->transform().SetParent(&grip->transform());
    bag->SetItem(can);
    EXPECT_EQ(can->transform().parent(), &man->transform()) << "put back under the human, not the holder";
    EXPECT_FALSE(can->activeSelf());
    EXPECT_EQ(bag->obj[1].get(), can);
    EXPECT_EQ(bag->GetItem(1), can) << "the same copy comes out again";
    // Three copies have indexes 0 to 2. The values just past either end give null.
    EXPECT_EQ(bag->GetItem(3), nullptr);
    EXPECT_EQ(bag->GetItem(-1), nullptr);
    bag->SetItem(can);

    // The slipper in hand swats as the human's body carries it over the cockroach, once per pass,
    // and back in the bag it swats nothing.
    GameObject* slipper = bag->GetItem(2);
    ASSERT_TRUE(slipper);
    slipper->transform().SetParent(&grip->transform());
    // With a zero local pose the heel sits on the grip, 0.02 above the floor.
    slipper->transform().SetLocalPosition(Vec3(0.f));
    slipper->transform().SetLocalRotation(IdentityQuat());
    auto* weapon = slipper->GetComponent<HumanWeapon>();
    weapon->SetUse(true);
    auto swat = [&] {
        // At z = -0.12 the grip brings the heel to exactly the kOver position of the first test.
        // At z = -1 the slipper is clear of the cockroach again, so the next swat counts as a new
        // entry.
        for (float z : {-0.12f, -1.f}) {
            man->transform().SetPosition(Vec3(0.f, 0.f, z));
            test::RunSeconds(scene, 0.25f);
        }
    };
    swat();
    EXPECT_EQ(Lost(), weapon->attack);
    swat();
    EXPECT_EQ(Lost(), 2 * weapon->attack);
    bag->SetItem(slipper);
    // The slipper's use was never switched off, so it is being put away that keeps this pass from
    // hurting.
    swat();
    EXPECT_EQ(Lost(), 2 * weapon->attack);
}

}  // namespace
}  // namespace ph
