// The patrol path follower on real Detour agents, in the real house.
#include "navigation/nav_mesh_ai.h"

#include "../player/player_fixture.h"
#include "core/game_manager.h"
#include "platform/nav/nav_mesh_system.h"
#include "platform/physics/physics.h"
#include "platform/scene/debug_log.h"
#include "platform/scene/random.h"
#include "platform/scene/time.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace ph {
namespace {

constexpr float kFrame = 1.f / 64.f;  // exact in binary, so pauses fall on whole frames

// One stay of the walker: the route entry it stood at, when it came to rest and when it left.
struct Stop {
    int entry = -1;
    float arrived = 0.f;
    float left = -1.f;  // -1: still there when the run ended
};

class NavMeshAITest : public testing::Test {
protected:
    void SetUp() override {
        test::ResetWorld();
        test::LoadHouse(scene, GameMode::Cockroach);
        ASSERT_TRUE(BakeFromScene(scene).ok());
        route = GameManager::instance->manPath;
        ASSERT_GE(route.size(), 4u);
    }

    // A bare walker (agent and follower) standing on waypoint `at` of the man's route.
    NavMeshAI* Walker(int at) {
        GameObject* o = scene.NewObject("Walker");
        o->transform().SetPosition(route[static_cast<size_t>(at)]->position());
        agent = o->AddComponent<NavMeshAgent>();
        agent->speed = 4.f;
        auto* ai = o->AddComponent<NavMeshAI>();
        scene.Frame(kFrame);  // start hooks: the follower has no route yet and gives no destination
        return ai;
    }

    std::vector<NavMeshAI::Path> Entries(const std::vector<float>& pauses) const {
        std::vector<NavMeshAI::Path> out;
        for (size_t i = 0; i < pauses.size(); ++i) out.push_back({route[i], pauses[i]});
        return out;
    }

    // Which entry of `paths` the walker stands on (within a few centimetres), or -1.
    int EntryAt(const std::vector<NavMeshAI::Path>& paths) const {
        const Vec3 p = agent->transform().position();
        for (size_t i = 0; i < paths.size(); ++i) {
            const Vec3 w = paths[i].transform->position();
            if (glm::length(Vec2(p.x - w.x, p.z - w.z)) < 0.05f) return static_cast<int>(i);
        }
        return -1;
    }

    // Runs until `stops` stays have begun or `seconds` have passed.
    std::vector<Stop> Walk(const std::vector<NavMeshAI::Path>& paths, size_t stops, float seconds) {
        std::vector<Stop> out;
        bool resting = false;  // a walker already at rest begins with a stay
        for (int f = 0; f < static_cast<int>(seconds / kFrame); ++f) {
            scene.Frame(kFrame);
            const bool now = AgentAtRest(*agent) && agent->velocity() == Vec3(0.f);
            if (now && !resting) {
                if (out.size() == stops) break;
                out.push_back({EntryAt(paths), Time::time()});
            }
            if (!now && resting) out.back().left = Time::time() - kFrame;
            resting = now;
        }
        return out;
    }

