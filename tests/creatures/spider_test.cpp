// The spider in the real "GameMode1": real physics on the house's walls, ceilings and furniture.
#include "creatures/spider.h"

#include "../player/player_fixture.h"
#include "core/game_event.h"
#include "core/game_manager.h"
#include "platform/content/scene_loader.h"
#include "platform/nav/nav_mesh_system.h"
#include "platform/physics/physics.h"
#include "platform/scene/time.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace ph {
namespace {

// Fixture that gives each test a newly loaded house. SetUp resets the world before loading,
// deactivates the humans and the HUD before the first frame runs, and only then looks up the
// player, so a test body starts with creatures that have already been through their start hooks.
class SpiderTest : public testing::Test {
protected:
    void SetUp() override {
        test::ResetWorld();
        test::LoadHouse(scene, GameMode::Cockroach);
        // The HUD would take the tips off the queue; the humans would walk into the cases.
        for (const char* name : {"Man", "Woman", "Girl", "GamePlayUI"})
            if (GameObject* o = scene.Find(name)) o->SetActive(false);
        test::RunFrames(scene, 1);  // creation and start hooks
        player = test::ScenePlayer(scene);
    }

    // A fresh spider standing on the living-room floor, the cockroach `ahead` metres in front of it
    // facing it.
    Spider* OnFloor(float ahead) {
        const Result<TemplateRef> found = TemplateLibrary::Global().Get("Creatures/Spider");
        // EXPECT and not ASSERT, because a fatal assertion cannot return from a function with a
        // return value. The failure is recorded and null comes back, so callers must assert the
        // pointer.
        EXPECT_TRUE(found.ok()) << found.message();
        const TemplateRef t = found.ok() ? *found : TemplateRef();
        if (!t) return nullptr;
        const Vec3 at{-2.f, 0.f, -2.5f};
        GameObject* o = scene.Instantiate(t, at, IdentityQuat());
        // The spider keeps the identity rotation, facing +z, so a yaw of 180 turns the cockroach
        // back towards it. With `ahead` 0.2 the cockroach stands at z = -2.3.
        test::Place(player, at + Vec3(0.f, 0.f, ahead), 180.f);
        scene.EnsureSystem<PhysicsWorld>().SyncTransforms();
        return o->GetComponent<Spider>();
    }

    // Null both when the object is gone and when it has no Spider component.
    Spider* Named(const std::string& name) {
        GameObject* o = scene.Find(name);
        return o ? o->GetComponent<Spider>() : nullptr;
    }

    // Declared before `player` so that it is destroyed after it: `player` holds pointers to
    // objects of this scene.
    Scene scene;
    test::Creature player;
};

TEST_F(SpiderTest, HoldsItsWallCeilingAndTableForMinutesWithoutSlidingOrFalling) {
    struct Case {
        const char* name;
        Vec3 up;  // the surface's outward normal
    };
    // A normal of (0, -1, 0) means hanging upside down, (1, 0, 0) clinging to a wall that faces
    // +x. The array sizes and loops below count on three entries.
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
            // Looked up again each second, so a spider that has been removed shows up as null
            // instead of a dangling pointer.
            Spider* s = Named(cases[i].name);
            ASSERT_TRUE(s);
            const Vec3 p = s->transform().position();
            ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z))
                << "second " << second;
            // Measured from the start, not from the previous second, so slow creep adds up: 0.02
            // mm per second would be 3.6 mm after 180 s and fail.
            ASSERT_LT(glm::distance(p, start[i]), 0.002f) << "second " << second;
            ASSERT_TRUE(s->inGround) << "second " << second;
            // A dot product of 0.999 allows a tilt of about 2.5 degrees.
            EXPECT_GT(glm::dot(s->transform().up(), cases[i].up), 0.999f) << "second " << second;
        }
    }
}

TEST_F(SpiderTest, SeeingThePlayerItTipsOnceDartsStraightAtItAndBitesOnItsRhythm) {
    Spider* s = OnFloor(0.2f);
    ASSERT_TRUE(s);
    PlayerManager& vitals = *player.manager;
    vitals.maxHp = 100;
    vitals.SetHp(100);
    GameEvent::Close();
    test::RunFrames(scene, 2);
    ASSERT_TRUE(s->findPlayer);
    EXPECT_EQ(s->state, Spider::State::GoPlayer);
    EXPECT_EQ(s->huntCount(), 1);
    ASSERT_EQ(GameEvent::count(), 1);
    // Popping empties the queue, so the zero count after the hunt proves that no second tip
    // followed.
    EXPECT_EQ(GameEvent::PopEvent()->context, "有什么东西正盯着你");

    const float start = Time::time();
    std::vector<float> bites;
    int hp = vitals.hp();
    bool straight = true;
    while (Time::time() - start < 6.f) {
        test::RunFrames(scene, 1);
        const Vec3 v = s->GetComponent<RigidBody>()->velocity();
        const Vec3 to = player.position() - s->transform().position();
        // Slow frames are skipped because a near-zero velocity has no useful direction, and so are
        // frames within biting distance. 0.95 allows about 18 degrees off the line, and one bad
        // frame leaves `straight` false for good.
        if (s->inMove && glm::length(v) > 0.05f && glm::length(to) > s->attackDis)
            straight = straight && glm::dot(glm::normalize(v), glm::normalize(to)) > 0.95f;
        if (vitals.hp() != hp) {
            // Health is compared after every frame, so two bites landing in one frame would show
            // as a double drop and fail here.
            EXPECT_EQ(hp - vitals.hp(), s->attack);
            bites.push_back(Time::time());
            hp = vitals.hp();
        }
    }
    EXPECT_TRUE(straight);
    EXPECT_EQ(GameEvent::count(), 0);  // one tip for the whole hunt
    // Without enough bites the interval check below would pass on an empty loop.
    ASSERT_GE(bites.size(), 3u);
    for (size_t i = 1; i < bites.size(); ++i) EXPECT_GE(bites[i] - bites[i - 1], s->attackTime - 1e-3f);
    EXPECT_LE(glm::distance(s->transform().position(), player.position()), s->targetDis);
    const Vec3 p = s->transform().position();
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
}

