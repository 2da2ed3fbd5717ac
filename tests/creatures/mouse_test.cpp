// The mouse in the real "GameMode1": real navmesh, physics and animator; the humans are set aside
// unless a case brings one in.
#include "creatures/mouse.h"

#include "../player/player_fixture.h"
#include "core/game_event.h"
#include "core/game_manager.h"
#include "creatures/creature_common.h"
#include "humans/human_character.h"
#include "platform/content/scene_loader.h"
#include "platform/nav/nav_mesh_system.h"
#include "platform/physics/physics.h"
#include "platform/scene/time.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace ph {
namespace {

// A clear stretch of living-room floor, outside the mouse's three rooms.
const Vec3 kSpot{-2.f, 0.f, -2.5f};

// Loads the house in cockroach mode for each case and gives the cases its player and game manager.
// A case teleports the mouse and the player into a situation, runs whole frames, then reads the
// mouse's state, counters and agent.
class MouseTest : public testing::Test {
protected:
    void SetUp() override {
        test::ResetWorld();
        test::LoadHouse(scene, GameMode::Cockroach);
        // Baked before the first frame runs, so the start hooks in that frame already have a
        // navmesh under the mice.
        ASSERT_TRUE(BakeFromScene(scene).ok());
        // The HUD would take the tips off the queue.
        for (const char* name : {"Man", "Woman", "Girl", "GamePlayUI"})
            if (GameObject* h = scene.Find(name)) h->SetActive(false);
        test::RunFrames(scene, 1);  // creation and start hooks
        player = test::ScenePlayer(scene);
        gm = GameManager::instance;
        // A fatal failure in SetUp skips the test body, so the cases can use gm without checking
        // it again.
        ASSERT_TRUE(gm);
    }

    // Gives null when the scene has no object of that name, so a case asserts the result before
    // its first use.
    Mouse* Named(const std::string& name) const {
        GameObject* o = scene.Find(name);
        return o ? o->GetComponent<Mouse>() : nullptr;
    }

    // The mouse halted at `at` facing yaw degrees, the cockroach at a point in the mouse's frame
    // (x right, z ahead), turned to face the mouse.
    void Pose(Mouse& m, const Vec3& playerLocal, float yaw = 0.f, const Vec3& at = kSpot) {
        // The mouse must be placed first, because the player's spot is computed through its
        // transform. With yaw 0 the mouse looks along +z and the player gets yaw 180, looking back
        // at it.
        m.transform().SetPositionAndRotation(at, AngleAxis(yaw, Vec3(0, 1, 0)));
        NavMeshAgent* agent = m.GetComponent<NavMeshAgent>();
        // Warp moves the agent along with the transform. Clearing the path and the follower's run
        // flag then leaves no old destination to walk to, so the mouse stands still until its own
        // logic decides otherwise.
        agent->Warp(at);
        agent->ResetPath();
        m.GetComponent<NavMeshAI>()->run = false;
        test::Place(player, m.transform().TransformPoint(playerLocal), yaw + 180.f);
        // Both bodies were moved through their transforms, so the physics world is synced last;
        // otherwise a sight ray in the next frame could test the old positions.
        scene.EnsureSystem<PhysicsWorld>().SyncTransforms();
    }

    void HidePlayer() {
        test::Place(player, Vec3(-4.5f, 0.f, -3.5f), 0.f);  // the living room's far corner
        scene.EnsureSystem<PhysicsWorld>().SyncTransforms();
    }

    // Cases compare this count before and after a frame: one more voice means the mouse made a
    // sound.
    static int VoicesOf(const Mouse& m) {
        return static_cast<int>(m.GetComponent<AudioSource>()->voiceCount());
    }

