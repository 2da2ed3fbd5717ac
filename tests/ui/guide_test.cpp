// The guidance markers: the screen-edge marker on a real camera and canvas, the guide line on a real
// navmesh.
#include "../player/player_fixture.h"
#include "core/game_event.h"
#include "core/game_manager.h"
#include "platform/content/scene_loader.h"
#include "platform/nav/nav_mesh_system.h"
#include "platform/render/screen.h"
#include "platform/scene/time.h"
#include "platform/ui/canvas.h"
#include "ui/new_player_tips.h"
#include "ui/screen_edge_tips.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ph {
namespace {

constexpr float kFrame = 1.f / 64.f;

// A camera at the origin looking along +z, a full-screen canvas with the marker anchored at its
// centre, the player 5 m ahead (the middle of the screen).
class EdgeMarkerTest : public testing::Test {
protected:
    void SetUp() override {
        test::ResetWorld();
        Screen::SetSize(1280, 720);
        GameObject* cam = scene.NewObject("MainCamera");
        cam->SetTag("MainCamera");
        camera = cam->AddComponent<Camera>();
        camera->fieldOfView = 60.f;
        GameObject* root = scene.NewObject("Canvas");
        canvas = root->AddComponent<Canvas>();
        father = root->AddComponent<RectTransform>();
        father->SetStretch();
        GameObject* m = scene.NewObject("Marker", &root->transform());
        marker = m->AddComponent<RectTransform>();
        marker->sizeDelta = Vec2(80.f);
        label = scene.NewObject("Distance", &m->transform())->AddComponent<Text>();
        player = scene.NewObject("Player");
        player->transform().SetPosition(Vec3(0.f, 0.f, 5.f));
        target = scene.NewObject("Target");
        GameObject* tipsObject = scene.NewObject("Tips");
        tips = tipsObject->AddComponent<ScreenEdgeTips>();
        tips->markerWidth = 80.f;
        tips->fatherContainer = father->RefTo(father);
        tips->targetContainer = marker->RefTo(marker);
        tips->distanceLabel = label->RefTo(label);
        tips->fromHero = player->ref();
        tips->toHero = target->ref();
        scene.Frame(kFrame);
    }
    void TearDown() override { scene.Clear(false); }

    // Where the marker should sit for a screen point (pixels): the canvas centre is the origin.
    Vec2 Local(Vec2 screen) const { return (screen - Vec2(640.f, 360.f)) / canvas->scaleFactor(); }
    Vec2 Screen(const Vec3& world) const { return Vec2(camera->WorldToScreenPoint(world)); }

