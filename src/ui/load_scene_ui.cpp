/*
 * Steps an index through the tips of the named asset and copies the chosen string into the label.
 * OnEnable takes the index from the asset's startIndex, OnTick advances it and OnDisable writes it
 * back, so the position lives in the asset between showings.
 */
#include "ui/load_scene_ui.h"

#include "platform/scene/time.h"

namespace ph {

void LoadSceneUI::Describe(TypeBuilder<LoadSceneUI>& t) {
    t.Field("tipsText", &LoadSceneUI::tipsText)
        .Field("showTime", &LoadSceneUI::showTime)
        .Field("asset", &LoadSceneUI::asset);
}

void LoadSceneUI::SetAsset(const std::string& name) {
    if (name == asset) return;
    const bool shown = shown_;
    // Closing under the old name writes the index back to the old asset; reopening then reads the
    // new asset's startIndex and restarts the timer.
    if (shown) OnDisable();
    asset = name;
    if (shown) OnEnable();
}

void LoadSceneUI::OnEnable() {
    shown_ = true;
    staShowTime = Time::time();
    TipsText* t = tips();
    index = t ? t->startIndex : 0;
    ShowTip();
}

void LoadSceneUI::OnTick() {
    TipsText* t = tips();
    if (!t || Time::time() - staShowTime < showTime) return;
    staShowTime = Time::time();
    // With 3 tips the index runs 0, 1, 2, 0. An empty list gives 0, which ShowTip turns into blank
    // text.
    index = index + 1 < static_cast<int>(t->text.size()) ? index + 1 : 0;
    ShowTip();
}

void LoadSceneUI::OnDisable() {
    shown_ = false;
    if (TipsText* t = tips()) t->startIndex = index;
}

void LoadSceneUI::ShowTip() {
    TipsText* t = tips();
    if (!tipsText) return;
    if (!t || index < 0 || index >= static_cast<int>(t->text.size())) {
        tipsText->text.clear();
        return;
    }
    tipsText->text = t->text[index];
}

}  // namespace ph