    Scene scene;
    GameManager::Route route;
    NavMeshAgent* agent = nullptr;
};

TEST_F(NavMeshAITest, RoutesAreWalkedInOrderWithTheirPauses) {
    struct Case {
        const char* what;
        bool loopPath;
        std::vector<float> pauses;
        std::vector<int> visits;
    };
    const Case cases[] = {
        {"forward, ends at the last waypoint", false, {0.5f, 1.f, 0.25f}, {0, 1, 2}},
        {"back and forth, each end once per turn", true, {0.5f, 0.25f, 0.75f}, {0, 1, 2, 1, 0, 1, 2}},
        {"two waypoints alternate", true, {0.25f, 0.5f}, {0, 1, 0, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        NavMeshAI* ai = Walker(0);
        ai->loopPath = c.loopPath;
        const auto paths = Entries(c.pauses);
        ai->SetFixedPath(paths);
        EXPECT_FALSE(ai->run);
        ai->run = true;
        const std::vector<Stop> stops = Walk(paths, c.visits.size() + 1, c.loopPath ? 40.f : 12.f);
        std::vector<int> visits;
        for (const Stop& s : stops) visits.push_back(s.entry);
        if (c.loopPath) visits.resize(std::min(visits.size(), c.visits.size()));
        EXPECT_EQ(visits, c.visits);
        for (size_t i = 0; i + 1 < stops.size() && i < c.visits.size(); ++i) {
            const float pause = c.pauses[static_cast<size_t>(c.visits[i])];
            EXPECT_NEAR(stops[i].left - stops[i].arrived, pause, 2.5f * kFrame) << "stay " << i;
        }
        if (!c.loopPath) {
            // The route has ended: the walker stays at its last waypoint.
            ASSERT_EQ(stops.size(), c.visits.size());
            EXPECT_EQ(stops.back().left, -1.f);
            EXPECT_TRUE(ai->routeEnded());
            EXPECT_EQ(ai->GetCurrentPathInterval(), 0.f);
        }
    }
}

TEST_F(NavMeshAITest, RandomOrderNeverRepeatsAnEntryAndReachesEveryOne) {
    Random::Seed(7);
    NavMeshAI* ai = Walker(0);
    ai->randomFixed = true;
    const auto paths = Entries({0.1f, 0.1f, 0.1f, 0.1f});
    ai->SetFixedPath(paths);
    ai->run = true;
    const std::vector<Stop> stops = Walk(paths, 16, 60.f);
    ASSERT_EQ(stops.size(), 16u);
    std::vector<int> seen(paths.size(), 0);
    for (size_t i = 0; i < stops.size(); ++i) {
        ASSERT_GE(stops[i].entry, 0);
        ++seen[static_cast<size_t>(stops[i].entry)];
        if (i > 0) {
            EXPECT_NE(stops[i].entry, stops[i - 1].entry) << "stay " << i;
        }
    }
    for (size_t e = 0; e < seen.size(); ++e) EXPECT_GT(seen[e], 0) << "entry " << e;
}

TEST_F(NavMeshAITest, PausesCountOnlyAtExactlyZeroRemainingOrWhenStopped) {
    NavMeshAI* ai = Walker(0);
    const auto paths = Entries({0.25f, 0.25f, 0.25f});
    ai->SetFixedPath(paths);
    ai->ExecutionPath(1);
    EXPECT_TRUE(ai->run);
    EXPECT_FALSE(AgentAtRest(*agent));
    // Under way, however near the end, nothing is counted.
    int walking = 0;
    while (!AgentAtRest(*agent) && walking < 400) {
        EXPECT_GT(agent->remainingDistance(), 0.f);
        EXPECT_EQ(ai->intervalTimer, 0.f) << "frame " << walking;
        scene.Frame(kFrame);
        ++walking;
    }
    EXPECT_EQ(agent->remainingDistance(), 0.f);
    EXPECT_EQ(EntryAt(paths), 1);

    // Stopped half way to the next waypoint, the follower still counts the pause and steps on:
    // its reachability test clears the stop flag and the walker goes on to entry 2.
    ai->ExecutionPath(0);
    for (int i = 0; i < 20; ++i) scene.Frame(kFrame);
    ASSERT_GT(agent->remainingDistance(), 0.f);
    agent->isStopped = true;
    const float stoppedAt = Time::time();
    EXPECT_TRUE(AgentAtRest(*agent));
    scene.Frame(kFrame);
    EXPECT_GT(ai->intervalTimer, 0.f);
    const std::vector<Stop> stops = Walk(paths, 2, 10.f);
    ASSERT_EQ(stops.size(), 2u);
    EXPECT_EQ(stops[0].entry, -1) << "stopped between waypoints";
    EXPECT_NEAR(stops[0].left - stoppedAt, 0.25f, 2.5f * kFrame);
    EXPECT_EQ(stops[1].entry, 1) << "the cursor stepped from 0 to 1";
    EXPECT_FALSE(agent->isStopped);
}

TEST_F(NavMeshAITest, GoingToAnEntryAtOnceLeavesTheCursor) {
    NavMeshAI* ai = Walker(0);
    const auto paths = Entries({0.5f, 0.25f, 2.f});
    ai->SetFixedPath(paths);
    ai->ExecutionPath(2);
    const std::vector<Stop> stops = Walk(paths, 2, 20.f);
    ASSERT_EQ(stops.size(), 2u);
    EXPECT_EQ(stops[0].entry, 2);
    // The pause is entry 0's, and the route goes on from the cursor: to entry 1.
    EXPECT_NEAR(stops[0].left - stops[0].arrived, 0.5f, 2.5f * kFrame);
    EXPECT_EQ(stops[1].entry, 1);
    // Arrived at 2 (the last), stepping on at once skips the pause: turning back with loopPath, to 1.
    ASSERT_EQ(EntryAt(paths), 2);
    ai->loopPath = true;
    ai->ExecutionNextPath();
    EXPECT_EQ(ai->indexPath, 1);
    EXPECT_FALSE(ai->walkingForward());
    EXPECT_GT(agent->remainingDistance(), 0.f);
    EXPECT_LT(glm::distance(agent->destination(), route[1]->position()), 0.05f);
}

TEST_F(NavMeshAITest, AOneEntryRouteOnAMovingObjectReAimsAfterEachPause) {
    NavMeshAI* ai = Walker(0);
    GameObject* quarry = scene.NewObject("Quarry");
    quarry->transform().SetPosition(route[1]->position());
    ai->loopPath = true;  // one entry: the cursor never moves, looping or not
    ai->SetFixedPath({{Ref<Transform>(&quarry->transform(), quarry->lifeToken()), 0.25f}});
    ai->ExecutionPath(0);
    const std::vector<NavMeshAI::Path> spots = Entries({0.f, 0.f, 0.f});
    for (int f = 0; f < 640 && !AgentAtRest(*agent); ++f) scene.Frame(kFrame);
    EXPECT_EQ(EntryAt(spots), 1);
    const float arrived = Time::time();
    quarry->transform().SetPosition(route[2]->position());  // it moves on as he arrives
    const std::vector<Stop> stops = Walk(spots, 2, 10.f);
    ASSERT_EQ(stops.size(), 2u);
    EXPECT_NEAR(stops[0].left - arrived, 0.25f, 2.5f * kFrame);
    EXPECT_EQ(stops[1].entry, 2);
    EXPECT_EQ(ai->indexPath, 0);
}

TEST_F(NavMeshAITest, AnUnreachableWaypointFreezesTheFollowerAndStopsTheAgent) {
    NavMeshAI* ai = Walker(0);
    GameObject* roof = scene.NewObject("OnTheRoof");
    roof->transform().SetPosition({0.f, 8.f, 0.f});
    std::vector<NavMeshAI::Path> paths = Entries({0.1f});
    paths.push_back({Ref<Transform>(&roof->transform(), roof->lifeToken()), 0.1f});
    ai->SetFixedPath(paths);
    ai->run = true;
    const Vec3 start = agent->transform().position();
    for (int i = 0; i < 64; ++i) scene.Frame(kFrame);
    EXPECT_FALSE(ai->run);
    EXPECT_TRUE(agent->isStopped);
    EXPECT_LT(glm::distance(agent->transform().position(), start), 0.01f);
    // Sent there directly, the agent's stop flag is cleared whatever the test found.
    ai->ExecutionPath(1);
    EXPECT_FALSE(agent->isStopped);
}

TEST_F(NavMeshAITest, FarthestWaypointKeepsTheFirstOfATie) {
    NavMeshAI* ai = Walker(0);
    GameObject* a = scene.NewObject("A");
    GameObject* b = scene.NewObject("B");
    a->transform().SetPosition({1.f, 0.f, 0.f});
    b->transform().SetPosition({-1.f, 0.f, 0.f});
    const std::vector<Ref<Transform>> tie = {Ref<Transform>(&a->transform(), a->lifeToken()),
                                             Ref<Transform>(&b->transform(), b->lifeToken())};
    EXPECT_EQ(ai->GetFarthestPath(tie, Vec3(0.f)).transform.get(), &a->transform());
    const NavMeshAI::Path far = ai->GetFarthestPath(tie, Vec3(0.5f, 0.f, 0.f));
    EXPECT_EQ(far.transform.get(), &b->transform());
    EXPECT_EQ(far.intervalTime, 0.f);
}

// Random roaming over two separate floor slabs built in code, without a ceiling over them.
TEST(NavMeshAIRandomTest, RandomDestinationsAreFarEnoughReachableGroundOrigins) {
    test::ResetWorld();
    Scene scene;
    test::AddBox(scene, "Near", {0.f, -0.05f, 0.f}, {4.f, 0.1f, 4.f});
    test::AddBox(scene, "Far", {6.f, -0.05f, 0.f}, {4.f, 0.1f, 4.f});
    test::AddBox(scene, "Bridge", {3.f, -0.05f, 0.f}, {2.f, 0.1f, 1.f});
    ASSERT_TRUE(BakeFromScene(scene).ok());
    GameObject* sta = scene.NewObject("Sta");
    GameObject* end = scene.NewObject("End");
    sta->transform().SetPosition({-1.9f, 0.f, -1.9f});
    end->transform().SetPosition({7.9f, 0.f, 1.9f});
    GameObject* o = scene.NewObject("Roamer");
    o->transform().SetPosition({-1.5f, 0.f, 0.f});
    o->AddComponent<NavMeshAgent>();
    auto* ai = o->AddComponent<NavMeshAI>();
    ai->randomPath = {true, Ref<Transform>(&sta->transform(), sta->lifeToken()),
                      Ref<Transform>(&end->transform(), end->lifeToken()), 4.f};
    Random::Seed(3);
    Debug::ClearRecent();
    for (int i = 0; i < 20; ++i) {
        const Vec3 g = ai->GetNextRandomPath();
        // Only a slab's own origin (or the empty ground's 0,0,0 on the near slab) can come out,
        // and only one further than maxDistance from the roamer.
        const bool origin = g == Vec3(0.f, -0.05f, 0.f) || g == Vec3(6.f, -0.05f, 0.f) ||
                            g == Vec3(3.f, -0.05f, 0.f) || g == Vec3(0.f);
        EXPECT_TRUE(origin) << g.x << ", " << g.y << ", " << g.z;
    }
    const std::vector<std::string> lines = Debug::RecentLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "(6.00, -0.05, 0.00)"), lines.end());

    // A box wholly within maxDistance cannot give a destination: the roamer stays, with a warning.
    ai->randomPath.maxDistance = 100.f;
    EXPECT_EQ(ai->GetNextRandomPath(), o->transform().position());
}

}  // namespace
}  // namespace ph
