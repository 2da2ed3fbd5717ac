// The household's day in the real house: sleeping hours, beds, the sleep swat, the man's weapons and
// temper, the woman's fear and flight, the expert's visits, leaving the house and the win check.
#include "humans/household.h"

#include "../player/player_fixture.h"
#include "core/game_event.h"
#include "core/game_manager.h"
#include "humans/bag.h"
#include "humans/expert.h"
#include "humans/girl.h"
#include "humans/i_human_weapon.h"
#include "humans/man.h"
#include "humans/woman.h"
#include "platform/anim/animator.h"
#include "platform/nav/nav_mesh_system.h"
#include "platform/physics/physics.h"
#include "platform/physics/sphere_collider.h"
#include "platform/scene/time.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ph {
namespace {

constexpr float kFrame = 1.f / 32.f;

std::vector<std::string> TakeTips() {
    std::vector<std::string> tips;
    while (auto e = GameEvent::PopEvent()) tips.push_back(e->context);
    return tips;
}

int Count(const std::vector<std::string>& v, const std::string& s) {
    return static_cast<int>(std::count(v.begin(), v.end(), s));
}

bool Uses(GameObject* weapon) {
    IHumanWeapon* w = weapon ? weapon->GetComponent<IHumanWeapon>() : nullptr;
    return w && w->use();
}

class HouseholdTest : public testing::Test {
protected:
    void Load(GameMode mode) {
        test::ResetWorld();
        HumanDiary::Clear();
        test::LoadHouse(scene, mode);
        ASSERT_TRUE(BakeFromScene(scene).ok());
        scene.Frame(kFrame);  // creation and start hooks
        game = GameManager::instance;
        ASSERT_TRUE(game);
        man = scene.Find("Man")->GetComponent<Man>();
        woman = scene.Find("Woman")->GetComponent<Woman>();
        girl = scene.Find("Girl")->GetComponent<Girl>();
        ASSERT_TRUE(man && woman && girl);
        player = test::ScenePlayer(scene);
        TakeTips();
    }

    // The clock, held there: minute stays below the hour change for the frames that follow.
    void Clock(int hour, float minute = 0.f, int day = 1) {
        game->day = day;
        game->hour = hour;
        game->minute = minute;
    }

    void Run(float seconds) {
        for (float t = 0.f; t < seconds; t += kFrame) scene.Frame(kFrame);
    }

    // Frames until done() or the time runs out; true when done.
    template <class F>
    bool RunUntil(float seconds, F done) {
        for (float t = 0.f; t < seconds; t += kFrame) {
            scene.Frame(kFrame);
            if (done()) return true;
        }
        return false;
    }

    void Put(HumanCharacter& who, const Vec3& at, float yaw) {
        who.transform().SetPositionAndRotation(at, AngleAxis(yaw, Vec3(0, 1, 0)));
        scene.EnsureSystem<PhysicsWorld>().SyncTransforms();
    }

    // The cockroach at a point given in the human's frame (x right, z ahead).
    void PlayerBefore(HumanCharacter& who, const Vec3& local) {
        test::Place(player, who.transform().TransformPoint(local), 0.f);
        scene.EnsureSystem<PhysicsWorld>().SyncTransforms();
    }

    void KnockOut(HumanCharacter& who) { who.BeAttack(who.hp()); }

    Scene scene;
    GameManager* game = nullptr;
    Man* man = nullptr;
    Woman* woman = nullptr;
    Girl* girl = nullptr;
    test::Creature player;
};

TEST_F(HouseholdTest, EachHumanKeepsItsSleepingHours) {
    Load(GameMode::Cockroach);
    struct Case {
        const char* who;
        int hour;
        float minute;
        bool asleep;
    };
    const Case cases[] = {
        {"Man", 7, 59.f, true},   {"Man", 8, 0.f, false},     {"Man", 23, 59.f, false},
        {"Man", 0, 0.f, true},    {"Woman", 21, 59.f, false}, {"Woman", 22, 0.f, true},
        {"Woman", 6, 59.f, true}, {"Woman", 7, 0.f, false},   {"Girl", 19, 59.f, false},
        {"Girl", 20, 0.f, true},  {"Girl", 5, 59.f, true},    {"Girl", 6, 0.f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.who) + " at " + std::to_string(c.hour) + ":" +
                     std::to_string(int(c.minute)));
        Clock(c.hour, c.minute);
        scene.Frame(kFrame);
        const Human& h = scene.Find(c.who)->GetComponent<HumanCharacter>()->human();
        EXPECT_EQ(h.sleep || h.toSleep, c.asleep);
    }
    // Day 1 starts at 06:00 with the parents in their sleeping hours and the girl awake.
    EXPECT_TRUE(Man::SleepingHour(6) && Woman::SleepingHour(6) && !Girl::SleepingHour(6));
}

