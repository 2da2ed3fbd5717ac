// Where rects land on screen and which one a finger hits.

#include "platform/ui/ui_layout.h"

#include "platform/ui/text.h"
#include "platform/ui/ui_animator.h"
#include "ui_fixture.h"

#include <cmath>

namespace ph::test {
namespace {

using UiLayout = UiFixture;

void ExpectCorners(const RectTransform& rt, Vec2 lo, Vec2 hi, const char* what) {
    const auto c = rt.worldCorners();
    const Vec2 expected[4] = {lo, {lo.x, hi.y}, hi, {hi.x, lo.y}};  // BL, TL, TR, BR
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(c[i].x, expected[i].x, 1e-3f) << what << " corner " << i;
        EXPECT_NEAR(c[i].y, expected[i].y, 1e-3f) << what << " corner " << i;
        EXPECT_EQ(c[i].z, 0.f);
    }
}

TEST_F(UiLayout, AnchorsAndCanvasScalingPlaceRectsOnAnyScreen) {
    // Pinned to the bottom-right corner, 50 units in; a bar stretched across the top, 100 units
    // short of each side; a child centred in the corner button.
    GameObject* corner = ImageRect(
        "Corner",
        {.anchorMin = {1, 0}, .anchorMax = {1, 0}, .pos = {-50, 50}, .size = {200, 100}, .pivot = {1, 0}});
    GameObject* bar = ImageRect(
        "Bar",
        {.anchorMin = {0, 1}, .anchorMax = {1, 1}, .pos = {0, -20}, .size = {-200, 60}, .pivot = {0.5f, 1}});
    GameObject* child = ImageRect("Child", {.size = {20, 10}}, corner);

    struct Case {
        int w, h;
        float scale;
    };
    // 1280 x 960 matches width and height half-way: 2 ^ mean(log2(2/3), log2(8/9)).
    const Case cases[] = {{1920, 1080, 1.f}, {1280, 960, std::sqrt((1280.f / 1920.f) * (960.f / 1080.f))}};
    for (const Case& c : cases) {
        Screen::SetSize(c.w, c.h);
        const float s = c.scale, W = float(c.w), H = float(c.h);
        EXPECT_NEAR(canvas->scaleFactor(), s, 1e-5f);
        ExpectCorners(*corner->GetComponent<RectTransform>(), {W - 250 * s, 50 * s}, {W - 50 * s, 150 * s},
                      "corner");
        ExpectCorners(*bar->GetComponent<RectTransform>(), {100 * s, H - 80 * s}, {W - 100 * s, H - 20 * s},
                      "bar");
        const Vec2 mid(W - 150 * s, 100 * s);
        ExpectCorners(*child->GetComponent<RectTransform>(), mid - Vec2(10, 5) * s, mid + Vec2(10, 5) * s,
                      "child");

        events->Process();
        EXPECT_EQ(events->RaycastAt(mid), child) << c.w;
        EXPECT_EQ(events->RaycastAt(mid + Vec2(80, 0) * s), corner) << c.w;
        EXPECT_EQ(events->RaycastAt({W - 45 * s, 100 * s}), nullptr) << "just right of the corner rect";
        EXPECT_EQ(events->RaycastAt({W * 0.5f, H - 50 * s}), bar);
        EXPECT_EQ(events->RaycastAt({95 * s, H - 50 * s}), nullptr) << "left of the stretched bar";
    }
}

TEST_F(UiLayout, TopmostRaycastTargetWins) {
    GameObject* below = ImageRect("Below", {.size = {400, 400}});
    GameObject* above = ImageRect("Above", {.size = {200, 200}});
    GameObject* label = Rect("Label", {.size = {300, 300}});
    label->AddComponent<Text>()->text = "label";  // texts are not raycast targets by default
    const Vec2 centre(960, 540);

    events->Process();
    EXPECT_EQ(events->RaycastAt(centre), above) << "the later sibling draws on top";
    EXPECT_EQ(events->RaycastAt(centre + Vec2(150, 0)), below);

    above->GetComponent<UiImage>()->raycastTarget = false;
    events->Process();
    EXPECT_EQ(events->RaycastAt(centre), below) << "a graphic that is no raycast target is passed through";

    // A canvas with a higher sort order is on top even though it was made first... or last.
    GameObject* overlay = scene.NewObject("Overlay");
    overlay->AddComponent<Canvas>()->sortOrder = 5;
    canvas->sortOrder = 10;
    GameObject* popup = ImageRect("Popup", {.size = {50, 50}}, overlay);
    events->Process();
    EXPECT_EQ(events->RaycastAt(centre), below) << "sort order 10 beats 5";
    canvas->sortOrder = 0;
    events->Process();
    EXPECT_EQ(events->RaycastAt(centre), popup);

    overlay->SetActive(false);
    events->Process();
    EXPECT_EQ(events->RaycastAt(centre), below) << "a hidden canvas hits nothing";
}

TEST_F(UiLayout, TransformRotationAndAnimatorTurnMoveAndFade) {
    // A clock hand: 10 x 100 with its pivot at the bottom centre, turned by its local rotation.
    GameObject* hand = ImageRect("Hand", {.size = {10, 100}, .pivot = {0.5f, 0}});
    hand->transform().SetLocalEulerAngles({0, 0, -90});
    const auto c = hand->GetComponent<RectTransform>()->worldCorners();
    // Turned clockwise on screen by a quarter: the hand's tip points right.
    EXPECT_NEAR(c[1].x, 960 + 100, 1e-3f);  // top left -> right of the pivot
    EXPECT_NEAR(c[1].y, 540 + 5, 1e-3f);
    events->Process();
    EXPECT_EQ(events->RaycastAt({1040, 540}), hand);
    EXPECT_EQ(events->RaycastAt({960, 600}), nullptr);

    // An animator above a rect offsets, scales and fades the whole subtree.
    GameObject* panel = Rect("Panel", {.size = {400, 400}});
    GameObject* item = ImageRect("Item", {.size = {100, 100}}, panel);
    auto* animator = panel->AddComponent<UIAnimator>();
    animator->states = {{"Open", 1.f, false, {{0.f, 0.5f, {2, 2}, {100, 0}}}}};
    animator->Play("Open");
    const UiFrame f = ComputeFrame(*item, Canvas::screenSize());
    EXPECT_FLOAT_EQ(f.alpha, 0.5f);
    const auto ic = item->GetComponent<RectTransform>()->worldCorners();
    EXPECT_NEAR(ic[0].x, 1060 - 100, 1e-3f);
    EXPECT_NEAR(ic[2].x, 1060 + 100, 1e-3f);
}

}  // namespace
}  // namespace ph::test
