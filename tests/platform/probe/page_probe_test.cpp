// What the browser test may ask the running game: button rects by path, a tagged object's place and
// animator state, and the scene navmesh's answers; anything else is refused.

#include "platform/probe/page_probe.h"

#include "../nav/nav_fixture.h"
#include "../ui/ui_fixture.h"
#include "platform/nav/nav_mesh_system.h"

#include <cstdio>

namespace ph::test {
namespace {

using PageProbe = UiFixture;

// Builds the answer expected for a rect from two opposite corners. The tests compare whole
// strings, so field order and the four decimals must match the probe's output exactly.
std::string RectJson(const RectTransform& rt) {
    const auto c = rt.worldCorners();  // bottom left, top left, top right, bottom right
    char buf[160];
    std::snprintf(buf, sizeof buf, "{\"found\":true,\"x0\":%.4f,\"y0\":%.4f,\"x1\":%.4f,\"y1\":%.4f}", c[0].x,
                  c[0].y, c[2].x, c[2].y);
    return buf;
}

TEST_F(PageProbe, FindsTheFirstActiveRectWhosePathEndsWithTheGivenOne) {
    GameObject* hidden = Rect("Hidden", {});
    // Created before the visible "Attack", so a search that ignored activity would return this one
    // first.
    Rect("Attack", {.pos = {-300, 0}}, hidden);
    hidden->SetActive(false);
    GameObject* mode1 = Rect("Mode1", {.anchorMin = {1, 0}, .anchorMax = {1, 0}, .size = {400, 300}});
    GameObject* attack = Rect("Attack", {.pos = {50, 40}, .size = {120, 80}}, mode1);
    GameObject* other = Rect("OtherAttack", {.pos = {-200, 0}});

    const std::string want = RectJson(*attack->GetComponent<RectTransform>());
    EXPECT_EQ(AnswerProbe(scene, "ui Mode1/Attack"), want);
    EXPECT_EQ(AnswerProbe(scene, "ui Attack"), want) << "the inactive one is passed over";
    EXPECT_EQ(AnswerProbe(scene, "ui Canvas/Mode1/Attack"), want);
    EXPECT_EQ(AnswerProbe(scene, "ui OtherAttack"), RectJson(*other->GetComponent<RectTransform>()));
    // Whole names only, and nothing while it is hidden.
    EXPECT_NE(AnswerProbe(scene, "ui ode1/Attack").find("\"found\":false"), std::string::npos);
    // Only the parent is switched off; the button's own flag is untouched, so the probe has to
    // heed the whole chain of parents.
    mode1->SetActive(false);
    EXPECT_NE(AnswerProbe(scene, "ui Mode1/Attack").find("\"found\":false"), std::string::npos);
}

TEST_F(PageProbe, TellsWhereATaggedObjectStandsAndRefusesOtherQuestions) {
    // The quotes in the name check that the answer escapes them and stays valid JSON.
    GameObject* player = scene.NewObject("Cockroach \"1\"");
    player->SetTag("Player");
    player->transform().SetPosition({1.5f, 0.25f, -3.f});
    EXPECT_EQ(AnswerProbe(scene, "object Player"),
              "{\"found\":true,\"name\":\"Cockroach \\\"1\\\"\",\"x\":1.5000,\"y\":0.2500,\"z\":-3.0000,"
              "\"state\":\"\"}");
    // rfind with position 0 can match only at the start, so a result of 0 means the answer begins
    // with the refusal. No object here is tagged Mouse, and the scene has no navmesh for "nav".
    for (const char* question : {"object Mouse", "object", "ui", "", "fly away", "nav"})
        EXPECT_EQ(AnswerProbe(scene, question).rfind("{\"found\":false,\"error\":", 0), 0u) << question;
}

TEST_F(PageProbe, TheSceneNavmeshAnswersQueryLines) {
    Result<NavBake> baked = NavMesh::Bake(TwoRoomsInput());
    ASSERT_TRUE(baked.ok()) << baked.message();
    scene.EnsureSystem<NavMeshSystem>().SetNavMesh(baked->navMesh);
    // The first line picks the navmesh and each further line is one query: a path from (1, 0, 1)
    // to (7, 0, 3), then the area at (7, 0, 2).
    const std::string answer = AnswerProbe(scene, "nav\npath 1 0 1 7 0 3\narea 7 0 2\n");
    EXPECT_EQ(answer.rfind("{\"found\":true,\"answers\":\"path complete ", 0), 0u) << answer;
    // The backslashes are literal: line ends inside the answers arrive as the two characters \n.
    // The closing quote and brace pin the area answer as the last one.
    EXPECT_NE(answer.find("\\narea 5\\n\"}"), std::string::npos) << answer;
}

}  // namespace
}  // namespace ph::test
