// The humans' shared behaviour on the real man of "GameMode1": real physics, navmesh and animator.
#include "humans/human.h"

#include "../player/player_fixture.h"
#include "../world/world_fixture.h"
#include "app/screenshot_run.h"
#include "core/game_manager.h"
#include "humans/bag.h"
#include "humans/human_character.h"
#include "humans/human_weapon.h"
#include "humans/man.h"
#include "navigation/l_math.h"
#include "platform/nav/nav_mesh_system.h"
#include "platform/physics/physics.h"
#include "platform/render/free_look_rig.h"
#include "platform/scene/random.h"
#include "platform/scene/time.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace ph {
namespace {

constexpr float kFrame = 1.f / 64.f;  // exact in binary, so sighting steps fall on whole frames
// A clear stretch of living-room floor: the man stands here facing +z.
const Vec3 kSpot{-2.f, 0.f, -2.5f};
const char* const kHandR = "Awake/Root/Hips/Spine/Chest/UpperArmR/ForearmR/HandR";

// The steps a human class takes each frame while awake, reduced to what this test needs: walk, look,
// and once pursuing, chase and strike whatever it sees.
class PursuitSteps : public Component {
public:
    Human* human = nullptr;
    HumanWeapon* weapon = nullptr;  // the hand in use: it hurts only while he strikes
    bool chasing = false;
    bool striking = false;
    void OnTick() override {
        Human& h = *human;
        h.Move();
        h.FindPlayer();
        if (!h.findPlayer) return;
        if (h.lookPlayer) {
            h.lookAtSolver->SetTarget(&HumanTargetPlayer()->transform());
            h.lookAtSolver->SetEnabled(true);
        }
        if (h.lookPlayer && chasing) {
            striking = h.AttackPlayer();
            weapon->SetUse(striking);
            return;
        }
        if (!chasing) {
            chasing = true;
            h.GoPlayer();
        }
    }
};

// In the living room the man walks his route, sees the cockroach, chases it across the room into the
// hallway and strikes at it with his hand, which hurts it; bitten, he reacts and falls at 0 hp.
class HumanTest : public testing::Test {
protected:
    void SetUp() override {
        test::ResetWorld();
        test::LoadHouse(scene, GameMode::Cockroach);
        ASSERT_TRUE(BakeFromScene(scene).ok());
        GameObject* o = scene.Find("Man");
        ASSERT_TRUE(o);
        man = o->GetComponent<Man>();
        ASSERT_TRUE(man);
        // The tests drive his Human themselves; his own schedule would take him to bed at 06:00.
        man->SetEnabled(false);
        scene.Frame(kFrame);  // creation and start hooks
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

    // The man on his route sees the cockroach, chases it into the hallway and strikes until it is
    // hurt, with his bare hand or a weapon from his bag.
    void ChaseAndStrike(bool fromBag);

    Scene scene;
    Man* man = nullptr;
    Human* h = nullptr;
    test::Creature player;
    PursuitSteps* steps = nullptr;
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
        {"right behind him: his own body hides nothing", nullptr, {0.f, 0.f, -0.4f}, 1.5f, true},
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

    // Knocked out in bed: the fall is asked of the awake model, which becomes the current animator.
    man->SetHp(1);
    h->sleep = true;
    Animator* sleeping = man->transform().GetChild(1)->gameObject().GetComponent<Animator>();
    h->animator = sleeping->RefTo(sleeping);
    a.Play("Move");
    h->BeAttack(1);  // the man's own state already says knocked out; the Human's fall is what counts
    EXPECT_EQ(h->animator.get(), &a);
    EXPECT_EQ(a.GetCurrentState(0).name, "Dead");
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

void HumanTest::ChaseAndStrike(bool fromBag) {
    Animator::SetPosingEnabled(true);  // the strike solver moves the real hand
    const auto& route = GameManager::instance->manPath;
    h->SetMeshAIPath(route);
    h->meshAI->ExecutionPath(1);
    test::Place(player, {-3.0f, 0.f, -0.5f}, 0.f);
    player.manager->Fill();
    // Armed as he arms himself when a pursuit begins: the bare hand, its collider made a hit volume,
    // or a weapon from his bag in his grip. The rolled newspaper is held here across the palm,
    // centred on the grip, and the strike aims the grip just above the cockroach.
    HumanWeapon* weapon = nullptr;
    if (fromBag) {
        Bag* bag = man->gameObject().GetComponent<Bag>();
        ASSERT_TRUE(bag);
        GameObject* item = bag->GetItem(0);
        ASSERT_TRUE(item);
        Transform* grip = man->transform().Find(std::string(kHandR) + "/WeaponGrip");
        ASSERT_TRUE(grip);
        item->transform().SetParent(grip, false);
        item->transform().SetLocalEulerAngles({0.f, 90.f, 0.f});
        const Bounds roll = item->GetComponent<Collider>()->bounds();
        item->transform().SetLocalPosition(
            -grip->InverseTransformDirection(roll.center() - grip->position()));
        h->strikeSolver->targetOffset = Vec3(0.f, 0.03f, 0.f);
        weapon = item->GetComponent<HumanWeapon>();
    } else {
        Transform* palm = man->transform().Find(std::string(kHandR) + "/SkinHandR");
        ASSERT_TRUE(palm);
        weapon = palm->gameObject().GetComponent<HumanWeapon>();
        palm->gameObject().GetComponent<Collider>()->SetTrigger(true);
    }
    ASSERT_TRUE(weapon);
    steps = man->gameObject().AddComponent<PursuitSteps>();
    steps->human = h;
    steps->weapon = weapon;
    const int healthy = player.manager->hp();

    // Noticed after ten sighting steps, then chased.
    float t = 0.f;
    for (; t < 30.f && !steps->chasing; t += kFrame) scene.Frame(kFrame);
    ASSERT_TRUE(steps->chasing) << "never found";
    EXPECT_TRUE(player.manager->beFind);
    EXPECT_TRUE(player.manager->pursued);

    // The cockroach runs off across the room into the hallway; the man follows along the mesh.
    const Vec3 corner{0.f, 0.f, -2.2f};
    test::Place(player, corner, 45.f);
    const Vec3 from = man->transform().position();
    float walked = 0.f;
    Vec3 last = from;
    float minHand = 10.f;
    Transform* hand = man->transform().Find(kHandR);
    ASSERT_TRUE(hand);
    for (t = 0.f; t < 20.f && !steps->striking; t += kFrame) {
        scene.Frame(kFrame);
        walked += glm::distance(last, man->transform().position());
        last = man->transform().position();
    }
    ASSERT_TRUE(steps->striking) << "never struck; stands at " << last.x << ", " << last.z;
    EXPECT_EQ(h->meshAgent->speed, h->runSpeed);
    EXPECT_GT(walked, glm::distance(Vec2(from.x, from.z), Vec2(corner.x, corner.z)) - h->targetDis);
    // The strike: layer 1 up, the hand reaching down for the cockroach.
    for (int f = 0; f < 64; ++f) {
        scene.Frame(kFrame);
        minHand = std::min(minHand, glm::distance(hand->position(), player.position()));
    }
    EXPECT_EQ(h->animator->GetLayerWeight(Human::kStrikeLayer), 1.f);
    EXPECT_LT(minHand, 0.05f + h->strikeSolver->targetOffset.y);
    EXPECT_TRUE(weapon->use());
    EXPECT_LE(player.manager->hp(), healthy - weapon->attack) << "the slam lands";
    if (const char* shots = std::getenv("PESTHOUSE_SHOT_DIR")) {
        GameObject* cam = scene.Find("MainCamera");
        ASSERT_TRUE(cam);
        if (auto* rig = cam->GetComponent<FreeLookRig>()) rig->SetEnabled(false);
        // At the slam: the hand down at the cockroach.
        for (int f = 0; f < 64 && glm::distance(hand->position(), player.position()) > minHand + 0.01f; ++f)
            scene.Frame(kFrame);
        const Vec3 mid = Lerp(man->transform().position(), player.position(), 0.5f) + Vec3(0.f, 0.35f, 0.f);
        // From further up the hallway, low: the man in profile, the cockroach at his feet.
        cam->transform().SetPosition(mid + Vec3(0.9f, 0.35f, 1.3f));
        cam->transform().LookAt(mid);
        ScreenshotOptions options;
        options.path = std::string(shots) + (fromBag ? "/man_strikes_newspaper.png" : "/man_strikes.png");
        options.frames = 0;
        const ScreenshotResult shot = RunScreenshot(scene, options);
        EXPECT_TRUE(shot.ok) << shot.error;
    }
}

// Every human's authored strike distance is within the reach of its own kneeling slam: at exactly
// targetDis the hand comes down on a creature on the floor.
TEST_F(HumanTest, EveryHumansSlamReachesTheFloorAtItsStrikeDistance) {
    Animator::SetPosingEnabled(true);
    for (const char* name : {"Man", "Woman", "Girl", "Expert"}) {
        SCOPED_TRACE(name);
        GameObject* o = test::SpawnTemplate(scene, std::string("Humans/") + name, kSpot);
        ASSERT_TRUE(o);
        o->GetComponent<HumanCharacter>()->SetEnabled(false);  // no schedule of its own: stays awake
        scene.Frame(kFrame);
        Human& hu = o->GetComponent<HumanCharacter>()->human();
        // (A hair inside: the boundary itself is tested above, at distances exact in binary.)
        test::Place(player, o->transform().TransformPoint({0.f, 0.f, hu.targetDis * 0.999f}), 180.f);
        ASSERT_TRUE(hu.AttackPlayer());
        Transform* wrist = o->transform().Find(kHandR);
        float closest = 10.f;
        for (int f = 0; f < 64; ++f) {
            scene.Frame(kFrame);
            const Vec3 aim = player.position() + hu.strikeSolver->targetOffset;
            closest = std::min(closest, glm::distance(wrist->position(), aim));
        }
        EXPECT_LT(closest, 0.02f);
        scene.DestroyImmediate(o);
    }
}

TEST_F(HumanTest, PatrolsSeesChasesAndStrikesWithAWeaponFromHisBag) { ChaseAndStrike(true); }

TEST_F(HumanTest, PatrolsSeesChasesAcrossTheRoomAndStrikesThenFallsToBites) {
    ChaseAndStrike(false);
    if (HasFatalFailure()) return;
    // Two bites through the cockroach's own bite: a reaction on its side, then the fall.
    // He gets up (the strike layer down, as when a pursuit ends); the cockroach gets round to his left
    // foot and bites twice, with its own bite's damage. (The bite's contact pick is the head's own
    // business, tested with the player.)
    steps->SetEnabled(false);
    h->animator->SetLayerWeight(Human::kStrikeLayer, 0.f);
    scene.Frame(kFrame);
    man->SetHp(2 * player.manager->attack);
    test::Place(player, man->transform().TransformPoint({-0.25f, 0.f, 0.05f}), 0.f);
    man->BeAttack(player.manager->attack);
    EXPECT_EQ(h->animator->GetCurrentState(0).name, "BeAttackLeft");
    for (int f = 0; f < 64; ++f) scene.Frame(kFrame);
    EXPECT_EQ(h->animator->GetCurrentState(0).name, "Move") << "the reaction plays once";
    man->BeAttack(player.manager->attack);
    EXPECT_EQ(h->animator->GetCurrentState(0).name, "Dead");
    EXPECT_EQ(man->hp(), 0);
    EXPECT_FALSE(h->meshAgent->enabled());
}

}  // namespace
}  // namespace ph
