// The humans' shared behaviour on the real man of "GameMode1": real physics, navmesh and animator.
#include "humans/human.h"

#include "core/game_manager.h"
#include "humans/man.h"
#include "navigation/l_math.h"
#include "platform/nav/nav_mesh_system.h"
#include "platform/physics/physics.h"
#include "platform/scene/random.h"
#include "platform/scene/time.h"

#include "../player/player_fixture.h"
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace ph {
namespace {

constexpr float kFrame = 1.f / 64.f;  // exact in binary, so sighting steps fall on whole frames
// A clear stretch of living-room floor: the man stands here facing +z.
const Vec3 kSpot{-2.f, 0.f, -2.5f};

class HumanTest : public testing::Test {
protected:
    void SetUp() override {
        test::ResetWorld();
        test::LoadHouse(scene, GameMode::Cockroach);
        ASSERT_TRUE(BakeFromScene(scene).success);
        scene.Frame(kFrame);  // creation and start hooks
        GameObject* o = scene.Find("Man");
        ASSERT_TRUE(o);
        man = o->GetComponent<Man>();
        ASSERT_TRUE(man);
        h = &man->human();
        player = test::ScenePlayer(scene);
        ASSERT_TRUE(h->animator && h->meshAgent && h->meshAI && h->eye);
    }

    // The man at `at` facing yaw degrees, the cockroach at a point given in the man's frame
    // (x right, z ahead, y up), nothing simulated in between.
    void Pose(const Vec3& playerLocal, float yaw = 0.f, const Vec3& at = kSpot) {
        man->transform().SetPositionAndRotation(at, AngleAxis(yaw, Vec3(0, 1, 0)));
        test::Place(player, man->transform().TransformPoint(playerLocal), yaw + 180.f);
        scene.EnsureSystem<PhysicsWorld>().SyncTransforms();  // rays see the new poses
    }

    GameObject* Box(const Vec3& center, float size, const std::string& tag) {
        GameObject* box = test::AddBox(scene, "Blocker", center, Vec3(size), tag);
        scene.EnsureSystem<PhysicsWorld>().SyncTransforms();
        return box;
    }

    Scene scene;
    Man* man = nullptr;
    Human* h = nullptr;
    test::Creature player;
};

TEST_F(HumanTest, APlayerBehindAnyOtherColliderIsNotSeenHoweverClose) {
    struct Case {
        const char* what;
        const char* blockerTag;  // nullptr: nothing in between
        Vec3 playerLocal;
        float range;  // the sight range, as a share of the distance from the eye to the player
        bool seen;
    };
    const Case cases[] = {
        {"in the open, close", nullptr, {0.f, 0.f, 0.4f}, 1.5f, true},
        {"in the open, just inside the range", nullptr, {0.f, 0.f, 1.5f}, 1.02f, true},
        {"just out of range", nullptr, {0.f, 0.f, 1.5f}, 0.98f, false},
        {"behind furniture", "Untagged", {0.f, 0.f, 0.4f}, 1.5f, false},
        {"behind a human's limb", "Human", {0.f, 0.f, 0.4f}, 1.5f, false},
        {"behind food", "Foods", {0.f, 0.f, 0.4f}, 1.5f, false},
        {"behind a mouse", "Biology", {0.f, 0.f, 0.4f}, 1.5f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Pose(c.playerLocal);
        const Vec3 eye = h->eye->transform().position();
        h->fixationRange = glm::distance(eye, player.position()) * c.range;
        h->Init(man->gameObject());
        GameObject* blocker =
            c.blockerTag ? Box(Lerp(eye, player.position(), 0.5f), 0.1f, c.blockerTag) : nullptr;
        h->FindPlayer();
        EXPECT_EQ(h->lookPlayer, c.seen);
        if (blocker) scene.DestroyImmediate(blocker);
    }
    // A wall of the house hides a player right behind it: the man in the hallway, the cockroach on
    // the far side of the living-room wall.
    Pose({0.f, 0.f, 0.f});
    const Vec3 eye = h->eye->transform().position();
    RaycastHit wall;
    ASSERT_TRUE(Physics::Raycast(scene, eye, man->transform().forward(), wall, 4.f));
    test::Place(player, wall.point + man->transform().forward() * 0.3f - Vec3(0.f, wall.point.y, 0.f), 0.f);
    scene.EnsureSystem<PhysicsWorld>().SyncTransforms();
    h->currentFixationRange = 10.f;
    h->FindPlayer();
    EXPECT_FALSE(h->lookPlayer) << wall.object->name();
}

TEST_F(HumanTest, SightingStepsEveryWarningDelayFindThePlayerAfterTen) {
    Pose({0.3f, 0.f, 0.8f});
    h->warningValue = 0.1f;
    h->warningDelay = 0.5f;
    h->fixationRange = 2.f;
    PlayerManager& vitals = *player.manager;
    vitals.beFindValue = 0.f;
    vitals.beFind = false;
    h->Init(man->gameObject());
    const float start = Time::time();
    std::vector<float> steps;
    float last = 0.f;
    for (int f = 0; f < 6 * 64 && !h->findPlayer; ++f) {
        scene.Frame(kFrame);
        player.body->SetVelocity(Vec3(0.f));
        h->FindPlayer();
        ASSERT_TRUE(h->lookPlayer) << "frame " << f;
        if (vitals.beFindValue != last) {
            steps.push_back(Time::time() - start);
            last = vitals.beFindValue;
            EXPECT_EQ(vitals.beFind, steps.size() == 10) << "step " << steps.size();
        }
    }
    ASSERT_EQ(steps.size(), 10u);
    for (size_t i = 0; i < steps.size(); ++i) EXPECT_FLOAT_EQ(steps[i], 0.5f * static_cast<float>(i + 1));
    EXPECT_TRUE(h->findPlayer);
    EXPECT_FALSE(vitals.flee);
}

TEST_F(HumanTest, EngagesAtExactlyAttackDisAndStrikesAtExactlyTargetDisWhateverTheHeight) {
    h->attackDis = 0.75f;
    h->targetDis = 0.5f;
    struct Case {
        const char* what;
        Vec3 playerLocal;  // along the man's right (+x): the turn is the same 90 degrees every time
        bool engaged;
        bool strikes;
    };
    const Case cases[] = {
        {"just beyond attackDis", {0.76f, 0.f, 0.f}, false, false},
        {"at attackDis, up on the furniture", {0.75f, 0.9f, 0.f}, true, false},
        {"between the two", {0.625f, 0.f, 0.f}, true, false},
        {"at targetDis, up on the furniture", {0.5f, 0.9f, 0.f}, true, true},
        {"at targetDis, on the floor", {0.5f, 0.f, 0.f}, true, true},
    };
    Animator& a = *h->animator;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Pose(c.playerLocal);
        h->meshAI->SetFixedPath({});
        h->meshAI->run = true;
        h->meshAgent->isStopped = false;
        a.SetLayerWeight(Human::kStrikeLayer, 0.5f);
        const float yaw = man->transform().localEulerAngles().y;
        scene.Frame(kFrame);  // a frame delta for the turn
        Pose(c.playerLocal);

        EXPECT_EQ(h->AttackPlayer(), c.strikes);
        const float turned = man->transform().localEulerAngles().y - yaw;
        // Engaged: a share (the frame delta) of the 90 degree turn; not engaged: a chase instead.
        EXPECT_NEAR(turned, c.engaged ? 90.f * kFrame : 0.f, 1e-3f);
        EXPECT_EQ(h->meshAI->GetFixedLength(), c.engaged ? 0 : 1);
        EXPECT_EQ(h->meshAgent->isStopped, c.strikes);
        EXPECT_EQ(h->meshAI->run, !c.strikes);
        EXPECT_EQ(a.GetLayerWeight(Human::kStrikeLayer), c.strikes ? 1.f : c.engaged ? 0.5f : 0.f);
    }
}

TEST_F(HumanTest, AFacingErrorOfFifteenDegreesIsLeftAlone) {
    h->attackDis = h->targetDis = 0.8f;
    scene.Frame(kFrame);
    // 15 degrees to the man's right: float trigonometry measures it a few millionths over.
    Pose({0.5f * std::sin(15.f * kDeg2Rad), 0.f, 0.5f * std::cos(15.f * kDeg2Rad)});
    EXPECT_TRUE(h->AttackPlayer());
    EXPECT_EQ(man->transform().localEulerAngles().y, 0.f);
    // A hundredth more is corrected, towards the player.
    Pose({0.5f * std::sin(15.01f * kDeg2Rad), 0.f, 0.5f * std::cos(15.01f * kDeg2Rad)});
    h->AttackPlayer();
    EXPECT_NEAR(man->transform().localEulerAngles().y, 15.01f * kFrame, 1e-3f);
}

TEST_F(HumanTest, ABiteReactsOnThePlayersSideUnlessAsleepAndZeroHpKnocksOut) {
    struct Case {
        const char* what;
        Vec3 playerLocal;
        bool asleep;
        const char* reaction;
    };
    const Case cases[] = {
        {"bitten from the right", {0.2f, 0.f, 0.1f}, false, "BeAttackRight"},
        {"bitten from behind on the right", {0.05f, 0.f, -0.2f}, false, "BeAttackRight"},
        {"bitten from the left", {-0.2f, 0.f, 0.1f}, false, "BeAttackLeft"},
        {"bitten in bed", {0.2f, 0.f, 0.1f}, true, "Move"},
    };
    Animator& a = *h->animator;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Pose(c.playerLocal);
        a.Play("Move", 0, 0.f);
        h->meshAgent->isStopped = false;
        player.manager->Fill();
        h->findPlayer = false;
        h->sleep = c.asleep;
        man->SetHp(5);
        man->BeAttack(2);
        EXPECT_EQ(man->hp(), 3);
        EXPECT_TRUE(player.manager->beFind);
        EXPECT_TRUE(h->findPlayer);
        EXPECT_EQ(a.GetCurrentState(0).name, c.reaction);
        // The reaction holds the man where he stands.
        h->Move();
        EXPECT_EQ(h->meshAgent->isStopped, !c.asleep);
    }

    h->sleep = false;
    player.manager->pursued = true;
    h->lookAtSolver->SetEnabled(true);
    a.SetLayerWeight(Human::kStrikeLayer, 1.f);
    man->BeAttack(2);
    EXPECT_EQ(man->hp(), 1);
    EXPECT_TRUE(h->meshAgent->enabled());
    man->BeAttack(1);  // exactly 0
    EXPECT_EQ(man->hp(), 0);
    EXPECT_EQ(a.GetCurrentState(0).name, "Dead");
    EXPECT_FALSE(h->meshAgent->enabled());
    EXPECT_FALSE(h->lookAtSolver->enabled());
    EXPECT_FALSE(h->meshAI->run);
    EXPECT_FALSE(h->lookPlayer);
    EXPECT_FALSE(player.manager->pursued);
    EXPECT_EQ(a.GetLayerWeight(Human::kStrikeLayer), 0.f);
    man->BeAttack(1);  // out cold: no more bites count
    EXPECT_EQ(man->hp(), 0);
}

TEST_F(HumanTest, MoveWalksOrRunsWithFootstepsAndIdlesAtLongPauses) {
    Pose({3.f, 0.f, 3.f});  // far off: the cockroach plays no part here
    Animator& a = *h->animator;
    NavMeshAgent& agent = *h->meshAgent;
    const auto& route = GameManager::instance->manPath;
    h->minPathIntervalTime = h->maxPathIntervalTime = 2.f;
    h->SetMeshAIPath(route);
    for (bool pursuing : {false, true}) {
        SCOPED_TRACE(pursuing ? "pursuing" : "patrolling");
        h->findPlayer = pursuing;
        h->meshAI->ExecutionPath(2);
        a.SetFloat("Forward", 0.f);
        float forward = 0.f;
        for (int f = 0; f < 32; ++f) {
            scene.Frame(kFrame);
            h->Move();
            EXPECT_GT(a.GetFloat("Forward"), forward);
            forward = a.GetFloat("Forward");
        }
        EXPECT_LT(forward, pursuing ? 1.f : 0.4f);
        EXPECT_EQ(agent.speed, pursuing ? h->runSpeed : h->walkSpeed);
        EXPECT_EQ(a.GetCurrentState(0).name, "Move");
        EXPECT_TRUE(h->audioSource->isPlaying());
        EXPECT_EQ(h->audioSource->clipName(), pursuing ? "HumanRun" : "HumanWalk");
        h->audioSource->Stop();
    }
    // At rest the blend eases to standing; a pause of at least maxPathIntervalTime / 2 + 1 on
    // patrol shows the idle pose, a shorter one does not.
    h->findPlayer = false;
    for (float pause : {1.99f, 2.f}) {
        SCOPED_TRACE(pause);
        for (NavMeshAI::Path& p : h->meshAI->fixedPath) p.intervalTime = pause;
        h->meshAI->run = false;
        agent.ResetPath();
        a.Play("Move");
        scene.Frame(kFrame);
        h->Move();
        EXPECT_LT(a.GetFloat("Forward"), 0.4f);
        EXPECT_EQ(a.GetCurrentState(0).name, pause >= 2.f ? "Idel2" : "Move");
    }
    // A pursuit leaves the idle pose at once.
    h->ToPlayer();
    EXPECT_EQ(a.GetCurrentState(0).name, "Move");
}

TEST_F(HumanTest, APatrolRouteGivesEveryWaypointItsOwnPauseAndStartsAfterTheFirst) {
    Pose({3.f, 0.f, 3.f});
    const auto& route = GameManager::instance->manPath;
    man->transform().SetPosition(route[0]->position());
    Random::Seed(11);
    h->SetMeshAIPath({route[0], route[1], route[2]});
    const float installed = Time::time();
    NavMeshAI& ai = *h->meshAI;
    ASSERT_EQ(ai.GetFixedLength(), 3);
    EXPECT_TRUE(ai.run);
    for (const NavMeshAI::Path& p : ai.fixedPath) {
        EXPECT_GE(p.intervalTime, h->minPathIntervalTime);
        EXPECT_LE(p.intervalTime, h->maxPathIntervalTime);
    }
    EXPECT_NE(ai.fixedPath[0].intervalTime, ai.fixedPath[1].intervalTime);
    EXPECT_NE(ai.fixedPath[1].intervalTime, ai.fixedPath[2].intervalTime);
    // The man stays for entry 0's pause, then walks to entry 1.
    const float pause = ai.fixedPath[0].intervalTime;
    const Vec3 start = man->transform().position();
    float left = -1.f;
    for (int f = 0; f < static_cast<int>((pause + 1.f) / kFrame) && left < 0.f; ++f) {
        const float before = Time::time();
        scene.Frame(kFrame);
        if (glm::distance(man->transform().position(), start) > 1e-3f) left = before - installed;
    }
    EXPECT_NEAR(left, pause, 2.5f * kFrame);
    EXPECT_GT(h->meshAgent->remainingDistance(), 0.f);
    EXPECT_LT(glm::distance(h->meshAgent->destination(), route[1]->position()), 0.05f);

    // Back to patrol the classes start at a random waypoint drawn from the half-open range, so
    // never at the last one.
    std::vector<int> drawn(route.size(), 0);
    for (int i = 0; i < 400; ++i)
        ++drawn[static_cast<size_t>(Random::Range(0, static_cast<int>(route.size()) - 1))];
    EXPECT_EQ(drawn.back(), 0);
    EXPECT_GT(drawn[drawn.size() - 2], 0);
}

}  // namespace
}  // namespace ph