    Scene scene;
    test::Creature player;
    GameManager* gm = nullptr;
};

// Runs 80 game seconds at 60 frames each. Waypoints are sampled every frame, since a mouse may
// pass one between two whole seconds; area, route, state and height are checked once a second.
TEST_F(MouseTest, EachMousePatrolsTheRouteOfItsOwnRoomAndStaysInIt) {
    struct Case {
        const char* name;
        int area;
        const GameManager::Route* route;
    };
    // The array index ties each mouse to its entry in reached. The routes are pointers into the
    // game manager, so the comparison below is with its own lists.
    const Case cases[] = {{"Mouse1", Mouse::kKitchenRoomArea, &gm->mouseInKitchenRoomPath},
                          {"Mouse2", Mouse::kBedRoomArea, &gm->mouseInBedRoomPath},
                          {"Mouse3", Mouse::kChildRoomArea, &gm->mouseInChildRoomPath}};
    std::vector<std::set<int>> reached(3);
    for (int second = 0; second < 80; ++second) {
        for (int f = 0; f < 60; ++f) {
            test::RunFrames(scene, 1);
            for (int i = 0; i < 3; ++i) {
                const Mouse* m = Named(cases[i].name);
                ASSERT_TRUE(m) << cases[i].name;
                const GameManager::Route& route = *cases[i].route;
                for (int w = 0; w < static_cast<int>(route.size()); ++w) {
                    Vec3 d = route[static_cast<size_t>(w)]->position() - m->transform().position();
                    // Only the horizontal distance counts, so a waypoint set above or below the
                    // floor can still be reached.
                    d.y = 0.f;
                    if (glm::length(d) < 0.12f) reached[static_cast<size_t>(i)].insert(w);
                }
            }
        }
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(cases[i].name);
            const Mouse* m = Named(cases[i].name);
            EXPECT_EQ(m->GetCurrentArea(), cases[i].area) << "second " << second;
            EXPECT_EQ(m->rebirthPointPath, *cases[i].route);
            EXPECT_EQ(m->state, Mouse::State::Normal);
            EXPECT_NEAR(m->transform().position().y, 0.f, 0.01f);
        }
    }
    // A set ignores repeat visits, so this needs three different waypoints; a mouse pacing between
    // two would fail.
    for (int i = 0; i < 3; ++i) EXPECT_GE(reached[static_cast<size_t>(i)].size(), 3u) << cases[i].name;

    // Born outside the three rooms, a mouse takes the kitchen's route for its home.
    const Result<TemplateRef> found = TemplateLibrary::Global().Get("Creatures/Mouse");
    ASSERT_TRUE(found.ok()) << found.message();
    const TemplateRef t = found.ok() ? *found : TemplateRef();
    GameObject* stray = scene.Instantiate(t, kSpot, IdentityQuat());
    test::RunFrames(scene, 1);
    const Mouse* m = stray->GetComponent<Mouse>();
    EXPECT_EQ(m->GetCurrentArea(), 0);
    EXPECT_EQ(m->rebirthPointPath, gm->mouseInKitchenRoomPath);
}