TEST_F(SpiderTest, ThePlayerAndOtherCreaturesAreNoGroundToHoldOn) {
    const Result<TemplateRef> found = TemplateLibrary::Global().Get("Creatures/Spider");
    ASSERT_TRUE(found.ok()) << found.message();
    const TemplateRef t = found.ok() ? *found : TemplateRef();
    // Dropped onto the cockroach's back in mid-air, then onto a mouse: it keeps falling.
    GameObject* mouse = scene.Find("Mouse1");
    ASSERT_TRUE(mouse);
    for (GameObject* below : {player.root, mouse}) {
        SCOPED_TRACE(below->name());
        Spider* s =
            scene.Instantiate(t, below->transform().position() + Vec3(0.f, 0.06f, 0.f), IdentityQuat())
                ->GetComponent<Spider>();
        bool heldOnBelow = false;
        for (int f = 0; f < 30; ++f) {
            test::RunFrames(scene, 1);
            const float above = s->transform().position().y - below->transform().position().y;
            // Being grounded is no failure in itself, since the spider may reach the real floor.
            // It counts only while the spider is more than 2 cm above the creature's origin,
            // measured afresh each frame because that creature can move too.
            if (above > 0.02f && s->inGround) heldOnBelow = true;
        }
        EXPECT_FALSE(heldOnBelow);
        // Removed at once so that the first spider plays no part in the second drop.
        scene.DestroyImmediate(&s->gameObject());
    }
}

TEST_F(SpiderTest, KilledItRewardsTheBiteOnceDropsIsRemovedAfterItsDelayAndItsSpawnPointRefillsLive) {
    Spider* s = Named("Spider2");  // on the bedroom wall
    ASSERT_TRUE(s);
    GameManager::FoodsPos& point = GameManager::instance->spiderRebirths[0].foodsPos[1];
    // Ties the slot watched below to this very spider; otherwise the refill check could pass on
    // another one's spawn point.
    ASSERT_EQ(point.foods.get(), &s->gameObject());
    PlayerManager& vitals = *player.manager;
    const int attack = vitals.attack;
    const Vec3 onWall = s->transform().position();

    s->BeAttack(s->hp());
    EXPECT_EQ(s->state, Spider::State::Dead);
    EXPECT_EQ(vitals.attack, attack + s->playerAttackReward);
    // A bite on the dead spider must neither pay the reward again nor take its health below zero.
    s->BeAttack(3);
    EXPECT_EQ(vitals.attack, attack + s->playerAttackReward);
    EXPECT_EQ(s->hp(), 0);
    test::RunSeconds(scene, 0.3f);
    EXPECT_LT(glm::distance(s->transform().position(), onWall), 0.005f);  // still curling up
    test::RunSeconds(scene, 2.f);
    EXPECT_LT(s->transform().position().y, 0.05f);  // dropped to the floor

    // `s` dangles once the object is destroyed, while this reference turns false, so removal is
    // tested through it.
    Ref<GameObject> body = s->gameObject().ref();
    // 2.3 s have already been run since the kill (0.3 + 2). With a delay of 10 s this runs 7.6 s
    // more, to 9.9 s, and the next 0.2 s crosses the limit.
    test::RunSeconds(scene, s->toDesObjDeadTime - 2.3f - 0.1f);
    EXPECT_TRUE(body);
    test::RunSeconds(scene, 0.2f);
    EXPECT_FALSE(body);

    test::RunSeconds(scene, point.time + 0.1f);
    ASSERT_TRUE(point.foods);
    Spider* fresh = point.foods->GetComponent<Spider>();
    ASSERT_TRUE(fresh);
    // Time enough for a replacement that cannot grip to fall, so the checks below show it holding
    // the old spot on the wall.
    test::RunSeconds(scene, 5.f);
    EXPECT_EQ(fresh->state, Spider::State::Normal);
    EXPECT_GT(fresh->hp(), 0);
    EXPECT_TRUE(fresh->inGround);
    EXPECT_LT(glm::distance(fresh->transform().position(), onWall), 0.005f);
}

TEST_F(SpiderTest, OnItsWallItSeesACockroachClimbingPastBelowItsOwnBody) {
    Spider* s = Named("Spider2");  // on the bedroom's west wall, looking along it
    ASSERT_TRUE(s);
    // On the wall below and behind the spider, feet to the wall, heading up it: the way from the
    // spider's eyes to it passes over the spider's own back.
    const Vec3 at = s->transform().position() + Vec3(0.f, -0.1f, -0.12f);
    // Forward is world up and the body's up is +x, the outward normal of Spider2's wall.
    player.transform().SetPositionAndRotation(at, LookRotation(Vec3(0, 1, 0), Vec3(1, 0, 0)));
    player.body->SetVelocity(Vec3(0.f));
    scene.EnsureSystem<PhysicsWorld>().SyncTransforms();
    GameEvent::Close();
    // A single frame, so the spider has to notice the cockroach before it can move far from this
    // spot.
    test::RunFrames(scene, 1);
    EXPECT_TRUE(s->lookPlayer);
    EXPECT_EQ(s->state, Spider::State::GoPlayer);
    EXPECT_EQ(s->huntCount(), 1);
}

}  // namespace
}  // namespace ph