TEST_F(HouseholdTest, TheGirlWalksToBedLiesDownTurnsOverAndGetsUpOntoHerRoute) {
    Load(GameMode::Cockroach);
    Human& h = girl->human();
    Clock(20);
    scene.Frame(kFrame);
    ASSERT_TRUE(h.toSleep);
    const Vec3 start = girl->transform().position();
    Run(1.f);
    EXPECT_GT(glm::distance(start, girl->transform().position()), 0.3f) << "walks towards the bed";
    ASSERT_TRUE(RunUntil(60.f, [&] { return h.sleep; })) << "never lay down";
    const Transform& sleepPos = *girl->sleepPos();
    EXPECT_LT(glm::distance(girl->transform().position(), sleepPos.position()), 1e-4f);
    EXPECT_FALSE(girl->transform().GetChild(0)->gameObject().activeSelf());
    EXPECT_TRUE(girl->transform().GetChild(1)->gameObject().activeSelf());
    EXPECT_FALSE(h.meshAgent->enabled());
    EXPECT_EQ(h.animator.get(), h.sleepAnimator());

    // Turning over: 1 in 1001 per frame, so a few thousand frames see it both ways.
    const bool before = h.animator->GetBool("ToLeftSleep");
    ASSERT_TRUE(RunUntil(400.f, [&] { return h.animator->GetBool("ToLeftSleep") != before; }));
    EXPECT_TRUE(h.sleep);
    EXPECT_LT(glm::distance(girl->transform().position(), sleepPos.position()), 1e-4f)
        << "turns where she lies";

    Clock(6);
    scene.Frame(kFrame);
    EXPECT_FALSE(h.sleep || h.toSleep);
    const Vec3 bedPos = girl->bedPos()->position();
    EXPECT_LT(glm::distance(Vec3(girl->transform().position().x, 0, girl->transform().position().z),
                            Vec3(bedPos.x, 0, bedPos.z)),
              0.05f);
    EXPECT_TRUE(girl->transform().GetChild(0)->gameObject().activeSelf());
    EXPECT_TRUE(h.meshAgent->enabled() && h.meshAI->enabled() && h.meshAI->run);
    EXPECT_EQ(h.meshAI->GetFixedLength(), static_cast<int>(game->girlPath.size()));
    // After the first pause she walks her route.
    EXPECT_TRUE(
        RunUntil(h.maxPathIntervalTime + 2.f, [&] { return h.meshAgent->remainingDistance() > 0.f; }));

    // Called to bed and woken before she got there, she goes on from where she stands.
    Put(*girl, game->girlPath[1]->position(), 0.f);
    Clock(20);
    scene.Frame(kFrame);
    Run(0.5f);
    ASSERT_TRUE(h.toSleep && !h.sleep);
    const Vec3 onTheWay = girl->transform().position();
    Clock(7);
    scene.Frame(kFrame);
    EXPECT_LT(glm::distance(onTheWay, girl->transform().position()), 0.1f);
}

