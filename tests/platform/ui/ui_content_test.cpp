// UI authored in content JSON: every UI type and its fields load by name.

#include "platform/content/scene_loader.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_animator.h"
#include "platform/ui/ui_components.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/virtual_joystick.h"

#include <gtest/gtest.h>

namespace ph {
namespace {

// Loads a small HUD from JSON, brings it to life and reads the fields back through typed
// components. It covers plain values, enums given as numbers, nested lists and references given as
// object paths.
TEST(UiContent, AuthoredUiLoadsByTypeAndFieldNames) {
    TypeRegistry registry;
    // The loader is handed this registry to resolve the "type" names, so the UI types have to be
    // registered before the load.
    RegisterUiComponents(registry);
    const char* json = R"({ "name": "Hud", "objects": [
      { "name": "Canvas", "components": [ { "type": "Canvas", "referenceResolution": [1280, 720],
                                            "matchWidthOrHeight": 1, "sortOrder": 3 } ],
        "children": [
          { "name": "Hp", "components": [
              { "type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1],
                "anchoredPosition": [20, -20], "sizeDelta": [300, 30] },
              { "type": "UiImage", "color": [1, 0, 0, 1], "fillAmount": 0.7, "fillMethod": 2, "sprite": "Circle" },
              { "type": "UIAnimator", "defaultState": "Idle", "states": [
                  { "name": "Idle", "length": 1 },
                  { "name": "UIHpBeAttack", "length": 0.5, "keys": [
                      { "time": 0, "alpha": 0.2, "scale": [1.2, 1.2], "offset": [0, 5] }, { "time": 0.5 } ] } ] } ] },
          { "name": "HpText", "components": [ { "type": "Text", "text": "血量", "fontSize": 28, "alignment": 3 } ] },
          { "name": "Pause", "components": [
              { "type": "Button", "interactable": false,
                "onClickCalls": [ { "target": "Canvas", "method": "GamePause" } ] } ] },
          { "name": "Eat", "components": [ { "type": "Slider", "minValue": 0, "maxValue": 2, "value": 1.5,
                                             "fillRect": "Canvas/Hp" } ] },
          { "name": "Stick", "components": [ { "type": "VirtualJoystick", "radius": 80, "handle": "Canvas/Hp" } ] }
        ] } ] })";
    Scene scene;
    const Status result = SceneLoader(registry).LoadText(json, "hud.json", scene);
    // A failed load stops the test here with the loader's message, since the lookups below would
    // have nothing to work on.
    ASSERT_TRUE(result.ok()) << result.message();
    GameObject* canvasObject = scene.FindByPath("Canvas");
    ASSERT_NE(canvasObject, nullptr);
    // Loading alone does not finish the set-up. The animator's current state and the slider's
    // fill, both checked below, are set when the objects are born, so this must come before those
    // checks.
    scene.Birth(*canvasObject);

    const auto* canvas = canvasObject->GetComponent<Canvas>();
    EXPECT_EQ(canvas->referenceResolution, Vec2(1280, 720));
    EXPECT_EQ(canvas->sortOrder, 3);
    GameObject* hp = scene.FindByPath("Canvas/Hp");
    EXPECT_EQ(hp->GetComponent<RectTransform>()->anchoredPosition, Vec2(20, -20));
    const auto* image = hp->GetComponent<UiImage>();
    // The JSON gives the number 2, so this pins the numeric value of the enum as well as the field
    // name. Reordering the enum would change what existing content means. The text's alignment of
    // 3 is pinned in the same way.
    EXPECT_EQ(image->fillMethod, FillMethod::Radial360);
    EXPECT_FLOAT_EQ(image->fillAmount, 0.7f);
    EXPECT_EQ(image->sprite, "Circle");
    const auto* animator = hp->GetComponent<UIAnimator>();
    // The size is asserted first because the next line indexes the second state.
    ASSERT_EQ(animator->states.size(), 2u);
    EXPECT_EQ(animator->states[1].keys[0].scale, Vec2(1.2f));
    EXPECT_TRUE(animator->GetCurrentState().IsName("Idle"));
    const auto* text = scene.FindByPath("Canvas/HpText")->GetComponent<Text>();
    EXPECT_EQ(text->text, "血量");
    EXPECT_EQ(text->alignment, TextAnchor::MiddleLeft);
    const auto* button = scene.FindByPath("Canvas/Pause")->GetComponent<Button>();
    EXPECT_FALSE(button->interactable);
    ASSERT_EQ(button->onClickCalls.size(), 1u);
    // The authored path "Canvas" has become a reference to the loaded object itself, not a copy or
    // a name to look up later.
    EXPECT_EQ(button->onClickCalls[0].target.get(), canvasObject);
    EXPECT_EQ(button->onClickCalls[0].method, "GamePause");
    const auto* slider = scene.FindByPath("Canvas/Eat")->GetComponent<Slider>();
    EXPECT_FLOAT_EQ(slider->value(), 1.5f);
    // 1.5 on a range of 0 to 2 is a fraction of 0.75. It replaces the 0 authored as the x of Hp's
    // anchorMax, which shows that the fillRect path was resolved to Hp and the slider had already
    // acted on it.
    EXPECT_FLOAT_EQ(hp->GetComponent<RectTransform>()->anchorMax.x, 0.75f)
        << "the slider set its fill at creation";
    EXPECT_FLOAT_EQ(scene.FindByPath("Canvas/Stick")->GetComponent<VirtualJoystick>()->radius, 80.f);
}

}  // namespace
}  // namespace ph