    Scene scene;
    Camera* camera = nullptr;
    Canvas* canvas = nullptr;
    RectTransform* father = nullptr;
    RectTransform* marker = nullptr;
    Text* label = nullptr;
    GameObject* player = nullptr;
    GameObject* target = nullptr;
    ScreenEdgeTips* tips = nullptr;
};

TEST_F(EdgeMarkerTest, MarkerSitsWhereTheLineToTheTargetLeavesTheScreen) {
    const float m = 40.f;  // half the marker
    ASSERT_NEAR(Screen(player->transform().position()).x, 640.f, 0.01f);
    ASSERT_NEAR(Screen(player->transform().position()).y, 360.f, 0.01f);
    struct Case {
        const char* name;
        Vec3 target;
        Vec2 screen;  // where the marker should be, in screen pixels
    };
    // The corner: a target along the diagonal through the top-right corner of the inset area.
    const Vec3 cornerDir = camera->ScreenToWorldPoint(Vec3(1280.f - m, 720.f - m, 1.f));
    const std::vector<Case> cases = {
        {"right, off-screen", {40.f, 0.f, 5.f}, {1280.f - m, 360.f}},
        {"left, off-screen", {-40.f, 0.f, 5.f}, {m, 360.f}},
        {"above, off-screen", {0.f, 40.f, 5.f}, {640.f, 720.f - m}},
        {"through the corner", cornerDir * 500.f, {1280.f - m, 720.f - m}},
        {"behind the camera, to the right", {3.f, 0.f, -5.f}, {1280.f - m, 360.f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        target->transform().SetPosition(c.target);
        tips->UpdateImp();
        EXPECT_NEAR(marker->anchoredPosition.x, Local(c.screen).x, 0.05f);
        EXPECT_NEAR(marker->anchoredPosition.y, Local(c.screen).y, 0.05f);
        EXPECT_EQ(label->text, ScreenEdgeTips::DistanceText(glm::distance(c.target, Vec3(0.f, 0.f, 5.f))));
    }

    // A slanted line: the crossing of the two segments, at the player's height plus the slope.
    target->transform().SetPosition(Vec3(30.f, 6.f, 5.f));
    tips->UpdateImp();
    const Vec2 p = Screen(Vec3(0.f, 0.f, 5.f)), t = Screen(Vec3(30.f, 6.f, 5.f));
    const float x = 1280.f - m;
    EXPECT_NEAR(marker->anchoredPosition.x, Local({x, 0.f}).x, 0.05f);
    EXPECT_NEAR(marker->anchoredPosition.y, Local({x, p.y + (t.y - p.y) * (x - p.x) / (t.x - p.x)}).y, 0.05f);

    // On-screen: 50 units above the target.
    target->transform().SetPosition(Vec3(1.f, 0.5f, 8.f));
    tips->UpdateImp();
    const Vec2 on = Local(Screen(Vec3(1.f, 0.5f, 8.f))) + Vec2(0.f, 50.f);
    EXPECT_NEAR(marker->anchoredPosition.x, on.x, 0.05f);
    EXPECT_NEAR(marker->anchoredPosition.y, on.y, 0.05f);
}

TEST_F(EdgeMarkerTest, NothingMovesWhileThePlayerIsOffScreenOrThereIsNoTarget) {
    target->transform().SetPosition(Vec3(40.f, 0.f, 5.f));
    tips->UpdateImp();
    const Vec2 was = marker->anchoredPosition;
    const std::string shown = label->text;
    player->transform().SetPosition(Vec3(0.f, 0.f, -5.f));  // behind the camera
    target->transform().SetPosition(Vec3(-40.f, 0.f, 5.f));
    tips->UpdateImp();
    player->transform().SetPosition(Vec3(5.f, 0.f, 5.f));  // within half a marker of the right edge
    ASSERT_GT(Screen(player->transform().position()).x, 1240.f);
    ASSERT_LT(Screen(player->transform().position()).x, 1280.f);
    tips->UpdateImp();
    player->transform().SetPosition(Vec3(0.f, 0.f, 5.f));
    tips->toHero.reset();
    tips->UpdateImp();
    EXPECT_EQ(marker->anchoredPosition, was);
    EXPECT_EQ(label->text, shown);
}

TEST(EdgeMarkerDistanceTest, WholeMetresWithHalvesToTheEvenNeighbour) {
    const std::vector<std::pair<float, std::string>> cases = {
        {12.5f, "12米"}, {13.5f, "14米"}, {12.4f, "12米"}, {0.f, "0米"}, {0.6f, "1米"}};
    for (const auto& [metres, text] : cases) EXPECT_EQ(ScreenEdgeTips::DistanceText(metres), text) << metres;
}

// A floor with a wall across most of it: the way from one side to the other bends round the wall's end.
class GuideLineTest : public testing::Test {
protected:
    void SetUp() override {
        test::ResetWorld();
        test::AddBox(scene, "Floor", {0.f, -0.05f, 0.f}, {8.f, 0.1f, 8.f});
        test::AddBox(scene, "Wall", {-1.f, 1.f, 0.f}, {6.f, 2.f, 0.2f});
        ASSERT_TRUE(BakeFromScene(scene).ok());
        goal = scene.NewObject("Goal");
        goal->transform().SetPosition(Vec3(-2.f, 0.f, 2.f));
        guide = scene.NewObject("Guide");
        guide->transform().SetPosition(Vec3(-2.f, 0.f, -2.f));
        agent = guide->AddComponent<NavMeshAgent>();
        line = guide->AddComponent<LineRenderer>();
        tips = guide->AddComponent<NewPlayerTips>();
        tips->target = Ref<Transform>(&goal->transform(), goal->lifeToken());
        tips->minShowDis = 0.3f;
    }
    void TearDown() override { scene.Clear(false); }

    std::vector<Vec3> NavPathFrom(const Vec3& from) const {
        NavPath path;
        EXPECT_TRUE(
            scene.GetSystem<NavMeshSystem>()->navMesh()->FindPath(from, goal->transform().position(), &path));
        return path.corners;
    }

    Scene scene;
    GameObject* goal = nullptr;
    GameObject* guide = nullptr;
    NavMeshAgent* agent = nullptr;
    LineRenderer* line = nullptr;
    NewPlayerTips* tips = nullptr;
};

TEST_F(GuideLineTest, TheLineFollowsTheNavmeshPathAndTheGuideEndsOnArrival) {
    scene.Frame(kFrame);
    scene.Frame(kFrame);
    EXPECT_TRUE(agent->isStopped) << "the agent only plans";
    const std::vector<Vec3> path = NavPathFrom(guide->transform().position());
    ASSERT_GE(path.size(), 3u) << "the way bends round the wall";
    ASSERT_EQ(line->positions.size(), path.size());
    EXPECT_EQ(line->positions.front(), guide->transform().position()) << "the line starts at the guide";
    for (size_t i = 1; i < path.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(glm::distance(line->positions[i], path[i]), 0.f, 1e-3f);
    }
    EXPECT_NEAR(guide->transform().position().x, -2.f, 1e-4f) << "the guide does not walk";

    // The guide travels with the player: the line starts again under its new place.
    guide->transform().SetPosition(Vec3(2.5f, 0.f, -1.f));
    scene.Frame(kFrame);
    const std::vector<Vec3> moved = NavPathFrom(guide->transform().position());
    ASSERT_EQ(line->positions.size(), moved.size());
    EXPECT_EQ(line->positions.front(), guide->transform().position());
    EXPECT_NEAR(glm::distance(line->positions[1], moved[1]), 0.f, 1e-3f);

    // Lifted far off the mesh (a climbing player): no path, so the last line stays and the guide goes on.
    const std::vector<Vec3> before = line->positions;
    guide->transform().SetPosition(Vec3(20.f, 5.f, 20.f));
    scene.Frame(kFrame);
    EXPECT_TRUE(guide->activeSelf());
    EXPECT_EQ(line->positions, before);

    // Within minShowDis of the target along the path: the line goes and the guide switches itself off.
    guide->transform().SetPosition(Vec3(-2.f, 0.f, 1.8f));
    scene.Frame(kFrame);
    EXPECT_EQ(line->positionCount(), 0);
    EXPECT_FALSE(guide->activeSelf());
}

// The first game of each mode in the real house: the guide the game manager shows exists and leads, and
// the tutorial's closing tips wait for it.
class FirstGameGuideTest : public testing::Test {
protected:
    void SetUp() override { test::ResetWorld(); }
    void TearDown() override {
        scene.Clear(false);
        GameEvent::Close();
        GameModeState::gameMode = GameMode::Mosquito;
    }
    // A first game: no games counted yet. The HUD is switched off so the test reads the tip queue.
    GameManager* LoadFirstGame(GameMode mode) {
        GameModeState::gameMode = mode;
        const Status loaded =
            SceneLoader::LoadAndSwitch("GameMode" + std::to_string(ModeNumber(mode)), scene);
        EXPECT_TRUE(loaded.ok()) << loaded.message();
        EXPECT_TRUE(BakeFromScene(scene).ok());
        if (GameObject* hud = scene.Find("GamePlayUI")) hud->SetActive(false);
        return GameManager::instance;
    }
    std::vector<std::string> DrainTips() {
        std::vector<std::string> out;
        while (auto e = GameEvent::PopEvent()) out.push_back(e->context);
        return out;
    }

    Scene scene;
};

TEST_F(FirstGameGuideTest, TheRedLineLeadsToTheTableAndTheNextTipsComeOnlyWhenItIsDone) {
    GameManager* gm = LoadFirstGame(GameMode::Cockroach);
    ASSERT_TRUE(gm);
    GameObject* guide = gm->newPlayerTip.get();
    ASSERT_TRUE(guide);
    EXPECT_TRUE(guide->activeSelf());
    test::Creature player = test::ScenePlayer(scene);
    const Vec3 target = scene.Find("NewPlayerTipTarget")->transform().position();
    test::RunFrames(scene, 3);
    EXPECT_EQ(DrainTips(), (std::vector<std::string>{"你是一只蟑螂。", "你需要击败所有的人类。",
                                                     "你很饿，先去找点吃的吧。", "跟随红线移动"}));
    const LineRenderer* line = guide->GetComponent<LineRenderer>();
    ASSERT_GE(line->positionCount(), 2);
    const Vec3 from = line->positions.front(), to = line->positions.back();
    EXPECT_LT(glm::distance(Vec2(from.x, from.z), Vec2(player.position().x, player.position().z)), 0.3f);
    EXPECT_LT(glm::distance(Vec2(to.x, to.z), Vec2(target.x, target.z)), 0.3f);
    EXPECT_GT(line->color.r, 0.9f);
    EXPECT_LT(line->color.g, 0.2f);

    test::RunFrames(scene, 60);
    EXPECT_TRUE(guide->activeSelf());
    EXPECT_TRUE(DrainTips().empty()) << "the closing tips wait for the guide";

    test::Place(player, Vec3(target.x + 0.05f, 0.f, target.z), -90.f);
    test::RunFrames(scene, 3);
    EXPECT_FALSE(guide->activeSelf());
    EXPECT_EQ(DrainTips(), (std::vector<std::string>{"桌上好像有水果可以吃", "爬上去看看"}));
}

TEST_F(FirstGameGuideTest, TheMosquitosMarkerShowsTheWayAndTheDistanceToTheBedroom) {
    GameManager* gm = LoadFirstGame(GameMode::Mosquito);
    ASSERT_TRUE(gm);
    GameObject* guide = gm->newPlayerTip.get();
    ASSERT_TRUE(guide);
    EXPECT_TRUE(guide->activeSelf());
    test::RunFrames(scene, 3);
    const Vec3 target = scene.Find("NewPlayerTipTarget")->transform().position();
    const Vec3 at = test::ScenePlayer(scene).position();
    const Text* distance = scene.FindByPath("NewPlayerTip/Marker/Distance")->GetComponent<Text>();
    EXPECT_EQ(distance->text, ScreenEdgeTips::DistanceText(glm::distance(target, at)));
    EXPECT_NE(distance->text, "");
}

}  // namespace
}  // namespace ph