TEST_F(HouseholdTest, AFoundPlayerBesideASleeperIsSwattedOncePerTouchUntilItEscapes) {
    Load(GameMode::Cockroach);
    Clock(21);
    ASSERT_TRUE(RunUntil(60.f, [&] { return girl->human().sleep; }));
    Clock(2);  // the whole house asleep: nobody else sees the player
    PlayerManager& vitals = *player.manager;
    vitals.SetHp(10);
    GameObject* hand = girl->sleepHandWeapon.get();
    ASSERT_TRUE(hand && hand->GetComponent<SphereCollider>());
    // The creature's body sphere on the hand's, wherever the swat has taken it.
    const Vec3 bodyOffset = player.root->transform().Find("Body")->position() - player.position();
    const auto handCentre = [&] {
        return hand->transform().TransformPoint(hand->GetComponent<SphereCollider>()->center);
    };
    const auto holdAtHand = [&](float seconds) {
        for (float t = 0.f; t < seconds; t += kFrame) {
            test::Place(player, handCentre() - bodyOffset, 0.f);
            scene.Frame(kFrame);
        }
    };
    // Not found: the hand is harmless even in contact.
    holdAtHand(0.3f);
    EXPECT_EQ(vitals.hp(), 10);
    EXPECT_FALSE(Uses(hand));

    // Found beside her, the player is hit on touching the swatting hand.
    test::Place(player, handCentre() + Vec3(0.f, 0.f, 0.6f), 0.f);
    vitals.Found();
    Run(0.3f);
    EXPECT_TRUE(Uses(hand));
    holdAtHand(1.f);
    EXPECT_TRUE(Uses(hand));
    EXPECT_EQ(vitals.hp(), 9) << "one touch, one hit";
    test::Place(player, handCentre() + Vec3(0.f, 0.f, 0.6f), 0.f);
    Run(0.3f);
    holdAtHand(0.5f);
    EXPECT_EQ(vitals.hp(), 8) << "a second touch";

    // Just over 5 s after being found the player gets away and the swat stops.
    test::Place(player, handCentre() + Vec3(0.f, 0.f, 0.6f), 0.f);
    ASSERT_TRUE(RunUntil(6.f, [&] { return !vitals.beFind; }));
    EXPECT_EQ(vitals.beFindValue, 0.f);
    scene.Frame(kFrame);
    EXPECT_FALSE(Uses(hand));
}