TEST_F(MouseTest, SeesThePlayerOnlyInRangeAndInTheOpen) {
    Mouse* m = Named("Mouse1");
    ASSERT_TRUE(m);
    struct Case {
        const char* what;
        float ahead;   // metres from the mouse to the player
        bool blocker;  // a piece of furniture halfway between
        bool seen;
    };
    // The first two cases differ only in the blocker, and the first and last only in distance, so
    // each failure points to one cause.
    const Case cases[] = {{"in the open", 0.3f, false, true},
                          {"behind furniture", 0.3f, true, false},
                          {"out of the sight ray's reach", 0.65f, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Pose(*m, {0.f, 0.f, c.ahead});
        // The same mouse serves all the cases, and the first one leaves it hunting. Without this
        // reset the later cases would start with the player already found.
        m->findPlayer = m->lookPlayer = false;
        m->state = Mouse::State::Normal;
        GameObject* box = nullptr;
        if (c.blocker) {
            const Vec3 eye = m->eye->transform().position();
            // The box sits midway on the line from the mouse's eye to the player's head, so it
            // covers that line whatever their heights.
            box = test::AddBox(scene, "Stool", Lerp(eye, player.head->transform().position(), 0.5f),
                               Vec3(0.06f));
            scene.EnsureSystem<PhysicsWorld>().SyncTransforms();
        }
        test::RunFrames(scene, 1);
        EXPECT_EQ(m->lookPlayer, c.seen);
        EXPECT_EQ(m->state == Mouse::State::GoPlayer, c.seen);
        // Removed at once, so the last case tests distance alone and not a leftover box.
        if (box) scene.DestroyImmediate(box);
    }
}

TEST_F(MouseTest, TipAndSqueakComeOnTheFirstFrameOfAHuntOnlyAndTheHuntEndsAboutTwoSecondsAfterSight) {
    Mouse* m = Named("Mouse1");
    ASSERT_TRUE(m);
    // The second round repeats the hunt with the same mouse, which shows that losing the player
    // re-arms the tip and the squeak.
    for (int hunt = 1; hunt <= 2; ++hunt) {
        SCOPED_TRACE(hunt);
        Pose(*m, {0.f, 0.f, 0.3f});
        // Empties the tip queue, so the single tip counted below belongs to this hunt.
        GameEvent::Close();
        const int voices = VoicesOf(*m);
        test::RunFrames(scene, 1);
        ASSERT_TRUE(m->findPlayer);
        EXPECT_EQ(m->huntCount(), hunt);
        ASSERT_EQ(GameEvent::count(), 1);
        EXPECT_EQ(GameEvent::PopEvent()->context, "有什么东西正盯着你");
        EXPECT_EQ(VoicesOf(*m), voices + 1);
        // Still in sight for a second: no second tip.
        test::RunSeconds(scene, 1.f);
        EXPECT_TRUE(m->lookPlayer);
        EXPECT_EQ(GameEvent::count(), 0);
        EXPECT_EQ(m->huntCount(), hunt);

        HidePlayer();
        // The clock starts when the player vanishes. The 5 second cap ends the loop if the mouse
        // never forgets, and the upper bound below then fails the case.
        const float lost = Time::time();
        while (m->findPlayer && Time::time() - lost < 5.f) test::RunFrames(scene, 1);
        const float remembered = Time::time() - lost;
        EXPECT_GT(remembered, 2.f);
        EXPECT_LT(remembered, 2.6f);
        EXPECT_EQ(m->state, Mouse::State::Normal);
        // Back on the route of where it is now (the living room counts as the kitchen), from its start.
        const NavMeshAI* follower = m->GetComponent<NavMeshAI>();
        ASSERT_EQ(follower->GetFixedLength(), static_cast<int>(gm->mouseInKitchenRoomPath.size()));
        EXPECT_EQ(follower->fixedPath[0].transform.get(), gm->mouseInKitchenRoomPath[0].get());
        EXPECT_TRUE(follower->run);
        Vec3 d = m->GetComponent<NavMeshAgent>()->destination() - gm->mouseInKitchenRoomPath[0]->position();
        EXPECT_LT(glm::length(Vec2(d.x, d.z)), 0.05f);
    }
}

TEST_F(MouseTest, BitesOnItsRhythmWhileThePlayerIsInReachAndHealthFalls) {
    Mouse* m = Named("Mouse1");
    ASSERT_TRUE(m);
    // The gap is 2 cm less than the bite reach.
    const float gap = m->targetDis - 0.02f;  // in reach, clear of the mouse's body
    Pose(*m, {0.f, 0.f, gap});
    const float start = Time::time();
    // Restarts the bite timer now, so the first bite is due no sooner than one attackTime after
    // start.
    m->staAttackTime = start;
    PlayerManager& vitals = *player.manager;
    vitals.maxHp = 100;
    vitals.SetHp(100);
    std::vector<float> bites;
    int hp = vitals.hp();
    while (Time::time() - start < 7.f) {
        test::RunFrames(scene, 1);
        if (vitals.hp() != hp) {
            // Health is compared after each frame and every drop must equal one bite, so two bites
            // landing in the same frame would fail here.
            EXPECT_EQ(hp - vitals.hp(), m->attack);
            bites.push_back(Time::time() - start);
            hp = vitals.hp();
        }
    }
    // Three bites in 7 seconds, the first also after a full wait, need an attackTime of at most
    // about 2.3 seconds.
    ASSERT_GE(bites.size(), 3u);
    EXPECT_GE(bites[0], m->attackTime);
    for (size_t i = 1; i < bites.size(); ++i) EXPECT_GE(bites[i] - bites[i - 1], m->attackTime - 1e-3f);
    EXPECT_EQ(m->biteCount(), static_cast<int>(bites.size()));

    // Out of sight, it stops biting however close it was.
    HidePlayer();
    test::RunSeconds(scene, 3.f);
    EXPECT_EQ(vitals.hp(), hp);
}

TEST_F(MouseTest, ALivingHumanNearbySendsItToTheWaypointFarthestFromTheHumans) {
    GameObject* woman = scene.FindIncludingInactive("Woman");
    GameObject* man = scene.FindIncludingInactive("Man");
    ASSERT_TRUE(woman && man);
    woman->SetActive(true);
    test::RunFrames(scene, 1);
    Mouse* m = Named("Mouse1");
    ASSERT_TRUE(m);
    const Vec3 home = m->transform().position();
    struct Case {
        const char* what;
        float distance;  // horizontal metres from the mouse to the woman
        bool knockedOut;
        bool flees;
    };
    // The knocked-out case comes last because the woman is not revived. At 0.5 m she still sends
    // nobody running, so only her condition can explain it.
    const Case cases[] = {{"far", m->fixationRangeToHuman + 0.2f, false, false},
                          {"near", m->fixationRangeToHuman - 0.2f, false, true},
                          {"near but knocked out", 0.5f, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Pose(*m, {0.f, 0.f, 3.f}, 0.f, home);  // the player far out of sight
        m->state = Mouse::State::Normal;
        const Vec3 at = home + Vec3(c.distance, 0.f, 0.f);
        woman->transform().SetPosition(at);
        woman->GetComponent<NavMeshAgent>()->Warp(at);
        if (c.knockedOut) {
            auto* vitals = woman->GetComponent<IDestructibleObjects>();
            vitals->BeAttack(vitals->hp());
            test::RunFrames(scene, 1);
            ASSERT_TRUE(CreatureHumanDead(*woman));
            // The frame that registers the knock-out also lets the mouse act, so it is put back
            // and reset before the measured frame.
            Pose(*m, {0.f, 0.f, 3.f}, 0.f, home);
            m->state = Mouse::State::Normal;
        }
        // The counter runs on across cases, so only its change is compared.
        const int flees = m->fleeCount();
        test::RunFrames(scene, 1);
        EXPECT_EQ(m->state == Mouse::State::FillHuman, c.flees);
        EXPECT_EQ(m->fleeCount() - flees, c.flees ? 1 : 0);
        if (!c.flees) continue;
        // Two goals are accepted: the kitchen waypoint farthest from the woman or the child's room
        // waypoint farthest from the man. The man is inactive, but his transform still gives a
        // position.
        const Vec3 kitchen = m->GetComponent<NavMeshAI>()
                                 ->GetFarthestPath(gm->mouseInKitchenRoomPath, woman->transform().position())
                                 .transform->position();
        const Vec3 child = m->GetComponent<NavMeshAI>()
                               ->GetFarthestPath(gm->mouseInChildRoomPath, man->transform().position())
                               .transform->position();
        const Vec3 to = m->GetComponent<NavMeshAgent>()->destination();
        const float toKitchen = glm::length(Vec2(to.x - kitchen.x, to.z - kitchen.z));
        const float toChild = glm::length(Vec2(to.x - child.x, to.z - child.z));
        EXPECT_LT(std::min(toKitchen, toChild), 0.05f);
        // Once there (the woman taken away), it walks its home route again.
        woman->SetActive(false);
        const float t0 = Time::time();
        while (m->state == Mouse::State::FillHuman && Time::time() - t0 < 30.f) test::RunFrames(scene, 1);
        EXPECT_EQ(m->state, Mouse::State::Normal);
        const Vec3 there = m->transform().position();
        EXPECT_LT(std::min(glm::length(Vec2(there.x - kitchen.x, there.z - kitchen.z)),
                           glm::length(Vec2(there.x - child.x, there.z - child.z))),
                  0.15f);
        // After a flight it returns to the route of its birth room, even if it fled into another
        // room.
        EXPECT_EQ(m->GetComponent<NavMeshAI>()->fixedPath[0].transform.get(), m->rebirthPointPath[0].get());
        woman->SetActive(true);
    }
}

TEST_F(MouseTest, KilledItRewardsTheBiteOnceIsRemovedAfterItsDelayAndItsSpawnPointRefillsLive) {
    Mouse* m = Named("Mouse1");
    ASSERT_TRUE(m);
    GameManager::FoodsPos& point = gm->mouseRebirths[0].foodsPos[0];
    // Ties Mouse1 to this spawn point, which the refill check at the end relies on.
    ASSERT_EQ(point.foods.get(), &m->gameObject());
    PlayerManager& vitals = *player.manager;
    const int attack = vitals.attack;

    // The player's bite reaches it through the collider under the cockroach's head: it runs up to the
    // player and stops with its snout there; the cockroach steps up until its head touches it.
    // (A kinematic body teleported across the house loses its trigger touches, so the mouse is met
    // where it stands.)
    test::Place(player, m->transform().TransformPoint(Vec3(0.f, 0.f, 0.3f)),
                m->transform().eulerAngles().y + 180.f);
    test::RunSeconds(scene, 2.f);
    auto touching = [&] {
        // Compares roots, because the touched collider may sit on a child of the mouse.
        return player.head->lookObject && &player.head->lookObject->root() == &m->gameObject();
    };
    for (int f = 0; f < 120 && !touching(); ++f) {
        test::Joystick(0.f, 0.3f);
        test::RunFrames(scene, 1);
    }
    test::Joystick(0.f, 0.f);
    test::RunFrames(scene, 2);
    ASSERT_TRUE(touching());
    const int full = m->hp();
    vitals.Attack();
    EXPECT_EQ(m->hp(), full - attack);
    HidePlayer();  // out of the way of the mouse born here later

    // Leaves exactly 1 hp to test the edge: alive at 1, dead at 0. The later hit of 5 must neither
    // push hp below 0 nor pay the reward again.
    m->BeAttack(m->hp() - 1);
    EXPECT_EQ(m->hp(), 1);
    EXPECT_NE(m->state, Mouse::State::Dead);
    m->BeAttack(1);  // exactly to 0
    EXPECT_EQ(m->state, Mouse::State::Dead);
    EXPECT_EQ(vitals.attack, attack + m->playerAttackReward);
    m->BeAttack(5);
    EXPECT_EQ(m->hp(), 0);
    EXPECT_EQ(vitals.attack, attack + m->playerAttackReward);
    const Vec3 where = m->transform().position();
    test::RunSeconds(scene, 2.f);
    EXPECT_EQ(m->transform().position(), where);  // a dead mouse does not walk on

    const float removal = m->toDesObjDeadTime;
    Ref<GameObject> body = m->gameObject().ref();
    // Two seconds have passed since the death, so this stops 0.1 seconds before the removal and
    // the next run ends 0.1 seconds after it. The Ref turns false once the object is destroyed.
    test::RunSeconds(scene, removal - 2.f - 0.1f);
    EXPECT_TRUE(body);
    test::RunSeconds(scene, 0.2f);
    EXPECT_FALSE(body);

    // The wait for the refill is counted from the removal, which is already about 0.1 seconds
    // past; the extra 0.1 adds margin.
    test::RunSeconds(scene, point.time + 0.1f);
    ASSERT_TRUE(point.foods);
    Mouse* fresh = point.foods->GetComponent<Mouse>();
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->state, Mouse::State::Normal);
    EXPECT_GT(fresh->hp(), 0);
    EXPECT_EQ(fresh->rebirthPointPath, gm->mouseInKitchenRoomPath);
    const Vec3 born = fresh->transform().position();
    test::RunSeconds(scene, 8.f);
    EXPECT_GT(glm::distance(fresh->transform().position(), born), 0.2f);  // it patrols
}

}  // namespace
}  // namespace ph