TEST_F(HouseholdTest, TheManArmsByThePlayersStrengthChasesStrikesAndPutsTheWeaponAway) {
    Load(GameMode::Cockroach);
    Clock(12);
    scene.Frame(kFrame);
    Put(*man, {-2.f, 0.f, -2.5f}, 0.f);
    PlayerManager& vitals = *player.manager;
    Bag* bag = man->GetComponent<Bag>();
    ASSERT_TRUE(bag && bag->obj.size() == 3);
    struct Case {
        int maxHp;
        int index;  // -1 the bare hand
    };
    // Below 1000 the last choice stays.
    const Case cases[] = {{999, -1}, {2999, 0}, {999, 0}, {3000, 1}, {5000, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE("maxHp " + std::to_string(c.maxHp));
        vitals.maxHp = c.maxHp;
        vitals.SetHp(c.maxHp);
        PlayerBefore(*man, {0.f, 0.f, 0.4f});
        vitals.Found();
        scene.Frame(kFrame);
        GameObject* expected = c.index < 0 ? man->handWeapon.get() : bag->obj[size_t(c.index)].get();
        ASSERT_EQ(man->weaponInHand(), expected);
        EXPECT_EQ(man->weaponIndex(), c.index);
        EXPECT_EQ(man->state, Man::State::GoPlayer);
        EXPECT_TRUE(vitals.pursued);
        if (c.index >= 0) {
            EXPECT_TRUE(expected->activeSelf());
            EXPECT_EQ(expected->transform().parent(), man->weaponTransform.get());
        }
        // Within reach he strikes: the weapon is in use only while he does.
        scene.Frame(kFrame);
        EXPECT_TRUE(Uses(expected));
        PlayerBefore(*man, {0.f, 0.f, 0.7f});  // engaged, out of reach
        scene.Frame(kFrame);
        EXPECT_FALSE(Uses(expected));

        vitals.Fill();  // the player got away
        scene.Frame(kFrame);
        EXPECT_EQ(man->weaponInHand(), nullptr);
        EXPECT_EQ(man->state, Man::State::Normal);
        EXPECT_FALSE(vitals.pursued);
        EXPECT_FALSE(Uses(expected));
        if (c.index >= 0) {
            EXPECT_FALSE(expected->activeSelf()) << "back in the bag";
        }
        test::Place(player, {-4.f, 0.f, 3.f}, 0.f);  // out of his sight for the next round
        Run(0.2f);
    }
}

TEST_F(HouseholdTest, KnockOutsAngerTheManThenSendHimBerserkInEitherOrder) {
    for (const bool womanFirst : {true, false}) {
        SCOPED_TRACE(womanFirst ? "woman first" : "girl first");
        Load(GameMode::Cockroach);
        Clock(12);
        Put(*man, {-2.f, 0.f, -2.5f}, 0.f);
        test::Place(player, {-4.5f, 0.f, 3.f}, 0.f);
        scene.Frame(kFrame);
        KnockOut(womanFirst ? static_cast<HumanCharacter&>(*woman) : *girl);
        Run(0.2f);
        std::vector<std::string> tips = TakeTips();
        EXPECT_TRUE(man->angry());
        EXPECT_FALSE(man->berserk());
        EXPECT_EQ(Count(tips, "你激怒了人类！"), womanFirst ? 1 : 2)
            << "the woman is angered by the girl too";
        EXPECT_EQ(Count(tips, "你令人类变得狂暴起来！"), 0);

        // Angry: sight alone finds the player at once.
        player.manager->Fill();
        PlayerBefore(*man, {0.f, 0.f, 1.2f});
        scene.Frame(kFrame);
        EXPECT_TRUE(player.manager->beFind);
        EXPECT_EQ(player.manager->beFindValue, 1.f);

        KnockOut(womanFirst ? static_cast<HumanCharacter&>(*girl) : *woman);
        Run(0.2f);
        tips = TakeTips();
        EXPECT_TRUE(man->berserk());
        EXPECT_EQ(Count(tips, "你令人类变得狂暴起来！"), 1);
        // Berserk: the player stays found wherever it hides.
        test::Place(player, {-4.5f, 0.f, 3.f}, 0.f);
        player.manager->Fill();
        scene.Frame(kFrame);
        EXPECT_TRUE(player.manager->beFind);
        EXPECT_TRUE(man->human().findPlayer);
    }
}

TEST_F(HouseholdTest, TheWomanFearsInTheChildsRoomFleesElsewhereRunsAfterABiteAndTurnsAngry) {
    Load(GameMode::Cockroach);
    Clock(12);
    scene.Frame(kFrame);
    Human& h = woman->human();
    PlayerManager& vitals = *player.manager;

    // In the girl's room she crouches and freezes.
    Put(*woman, {3.0f, 0.f, 2.2f}, 0.f);
    ASSERT_TRUE(woman->Near("WalkableChildRoom"));
    PlayerBefore(*woman, {0.f, 0.f, 0.8f});
    vitals.Found();
    scene.Frame(kFrame);
    scene.Frame(kFrame);
    EXPECT_EQ(woman->state, Woman::State::InFear);
    EXPECT_TRUE(h.meshAgent->isStopped);
    EXPECT_FLOAT_EQ(h.meshAgent->baseOffset, Woman::kFearOffset);
    EXPECT_TRUE(h.animator->GetBool("InFear"));
    // Still seeing the player, she stays in fear through the checks.
    Run(4.f);
    EXPECT_EQ(woman->state, Woman::State::InFear);

    // Bitten in fear she runs from the player.
    woman->BeAttack(1);
    EXPECT_EQ(woman->state, Woman::State::OutPlayer);
    EXPECT_FLOAT_EQ(h.meshAgent->baseOffset, 0.f);
    EXPECT_FALSE(h.animator->GetBool("InFear"));
    const Vec3 bittenAt = woman->transform().position();
    const float before = glm::distance(bittenAt, player.position());
    Run(4.f);
    EXPECT_GT(glm::distance(woman->transform().position(), player.position()), before + 0.5f);

    // The player escapes; she returns to normal.
    vitals.Fill();
    test::Place(player, {-4.5f, 0.f, 3.f}, 0.f);
    Run(0.5f);
    EXPECT_EQ(woman->state, Woman::State::Normal);

    // In the living room she flees towards the bedroom instead, running.
    Put(*woman, {-2.f, 0.f, -2.5f}, 0.f);
    ASSERT_FALSE(woman->Near("WalkableChildRoom"));
    PlayerBefore(*woman, {0.f, 0.f, 0.8f});
    vitals.Found();
    scene.Frame(kFrame);
    scene.Frame(kFrame);
    EXPECT_EQ(woman->state, Woman::State::GoBedroom);
    ASSERT_EQ(h.meshAI->GetFixedLength(), 1);
    EXPECT_EQ(h.meshAI->fixedPath[0].transform.get(), game->toBedroomPath.get());
    Run(0.5f);
    EXPECT_FLOAT_EQ(h.meshAgent->speed, h.runSpeed);

    // Once the girl is knocked out she is angry for good.
    KnockOut(*girl);
    Run(0.2f);
    EXPECT_TRUE(woman->anger);
    EXPECT_EQ(Count(TakeTips(), "你激怒了人类！"), 2) << "her tip and the man's";
}

TEST_F(HouseholdTest, TheWomanHidesInTheBedroomBedAndABiteThereSendsHerRunning) {
    Load(GameMode::Cockroach);
    Clock(12);
    scene.Frame(kFrame);
    Human& h = woman->human();
    PlayerManager& vitals = *player.manager;
    // In the bedroom, seeing a found player: on to the bed, which she walks to and lies in.
    Put(*woman, {-2.6f, 0.f, 1.3f}, 0.f);
    ASSERT_TRUE(woman->Near("WalkableBedRoom"));
    const auto keepSeen = [&] {
        PlayerBefore(*woman, {0.f, 0.f, 0.7f});
        vitals.Found();
    };
    std::vector<Woman::State> seen;
    const bool inBed = RunUntil(20.f, [&] {
        keepSeen();
        if (seen.empty() || seen.back() != woman->state) seen.push_back(woman->state);
        return woman->state == Woman::State::InBed;
    });
    ASSERT_TRUE(inBed) << "last state " << static_cast<int>(woman->state);
    const std::vector<Woman::State> expected = {Woman::State::Normal, Woman::State::GoBedroom,
                                                Woman::State::InBedroom, Woman::State::GoBed,
                                                Woman::State::InBed};
    EXPECT_EQ(seen, expected);
    EXPECT_TRUE(h.animator->GetBool("InBed"));
    EXPECT_LT(glm::distance(Vec2(woman->transform().position().x, woman->transform().position().z),
                            Vec2(game->bedroomBedPath->position().x, game->bedroomBedPath->position().z)),
              0.3f);

    // Bitten in bed she jumps out and runs from the player, for outTime.
    woman->BeAttack(1);
    EXPECT_EQ(woman->state, Woman::State::OutPlayer);
    EXPECT_EQ(h.animator->GetCurrentState(0).name, "BeAttackBed");
    EXPECT_FALSE(h.animator->GetBool("InBed"));
    const float before = glm::distance(woman->transform().position(), player.position());
    Run(6.f);
    EXPECT_EQ(woman->state, Woman::State::OutPlayer);
    EXPECT_GT(glm::distance(woman->transform().position(), player.position()), before + 1.f);
}

TEST_F(HouseholdTest, AKnockedOutHumanStaysDownAndModeOneIsWonWhenAllThreeAre) {
    Load(GameMode::Cockroach);
    Clock(12);
    scene.Frame(kFrame);
    KnockOut(*man);
    EXPECT_EQ(man->state, Man::State::Dead);
    EXPECT_EQ(Count(TakeTips(), "你击倒了人类"), 1);
    const Vec3 fell = man->transform().position();
    Clock(2);  // his sleeping hours
    Run(2.f);
    EXPECT_FALSE(man->human().toSleep || man->human().sleep);
    EXPECT_LT(glm::distance(fell, man->transform().position()), 1e-4f);
    man->BeAttack(5);
    EXPECT_EQ(man->hp(), 0) << "no more bites";

    // The woman merely angry, the girl out: no win.
    Clock(12);
    KnockOut(*girl);
    Run(0.2f);
    EXPECT_TRUE(woman->anger);
    EXPECT_FALSE(game->GameWon());
    EXPECT_FALSE(game->firstWin());
    int wins = 0;
    GameManager::gameWin = [&] { ++wins; };
    struct Unhook {
        ~Unhook() { GameManager::gameWin = nullptr; }
    } unhook;
    KnockOut(*woman);
    Run(0.2f);
    EXPECT_TRUE(game->GameWon());
    ASSERT_TRUE(game->firstWin());
    EXPECT_GT(wins, 1) << "asked again every physics step";
}

class HouseholdMode2Test : public HouseholdTest {};

TEST_F(HouseholdMode2Test, TheExpertVisitsEveryThirdDayAtNoonOnTheNextRouteAndLeavesAtThree) {
    Load(GameMode::Mosquito);
    GameObject* expertObject = game->expert.get();
    ASSERT_TRUE(expertObject && !expertObject->activeSelf());
    Clock(11, 59.9f, 2);
    Run(0.5f);
    EXPECT_FALSE(expertObject->activeSelf()) << "not on day 2";
    for (const int day : {3, 6}) {
        SCOPED_TRACE("day " + std::to_string(day));
        Clock(11, 59.9f, day);
        Run(0.5f);
        ASSERT_TRUE(expertObject->activeSelf());
        Expert* expert = expertObject->GetComponent<Expert>();
        const int route = expert->routeIndex();
        EXPECT_EQ(route, day == 3 ? 0 : 1);
        EXPECT_EQ(expert->human().meshAI->GetFixedLength(), static_cast<int>(game->expertPath[route].size()));
        Clock(15);
        ASSERT_TRUE(RunUntil(60.f, [&] { return !expertObject->activeSelf(); })) << "never left";
        EXPECT_EQ(expert->routeIndex(), route + 1);
    }
}

TEST_F(HouseholdMode2Test, ASwatOffTheSkinEndsThePursuitOfTheHumanItFedOnOnly) {
    Load(GameMode::Mosquito);
    for (HumanCharacter* who : {static_cast<HumanCharacter*>(man), static_cast<HumanCharacter*>(girl)}) {
        Human& h = who->human();
        h.findPlayer = h.lookPlayer = true;
        h.lastFindPlayer = false;
    }
    player.manager->lastBloodType = BloodType::Man;
    player.manager->BeAttack(1);
    EXPECT_FALSE(man->human().findPlayer || man->human().lookPlayer);
    EXPECT_TRUE(man->human().lastFindPlayer) << "so his next step sees the pursuit end";
    EXPECT_TRUE(girl->human().findPlayer && girl->human().lookPlayer) << "another human's pursuit goes on";
}

TEST_F(HouseholdMode2Test, AnEvolvedMosquitoDrivesEachHumanOutAndAllGoneWins) {
    Load(GameMode::Mosquito);
    PlayerManager& vitals = *player.manager;
    // Below level 3 nobody leaves.
    vitals.level = 2;
    test::Place(player, girl->transform().position() + Vec3(0.f, 1.f, 0.f), 0.f);
    Run(0.3f);
    EXPECT_TRUE(girl->gameObject().activeSelf());
    EXPECT_FALSE(girl->human().findPlayer);

    vitals.level = 3;
    for (HumanCharacter* who : {static_cast<HumanCharacter*>(girl), static_cast<HumanCharacter*>(woman),
                                static_cast<HumanCharacter*>(man)}) {
        SCOPED_TRACE(who->gameObject().name());
        // Just inside 3 m (the parents lie in bed at 06:00).
        const Vec3 at = who->transform().position();
        test::Place(player, at + Vec3(0.f, 1.2f, 2.7f), 0.f);
        player.body->useGravity = false;
        Run(0.3f);
        EXPECT_FALSE(who->human().sleep) << "woken";
        test::Place(player, {-5.f, 1.2f, -3.3f}, 0.f);
        ASSERT_TRUE(RunUntil(90.f, [&] { return !who->gameObject().activeSelf(); })) << "never left";
        EXPECT_LT(glm::distance(who->transform().position(), game->goOutHousePath->position()), 0.6f);
    }
    scene.Frame(kFrame);
    EXPECT_TRUE(game->GameWon());
    EXPECT_TRUE(game->firstWin());
}

// Asleep, each head lies on its pillow with its top in the open: a mosquito coming down on it touches
// the skin before anything of the bed, lying on its back or turned on its side.
TEST_F(HouseholdMode2Test, EverySleeperLiesWithItsHeadOnThePillowInReachOfTheMosquito) {
    Load(GameMode::Mosquito);
    Animator::SetPosingEnabled(true);  // the lying poses move the head
    Clock(2);                          // the whole house asleep
    const std::vector<HumanCharacter*> sleepers = {man, woman, girl};
    ASSERT_TRUE(RunUntil(120.f, [&] {
        for (HumanCharacter* who : sleepers)
            if (!who->human().sleep) return false;
        return true;
    })) << "not all in bed";
    // Clear of what lies beside and under it by more than the mosquito's body (6 mm across).
    constexpr float kClear = 0.03f;
    PhysicsWorld& physics = scene.EnsureSystem<PhysicsWorld>();
    for (const bool onSide : {false, true}) {
        for (HumanCharacter* who : sleepers) who->human().animator->SetBool("ToLeftSleep", onSide);
        Run(3.f);  // past the turn's blend
        for (HumanCharacter* who : sleepers) {
            SCOPED_TRACE(who->gameObject().name() + (onSide ? " on the side" : " on the back"));
            ASSERT_TRUE(who->human().sleep);
            Transform* head =
                who->transform().GetChild(1)->Find("Pose/Root/Hips/Spine/Chest/Neck/Head/SkinHead");
            ASSERT_TRUE(head && head->gameObject().activeInHierarchy());
            const Bounds skull = head->gameObject().GetComponent<SphereCollider>()->bounds();
            const Vec3 crown(skull.center().x, skull.max.y, skull.center().z);
            const std::vector<RaycastHit> hits =
                physics.RaycastAll(crown + Vec3(0.f, 0.5f, 0.f), Vec3(0, -1, 0), 1.5f);
            ASSERT_FALSE(hits.empty());
            EXPECT_EQ(hits[0].object, &head->gameObject()) << "first hit " << hits[0].object->name();
            // The bed under the head: the first thing below it that is not the sleeper.
            const RaycastHit* under = nullptr;
            for (const RaycastHit& h : hits)
                if (h.tag != "Human") {
                    under = &h;
                    break;
                }
            ASSERT_TRUE(under);
            EXPECT_NE(under->object->name().find("Pillow"), std::string::npos) << under->object->name();
            EXPECT_LT(under->point.y, skull.center().y) << under->object->name() << " at " << under->point.y
                                                        << ", head " << skull.min.y << ".." << skull.max.y;
            EXPECT_GT(under->point.y, skull.min.y - kClear)
                << "the head floats over " << under->object->name();
            // Nothing but the sleeper's own body is near the top of the head.
            for (Collider* c : physics.OverlapSphere(crown, kClear))
                EXPECT_EQ(c->gameObject().tag(), "Human") << c->gameObject().name();

            // And the mosquito set down on the crown touches her skin.
            test::Place(player, crown, 0.f);
            const Vec3 body = player.root->transform().Find("Body")->position() - player.position();
            test::Place(player, crown + Vec3(0.f, 0.0055f, 0.f) - body, 0.f);
            player.manager->findHuman.reset();
            for (int f = 0; f < 5 && player.manager->findHuman.get() != &head->gameObject(); ++f)
                scene.Frame(kFrame);
            EXPECT_EQ(player.manager->findHuman.get(), &head->gameObject());
            test::Place(player, {0.f, 1.f, 0.f}, 0.f);  // off again, in the hallway
            Run(0.5f);
        }
    }
}

}  // namespace
}  // namespace ph
